// The progress report page: the logs embedded as data that no text can break
// out of, the page written whole or not at all, and its command line.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "plan_schedule.h"
#include "platform_utils.h"
#include "player_settings.h"
#include "progress_report.h"
#include "report_file.h"
#include "test_support.h"

#ifdef __linux__
#include <sys/resource.h>
#endif
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The JSON inside the page's data element.
nlohmann::json embedded_data(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"report-data\">";
    const size_t start = page.find(open);
    if (start == std::string::npos) return nullptr;
    const size_t end = page.find("</script>", start);
    return nlohmann::json::parse(page.substr(start + open.size(), end - start - open.size()));
}

}  // namespace

TEST(ScriptJson, NoTextCanEndTheScriptElement) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"</script><script>alert(1)</script>",
         "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
        {"a & b <!-- c", "\"a \\u0026 b \\u003c!-- c\""},
        {"줄,\"따옴표\"\r\n", "\"\\uc904,\\\"\\ub530\\uc634\\ud45c\\\"\\r\\n\""},
        {std::string("\xff\x00", 2), "\"\\ufffd\\u0000\""},
    };
    for (const Case& c : cases) EXPECT_EQ(script_json_string(c.text), c.json) << c.text;
}

TEST(ReportPage, TheLogsTravelIntactAsDataAndThePageKeepsItsThreeScripts) {
    ReportSources sources;
    sources.sessions = "game,status\r\nx,</script><script>alert(1)</script>\r\n";
    const std::string page = progress_report_html(sources, "2026-12-16T10:00:00");
    EXPECT_EQ(count(page, "<!--@"), 0u) << "a mark was left unfilled";
    // The data, the charting library and the report's own script; nothing
    // a log holds adds an element or ends one early.
    EXPECT_EQ(count(page, "<script"), 3u);
    EXPECT_EQ(count(page, "</script"), 3u);
    EXPECT_EQ(count(page, "</style"), count(page, "<style"));
    const nlohmann::json data = embedded_data(page);
    EXPECT_EQ(data["sessions"], *sources.sessions);
    EXPECT_TRUE(data["trials"].is_null()) << "a missing file is null, not empty";
    EXPECT_EQ(data["generated_at"], "2026-12-16T10:00:00");
    // Everything is inside: nothing is fetched from elsewhere.
    for (const char* fetch : {"src=\"http", "href=\"http", "@import", "url(http"}) {
        EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
    }
}

class ReportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        root = make_temp_dir("report");
        fixture = fs::path(TAMSEL_TEST_FIXTURES) / "report" / "three_sessions";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    fs::path fixture;
};

TEST_F(ReportCommand, WritesOnePageFromBothLogsBesideThemOrWhereTold) {
    const fs::path logs = root / "logs";
    fs::copy(fixture, logs);
    ReportOptions options;
    options.logs_dir = logs.string();
    options.open = false;
    ASSERT_EQ(run_report(options), 0);
    // The page carries the history summed up, not the logs; the logs'
    // spreadsheet copies are files beside it, linked by name.
    const std::string page = read_file(logs / "report.html");
    const nlohmann::json data = embedded_data(page);
    EXPECT_EQ(data["format"], 2);
    EXPECT_EQ(data["sessions"]["rows"].size(), 3u);
    EXPECT_EQ(data["files"]["trials"], "솔가람_문제별_기록.csv");
    const std::string copy = read_file(logs / path_from_utf8("솔가람_문제별_기록.csv"));
    EXPECT_EQ(copy.substr(0, 3), "\xEF\xBB\xBF");

    options.out = utf8_from_path(root / "elsewhere" / path_from_utf8("보고서.html"));
    ASSERT_EQ(run_report(options), 0);
    EXPECT_EQ(embedded_data(read_file(path_from_utf8(*options.out)))["sessions"], data["sessions"]);
    EXPECT_TRUE(fs::exists(root / "elsewhere" / path_from_utf8("솔가람_회차별_기록.csv")));
    EXPECT_FALSE(fs::exists(path_from_utf8(*options.out + ".part")));
}

