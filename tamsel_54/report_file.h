// Writing the report's page as safely as a log row: the page goes into a new
// file of its own beside the target, made exclusively (nothing already there
// under that name is opened, no link is followed, no special file waited
// on), and is then renamed over the target. A page half written is never
// left under the report's name, and the temporary file never outlives a
// failure.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Writes `text` as the whole content of `path`, making its folder when
// missing. Gives why not, naming the path and the system's cause, or
// nothing when written.
std::optional<std::string> write_file_whole(const std::filesystem::path& path,
                                            const std::string& text);
