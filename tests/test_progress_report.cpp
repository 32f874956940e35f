// The progress report page: the logs embedded as data that no text can break
// out of, the page written whole or not at all, and its command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "progress_report.h"
#include "test_support.h"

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
    const std::string page = read_file(logs / "report.html");
    const nlohmann::json data = embedded_data(page);
    EXPECT_EQ(data["sessions"], read_file(logs / "tamsel_54_time_based_prospective_sessions.csv"));
    EXPECT_EQ(data["trials"], read_file(logs / "tamsel_54_time_based_prospective_trials.csv"));

    options.out = (root / "elsewhere" / "보고서.html").string();
    ASSERT_EQ(run_report(options), 0);
    EXPECT_EQ(embedded_data(read_file(path_from_utf8(*options.out)))["sessions"], data["sessions"]);
    EXPECT_FALSE(fs::exists(path_from_utf8(*options.out + ".part")));
}

TEST_F(ReportCommand, NoLogsYetGiveAnEmptyReportAndAnUnwritablePlaceGivesNone) {
    ReportOptions options;
    options.logs_dir = (root / "never_played").string();
    options.open = false;
    ASSERT_EQ(run_report(options), 0);
    const nlohmann::json data = embedded_data(read_file(root / "never_played" / "report.html"));
    EXPECT_TRUE(data["sessions"].is_null());
    EXPECT_TRUE(data["trials"].is_null());

    // A file where a folder should be: the report cannot be written there,
    // and nothing half made is left behind.
    std::ofstream(root / "a_file") << "x";
    options.out = (root / "a_file" / "report.html").string();
    EXPECT_EQ(run_report(options), 1);
    EXPECT_FALSE(fs::exists(root / "a_file.part"));
    // A folder where a log should be cannot be read.
    fs::create_directories(root / "odd" / "tamsel_54_time_based_prospective_sessions.csv");
    options.logs_dir = (root / "odd").string();
    options.out.reset();
    EXPECT_EQ(run_report(options), 1);
    EXPECT_FALSE(fs::exists(root / "odd" / "report.html"));
}