TEST_F(ReportCommand, ARunningPlanIsSaidWithItsNextSessionAndItsCalendar) {
    const fs::path logs = root / "logs";
    fs::copy(fixture, logs);
    ReportOptions options;
    options.logs_dir = logs.string();
    options.open = false;
    ASSERT_EQ(run_report(options), 0);
    EXPECT_TRUE(embedded_data(read_file(logs / "report.html"))["plan"].is_null());

    // A plan begun a week ago in the settings beside the logs.
    PlayerSettings settings;
    const auto now = std::chrono::system_clock::now();
    const PlanDate today = *plan_date_from_text(format_local_timestamp(now));
    settings.plan.begun = plan_date_text(today - std::chrono::days{7});
    ASSERT_EQ(save_settings({logs.string()}, settings), "");
    ASSERT_EQ(run_report(options), 0);
    const nlohmann::json plan = embedded_data(read_file(logs / "report.html"))["plan"];
    ASSERT_TRUE(plan.is_object());
    EXPECT_EQ(plan["place"], "훈련 12회 중 0회를 마치셨습니다.");
    EXPECT_EQ(plan["due"].get<std::string>().rfind("다음 훈련: ", 0), 0u) << plan["due"];
    EXPECT_EQ(plan["calendar"].get<std::string>().rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_EQ(plan["calendarFile"], "솔가람_훈련_일정.ics");
}

TEST_F(ReportCommand, NoLogsYetGiveAnEmptyReportAndAMissingLogsFolderIsAUsageError) {
    ReportOptions options;
    options.logs_dir = (root / "never_played").string();
    options.open = false;
    fs::create_directories(root / "never_played");
    ASSERT_EQ(run_report(options), 0);
    const nlohmann::json data = embedded_data(read_file(root / "never_played" / "report.html"));
    EXPECT_FALSE(data["sessions"]["found"]);
    EXPECT_FALSE(data["trials"]["found"]);
    EXPECT_TRUE(data["files"]["trials"].is_null()) << "no copy of a log that is not there";

    // A mistyped --logs is said at once; nothing is made for it.
    std::ofstream(root / "a_file") << "x";
    const struct {
        fs::path logs;
        const char* said;
    } cases[] = {{root / "no_such_folder", "does not exist"}, {root / "a_file", "is not a folder"}};
    for (const auto& c : cases) {
        options.logs_dir = c.logs.string();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_report(options), 2) << c.logs;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.logs.string() + " " + c.said), std::string::npos) << said;
    }
    EXPECT_FALSE(fs::exists(root / "no_such_folder"));
    EXPECT_FALSE(fs::exists(root / "no_such_folder" / "report.html"));
}

