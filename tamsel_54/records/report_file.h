// Writing the report's page as safely as a log row: the page goes into a new
// file of its own beside the target, made exclusively (nothing already there
// under that name is opened, no link is followed, no special file waited
// on), and is then renamed over the target. A page half written is never
// left under the report's name, and the temporary file never outlives a
// failure.
//
// Only what the page may replace is replaced: nothing at the name, an empty
// file, a link (the link goes, what it points at stays) or an earlier page
// of this game's report. A log (under any name: a link or a hard link to
// it), a folder, a device, a FIFO or a file of anything else is refused, and
// so is a name that names no file ("", "out/").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why the page was not written.
struct WriteProblem {
    std::string text;
    // The target is not the page's to replace, or names no file: a usage
    // error, said before anything is made.
    bool refused = false;
};

// Whether `head` (the first bytes of a file) is the start of a page this
// game's report wrote, in this version or an earlier one.
bool looks_like_report_page(std::string_view head);

// What a write may replace.
struct TargetRules {
    // Files never replaced (the logs), however they are reached.
    std::vector<std::filesystem::path> keep;
    // Whether a non-empty regular file at the name, by its first bytes, is
    // one this write may replace (a copy it wrote before).
    bool (*replaceable)(std::string_view head) = looks_like_report_page;
    // What such a file is, for the refusal: "a report page of this game".
    const char* replaceable_kind = "a report page of this game";
};

// Why nothing may be written to `path`, or nothing.
std::optional<std::string> report_target_problem(const std::filesystem::path& path,
                                                 const TargetRules& rules);

// Writes `text` as the whole content of `path`, making its folder when
// missing, after report_target_problem allowed it (asked again just before
// the rename). Gives why not, naming the path and the system's cause, or
// nothing when written. Folders made for a write that failed are removed.
std::optional<WriteProblem> write_file_whole(const std::filesystem::path& path,
                                             const std::string& text,
                                             const TargetRules& rules = {});
