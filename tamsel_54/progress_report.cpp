#include "progress_report.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include "../csv_log_file.h"
#include "game.h"
#include "page_facts.h"
#include "platform_utils.h"
#include "report_file.h"
#include "trial_log.h"
#include "web_dom_overlay.h"

namespace fs = std::filesystem;

// The page's parts, compiled in (see the CMake file).
extern const unsigned char report_template[];
extern const std::size_t report_template_size;
extern const unsigned char report_style[];
extern const std::size_t report_style_size;
extern const unsigned char report_script[];
extern const std::size_t report_script_size;
extern const unsigned char chart_script[];
extern const std::size_t chart_script_size;
extern const unsigned char chart_style[];
extern const std::size_t chart_style_size;

namespace {

std::string_view embedded(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

void replace_once(std::string& text, std::string_view mark, const std::string& with) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), with);
}

// The file's bytes; nothing when it does not exist. Throws with a reason a
// person can read when it exists but cannot be read.
std::optional<std::string> read_log(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    if (!fs::is_regular_file(path, ec)) {
        throw std::runtime_error(utf8_from_path(path) + " is not a file");
    }
    // The stream keeps no cause of its own; the system's is in errno.
    auto unreadable = [&path] {
        const int code = errno;
        return std::runtime_error(utf8_from_path(path) + " cannot be read (" +
                                  (code != 0 ? std::strerror(code) : "a read failed") + ")");
    };
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw unreadable();
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw unreadable();
    return text;
}

}  // namespace

std::string script_json_string(std::string_view utf8) {
    // json_string gives pure ASCII, so these three bytes only ever stand for
    // themselves.
    const std::string json = json_string(utf8);
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else {
            out += c;
        }
    }
    return out;
}

std::string progress_report_html(const ReportSources& sources, const std::string& generated_at) {
    std::string page(embedded(report_template, report_template_size));
    std::string styles = "<style>\n";
    styles += embedded(chart_style, chart_style_size);
    styles += "\n</style>\n<style>\n";
    styles += embedded(report_style, report_style_size);
    styles += "\n</style>";
    auto text_or_null = [](const std::optional<std::string>& text) {
        return text ? script_json_string(*text) : std::string("null");
    };
    const std::string data =
        "<script type=\"application/json\" id=\"report-data\">{\"sessions\": " +
        text_or_null(sources.sessions) + ", \"trials\": " + text_or_null(sources.trials) +
        ", \"generated_at\": " + script_json_string(generated_at) + "}</script>";
    std::string scripts = "<script>\n";
    scripts += embedded(chart_script, chart_script_size);
    scripts += "\n</script>\n<script>\n";
    // The report's script reads the game's facts as it starts.
    scripts += page_facts_script();
    scripts += embedded(report_script, report_script_size);
    scripts += "\n</script>";
    replace_once(page, "<!--@STYLES@-->", styles);
    replace_once(page, "<!--@DATA@-->", data);
    replace_once(page, "<!--@SCRIPTS@-->", scripts);
    return page;
}

namespace {

// The folder `--logs` names, which must exist: a mistyped name is said at
// once, and nothing is made for it. Gives why not, or nothing.
std::optional<std::string> given_folder_problem(const std::string& dir) {
    std::error_code ec;
    const fs::file_status status = fs::status(path_from_utf8(dir), ec);
    if (fs::is_directory(status)) return std::nullopt;
    if (fs::exists(status)) return "is not a folder";
    if (ec && ec != std::errc::no_such_file_or_directory)
        return "cannot be read (" + ec.message() + ")";
    return "does not exist";
}

// The path as given, made absolute; links are kept, so that the paths
// printed are the ones the player knows.
std::string absolute_dir(const std::string& dir) {
    std::error_code ec;
    const fs::path path = fs::absolute(path_from_utf8(dir), ec);
    return dir.empty() || ec ? dir : utf8_from_path(path);
}

}  // namespace

namespace {

#if !defined(_WIN32)
// Starts the system's opener on the page and waits a moment for its answer:
// an opener that fails (no browser, a browser that refuses to run as root
// without its sandbox) says so within that moment; one still running has
// handed the page to a browser that stays open.
bool open_and_confirm(const std::string& path) {
    const char* opener = is_macos() ? "open" : "xdg-open";
    std::string program = opener;
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0) return true;  // reaped elsewhere: it was started
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return true;
}
#else
bool open_and_confirm(const std::string& path) {
    return open_in_browser(path);
}
#endif

}  // namespace

