// The progress report: one self-contained HTML page, made from the session
// log and the per-answer log, that a caregiver can open, read and print. The
// page's script, style and charting library are compiled into the program;
// the page needs no other file and no network.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The two logs as read from disk; nothing for a file that does not exist.
struct ReportSources {
    std::optional<std::string> sessions;
    std::optional<std::string> trials;
};

// A JSON string that is safe inside an HTML <script> element: besides the
// JSON escapes, '<', '>' and '&' are written as \u escapes, so that no text
// in a log can end the element.
std::string script_json_string(std::string_view utf8);

// The whole page, with the logs embedded as data.
std::string progress_report_html(const ReportSources& sources, const std::string& generated_at);

// What `tamsel_54 --report` is told.
struct ReportOptions {
    // Where the logs are; the game's own log folder when not given.
    std::optional<std::string> logs_dir;
    // Where the page goes; report.html in the logs' folder when not given.
    std::optional<std::string> out;
    bool open = true;
};

// Reads the logs, writes the page, prints its path and opens it in the
// system's browser. Gives the process exit status: 0 when the page was
// written, 1 when not (the reason on standard error).
int run_report(const ReportOptions& options);