// Each failure names the real cause; the page's temporary file never
// outlives one.
TEST_F(ReportCommand, EveryFailureNamesItsCauseAndLeavesNothingHalfMade) {
    const fs::path logs = root / "logs";
    fs::copy(fixture, logs);
    std::ofstream(root / "a_file") << "x";
    fs::create_directories(root / "odd" / "tamsel_54_time_based_prospective_sessions.csv");
    struct Case {
        const char* what;
        fs::path logs;
        fs::path out;
        std::string said;
    };
    const Case cases[] = {
        {"a file where the page's folder should be", logs, root / "a_file" / "report.html",
         "is not a folder"},
        {"a folder where a log should be", root / "odd", root / "odd" / "report.html",
         "tamsel_54_time_based_prospective_sessions.csv: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportOptions options;
        options.logs_dir = c.logs.string();
        options.out = c.out.string();
        options.open = false;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_report(options), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("tamsel_54: the report was not made: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("Success"), std::string::npos) << said;
    }
    EXPECT_FALSE(fs::exists(root / "odd" / "report.html"));

#ifdef __linux__
    // A file-size limit: the write fails with its cause instead of the
    // signal ending the program, and the temporary file goes, and so does
    // the folder made for the page.
    ReportOptions options;
    options.logs_dir = logs.string();
    options.out = (root / "limited" / "report.html").string();
    options.open = false;
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_DFL);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStderr();
    const int status = run_report(options);
    const std::string said = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
    // The folder it made for the page goes with the temporary file.
    EXPECT_FALSE(fs::exists(root / "limited"));
#endif
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

// What the page may replace, and what it refuses before anything is read
// or made: a usage error, said in plain words, the target left as it was.
TEST_F(ReportCommand, RefusesEveryTargetThatIsNotItsOwnToReplace) {
    const fs::path logs = root / "logs";
    fs::copy(fixture, logs);
    const fs::path sessions = logs / "tamsel_54_time_based_prospective_sessions.csv";
    const fs::path trials = logs / "tamsel_54_time_based_prospective_trials.csv";
    const std::string trials_text = read_file(trials);
    fs::create_directories(root / "a_folder");
    std::ofstream(root / "notes.html") << "<!DOCTYPE html><title>my notes</title>";
    std::ofstream(root / "empty.html").flush();
    // A page an earlier version wrote: its template had no generator mark.
    std::ofstream(root / "earlier.html")
        << "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>솔가람 기록 보고서</title>\n<style>";
#ifndef _WIN32
    fs::create_symlink(trials, root / "link_to_trials.html");
    fs::create_hard_link(trials, root / "hard_link_to_trials.html");
    ASSERT_EQ(mkfifo((root / "fifo.html").c_str(), 0600), 0);
#endif
    struct Case {
        std::string out;
        int status;
        const char* said;  // in the refusal; nothing when written
    };
    const Case cases[] = {
        {sessions.string(), 2, "is the log"},
        {trials.string(), 2, "is the log"},
        {(root / "a_folder").string(), 2, "is a folder"},
        {(root / "notes.html").string(), 2, "holds something other than a report page"},
        {"", 2, "names no file"},
        {(root / "out dir/").string(), 2, "names a folder, not a file"},
        {(root / "new dir" / ".").string(), 2, "names a folder, not a file"},
        {(root / "empty.html").string(), 0, nullptr},
        {(root / "earlier.html").string(), 0, nullptr},
#ifndef _WIN32
        {(root / "link_to_trials.html").string(), 2, "is the log"},
        {(root / "hard_link_to_trials.html").string(), 2, "is the log"},
        {(root / "fifo.html").string(), 2, "is a FIFO, not a file"},
        {"/dev/null", 2, "is a device, not a file"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        ReportOptions options;
        options.logs_dir = logs.string();
        options.out = c.out;
        options.open = false;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_report(options), c.status);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (c.said == nullptr) {
            EXPECT_TRUE(looks_like_report_page(read_file(path_from_utf8(c.out)))) << said;
            continue;
        }
        EXPECT_EQ(printed, "");
        EXPECT_NE(said.find("tamsel_54: the report was not made: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("(--report-out)"), std::string::npos) << said;
    }
    EXPECT_EQ(read_file(trials), trials_text);
    EXPECT_EQ(read_file(root / "notes.html"), "<!DOCTYPE html><title>my notes</title>");
    EXPECT_TRUE(fs::is_empty(root / "a_folder"));
    EXPECT_FALSE(fs::exists(root / "out dir"));
    EXPECT_FALSE(fs::exists(root / "new dir"));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(root / "link_to_trials.html"));
    EXPECT_TRUE(fs::is_fifo(root / "fifo.html"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
#endif
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

#ifndef _WIN32
// The page replaces whatever is at its name: a link there is replaced, and
// what it pointed at is left alone.
TEST_F(ReportCommand, ALinkAtThePagesNameIsReplacedNotFollowed) {
    const fs::path logs = root / "logs";
    fs::copy(fixture, logs);
    std::ofstream(root / "victim") << "keep";
    fs::create_symlink(root / "victim", logs / "report.html");
    ReportOptions options;
    options.logs_dir = logs.string();
    options.open = false;
    ASSERT_EQ(run_report(options), 0);
    EXPECT_EQ(read_file(root / "victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(logs / "report.html"));
    EXPECT_FALSE(embedded_data(read_file(logs / "report.html")).is_null());
}

// Without --logs the report reads where the game writes, the player's own
// folder included when the program's folder is not the player's to write,
// and says which folder it read.
TEST_F(ReportCommand, ReadsTheFolderTheGameWritesAndNamesIt) {
    const fs::path program = root / "program";
    fs::create_directories(program / "assets");
    const fs::path beside = program / "session_logs";
    fs::copy(fixture, beside);
    const fs::path data = root / "data";
    const fs::path own = data / "tamsel_54" / "session_logs";
    fs::create_directories(own);
    const std::string sessions_file = "tamsel_54_time_based_prospective_sessions.csv";
    // The header and the first row, which the program's folder holds too.
    const std::string sessions_text = read_file(fixture / sessions_file);
    std::ofstream(own / sessions_file)
        << sessions_text.substr(0, sessions_text.find('\n', sessions_text.find('\n') + 1) + 1);
    for (const fs::path& dir : {data, data / "tamsel_54", own})
        fs::permissions(dir, fs::perms::all);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous_xdg =
        xdg != nullptr ? std::optional<std::string>(xdg) : std::nullopt;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    set_resource_base_directory_for_tests(program.string());

    struct Run {
        int status = -1;
        std::string printed, said;
    };
    auto report = [] {
        ReportOptions options;
        options.open = false;
        Run run;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        run.status = run_report(options);
        run.said = ::testing::internal::GetCapturedStderr();
        run.printed = ::testing::internal::GetCapturedStdout();
        return run;
    };
    const Run writable = report();
    EXPECT_EQ(writable.status, 0) << writable.said;
    EXPECT_EQ(writable.printed, (beside / "report.html").string() + "\n");
    EXPECT_NE(writable.said.find("logs in " + beside.string()), std::string::npos) << writable.said;

    // The program's folder holds logs of old, but the game can no longer
    // write there: it writes in the player's folder, and so the report reads.
    fs::permissions(beside / sessions_file,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Run moved;
    ASSERT_TRUE(run_unprivileged([&] { moved = report(); }));
    EXPECT_EQ(moved.status, 0) << moved.said;
    EXPECT_EQ(moved.printed, (own / "report.html").string() + "\n");
    EXPECT_NE(moved.said.find("logs in " + own.string()), std::string::npos) << moved.said;
    // Both folders are read and named; the row the two hold alike (the
    // player's folder got the first row) counts once.
    EXPECT_NE(moved.said.find("and in " + beside.string()), std::string::npos) << moved.said;
    const nlohmann::json page = embedded_data(read_file(own / "report.html"));
    EXPECT_EQ(page["folders"].size(), 2u);
    EXPECT_EQ(page["sessions"]["rows"].size(), 3u);
    EXPECT_EQ(page["sessions"]["skipped"], 0);

    set_resource_base_directory_for_tests(std::nullopt);
    if (previous_xdg) {
        setenv("XDG_DATA_HOME", previous_xdg->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}
#endif

// The menu's records button: made on a thread of its own, nothing on
// standard output (the banner's alone while the game runs), and what the
// menu says when no browser took the page names the page.
TEST_F(ReportCommand, TheMenusReportIsMadeAsideAndPrintsNothing) {
    const fs::path logs = root / "logs";
    fs::copy(fixture, logs);
    ReportOptions options;
    options.logs_dir = logs.string();
    options.open = false;
    ::testing::internal::CaptureStdout();
    std::optional<ReportResult> made;
    {
        BackgroundReport report;
        ASSERT_TRUE(report.start(options));
        while (!(made = report.take())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(report.take()) << "a result is given once";
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(made->status, 0);
    EXPECT_TRUE(fs::exists(path_from_utf8(made->path)));
    EXPECT_NE(records_notice(*made).find(made->path), std::string::npos);
    made->opened = true;
    EXPECT_EQ(records_notice(*made), "");
    made->status = 1;
    EXPECT_NE(records_notice(*made), "");

    // Closing the game while a report is being made waits for it: the page
    // is there whole, and no temporary file is left.
    fs::remove(logs / "report.html");
    {
        BackgroundReport report;
        ASSERT_TRUE(report.start(options));
    }
    EXPECT_TRUE(looks_like_report_page(read_file(logs / "report.html")));
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}
