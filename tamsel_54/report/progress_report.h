// The progress report: one self-contained HTML page, made from the session
// log and the per-answer log, that a caregiver can open, read and print. The
// page's script, style and charting library are compiled into the program;
// the page needs no other file and no network.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "page_facts.h"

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

// What became of one report.
struct ReportResult {
    // 0 the page was written, 1 it could not be, 2 it was refused (a usage
    // error: a --logs folder that does not exist, a --report-out target
    // that is not the page's to replace).
    int status = 1;
    // The page, absolute, when written.
    std::string path;
    // A browser took the page (it was started and did not fail at once).
    bool opened = false;
};

// Reads the logs, writes the page and opens it in the system's browser
// when asked; says on standard error what it read and what went wrong, and
// nothing on standard output (the game's own output is its banner).
ReportResult make_report(const ReportOptions& options);

// The command `--report`: make_report, and the page's path alone on
// standard output. Gives the process exit status.
int run_report(const ReportOptions& options);

// What the menu says about the report its records button asked for: that
// it is being made, or why it could not be shown (with the page's path,
// to open by hand); empty once a browser has it.
inline constexpr std::string_view RECORDS_NOTICE_MAKING = "기록 보고서를 만들고 있습니다…";
std::string records_notice(const ReportResult& result);

// The menu's records button: the report made off the game's thread, so
// that the game goes on answering; the game loop asks for the result.
class BackgroundReport {
  public:
    BackgroundReport() = default;
    // Waits for a report still being made: its page is written whole or
    // not at all, and its temporary file never outlives the program.
    ~BackgroundReport();
    BackgroundReport(const BackgroundReport&) = delete;
    BackgroundReport& operator=(const BackgroundReport&) = delete;

    // Starts one; false (and nothing started) while one is being made.
    bool start(ReportOptions options = {});
    bool running() const { return running_; }
    // The finished report's result, once; nothing while it runs or after.
    std::optional<ReportResult> take();

  private:
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::optional<ReportResult> done_;
};