ReportResult make_report(const ReportOptions& options) {
    // A file-size limit fails the write like any other cause instead of
    // ending the program.
    prepare_process();
    ReportResult result;
    const std::string game_key(Game::SESSION_NAME);
    const std::string sessions_file = session_log_file_name(game_key);
    const std::string trials_file = trial_log_file_name(game_key);
    std::string dir;
    std::string fallback;
    if (options.logs_dir) {
        if (const auto problem = given_folder_problem(*options.logs_dir)) {
            std::fprintf(stderr, "tamsel_54: the log folder %s %s (--logs)\n",
                         options.logs_dir->c_str(), problem->c_str());
            result.status = 2;
            return result;
        }
        dir = absolute_dir(*options.logs_dir);
    } else {
        // The folder the game writes to, its fallback included.
        const std::string first = absolute_dir(session_log_directory());
        fallback = absolute_dir(session_log_fallback_directory());
        if (first.empty()) {
            std::fprintf(stderr,
                         "tamsel_54: the report was not made: an installed copy keeps its logs in "
                         "the player's own data folder, and there is none: %s\n",
                         no_data_folder_reason().c_str());
            return result;
        }
        dir = log_folder_in_use(first, fallback, {sessions_file, trials_file});
    }
    const fs::path folder = path_from_utf8(dir);
    TargetRules rules;
    rules.keep = {folder / sessions_file, folder / trials_file};

    // The target is checked before anything is read or made.
    fs::path out = options.out ? path_from_utf8(*options.out) : folder / "report.html";
    const char* given = options.out ? " (--report-out)" : "";
    if (const auto problem = report_target_problem(out, rules)) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s%s\n", problem->c_str(), given);
        result.status = 2;
        return result;
    }

    ReportSources sources;
    try {
        sources.sessions = read_log(folder / sessions_file);
        sources.trials = read_log(folder / trials_file);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s\n", error.what());
        return result;
    }
    const std::string page =
        progress_report_html(sources, format_local_timestamp(std::chrono::system_clock::now()));

    std::optional<WriteProblem> error = write_file_whole(out, page, rules);
    if (error && !error->refused && !options.out && !fallback.empty() && dir != fallback) {
        // The logs' folder is read-only: the player's own folder takes it.
        out = path_from_utf8(fallback) / "report.html";
        error = write_file_whole(out, page, rules);
    }
    if (error) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s%s\n", error->text.c_str(),
                     error->refused ? given : "");
        result.status = error->refused ? 2 : 1;
        return result;
    }
    std::error_code ec;
    result.path = utf8_from_path(fs::absolute(out, ec));
    result.status = 0;
    std::fprintf(stderr, "tamsel_54: the report is made from the logs in %s\n", dir.c_str());
    if (options.open) {
        result.opened = open_and_confirm(result.path);
        if (!result.opened) {
            std::fprintf(stderr,
                         "tamsel_54: no web browser could be started; open the report yourself: "
                         "%s\n",
                         result.path.c_str());
        }
    }
    return result;
}

int run_report(const ReportOptions& options) {
    // Standard output carries the page's path alone, for whoever started
    // the command to open, as soon as it is written; the person reading is
    // told on standard error where the logs were.
    ReportOptions quiet = options;
    quiet.open = false;
    const ReportResult result = make_report(quiet);
    if (result.status != 0) return result.status;
    std::printf("%s\n", result.path.c_str());
    std::fflush(stdout);
    if (options.open && !open_and_confirm(result.path)) {
        std::fprintf(stderr,
                     "tamsel_54: no web browser could be started; open the report yourself\n");
    }
    return 0;
}

std::string records_notice(const ReportResult& result) {
    if (result.status != 0) return "기록 보고서를 만들지 못했습니다. 기록은 그대로 있습니다.";
    if (result.opened) return {};
    return "브라우저를 열 수 없어 기록 보고서를 보여 드리지 못했습니다. 이 파일을 열어 주세요: " +
           result.path;
}

BackgroundReport::~BackgroundReport() {
    if (worker_.joinable()) worker_.join();
}

bool BackgroundReport::start(ReportOptions options) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    worker_ = std::thread([this, options = std::move(options)] {
        ReportResult result = make_report(options);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = std::move(result);
        }
        running_ = false;
    });
    return true;
}

std::optional<ReportResult> BackgroundReport::take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<ReportResult> result = std::move(done_);
    done_.reset();
    return result;
}
