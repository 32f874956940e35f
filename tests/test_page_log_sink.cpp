// The browser's road for a log row: each row of both logs handed to the
// page's store, once, in order, and nothing written to a file on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "page_log_sink.h"
#include "test_support.h"
#include "trial_log.h"

namespace fs = std::filesystem;

namespace {

// The page's store, in memory. The page keeps one header however often it is
// handed over, and the rows in the order they came.
struct MemoryStore : RecordStore {
    std::map<std::string, std::string> headers;
    std::vector<std::string> rows;
    std::map<std::string, std::string> unsaved;
    bool refuse = false;
    bool store_header(const std::string& name, const std::string& h) override {
        if (refuse) return false;
        headers[name] = h;
        return true;
    }
    bool append_row(const std::string& name, const std::string& row) override {
        if (refuse) return false;
        rows.push_back(name + ": " + row);
        return true;
    }
    void report_unsaved(const std::string& name, const std::string& text) override {
        unsaved[name] = text;
    }
};

}  // namespace

class PageSink : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("page_sink"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    fs::path logs() const { return dir / "logs"; }
};

// A reload starts a new sink: the page is handed the header again and only
// the new rows, never what an earlier page handed over. No file is made.
TEST_F(PageSink, EveryRowIsHandedOverOnceAcrossReloads) {
    MemoryStore store;
    for (const char* status : {"stopped", "completed"}) {
        store.headers.clear();
        SessionLogger logger("g", logs().string());
        logger.set_sink(std::make_shared<PageLogSink>(store));
        logger.start();
        ASSERT_TRUE(logger.finish(status));
        logger.start();
        ASSERT_TRUE(logger.finish(status));
        EXPECT_EQ(store.headers, (std::map<std::string, std::string>{
                                     {"g_sessions.csv", csv_row(session_log_columns())}}));
    }
    ASSERT_EQ(store.rows.size(), 4u);
    EXPECT_EQ(store.rows[0].substr(0, 26), "g_sessions.csv: g,stopped,");
    EXPECT_EQ(store.rows[3].substr(0, 28), "g_sessions.csv: g,completed,");
    EXPECT_FALSE(fs::exists(logs())) << "a row written to a file";
}

// The two logs share the store, each under its own name and header; an
// answers log that goes on beside other headers hands its first
// generation's name, the page choosing the generation itself.
TEST_F(PageSink, BothLogsGoToTheStoreUnderTheirNames) {
    MemoryStore store;
    const auto sink = std::make_shared<PageLogSink>(store);
    SessionLogger logger("g", logs().string());
    CsvLogFile answers(logger.shared_folder(), trial_log_file_name("g"), trial_log_columns());
    answers.continue_beside_other_headers();
    logger.set_sink(sink);
    answers.set_sink(sink);
    logger.start();
    ASSERT_TRUE(answers.append("a1\r\n"));
    ASSERT_TRUE(logger.finish("stopped"));
    EXPECT_EQ(store.headers.at("g_trials.csv"), csv_row(trial_log_columns()));
    EXPECT_EQ(store.rows.front(), "g_trials.csv: a1\r\n");
    EXPECT_EQ(store.rows.size(), 2u);
    EXPECT_TRUE(store.unsaved.empty()) << "nothing held, nothing reported";
}

// A page that takes no rows: they wait in the log, in order, the page is told
// which, and they go in as soon as the page takes rows again.
TEST_F(PageSink, RefusedRowsAreHeldReportedAndStoredLaterInOrder) {
    MemoryStore store;
    store.refuse = true;
    CsvLogFile log(logs().string(), "g_sessions.csv", {"game", "status"});
    log.set_sink(std::make_shared<PageLogSink>(store));
    EXPECT_FALSE(log.append("g,a\r\n"));
    EXPECT_FALSE(log.append("g,b\r\n"));
    EXPECT_TRUE(store.rows.empty());
    EXPECT_EQ(store.unsaved["g_sessions.csv"], "g,a\r\ng,b\r\n");
    EXPECT_EQ(log.pending_rows().size(), 2u);
    EXPECT_FALSE(log.last_error().empty());

    store.refuse = false;
    EXPECT_TRUE(log.append("g,c\r\n"));
    EXPECT_EQ(store.rows,
              (std::vector<std::string>{"g_sessions.csv: g,a\r\n", "g_sessions.csv: g,b\r\n",
                                        "g_sessions.csv: g,c\r\n"}));
    EXPECT_EQ(store.unsaved["g_sessions.csv"], "") << "the page is told that all are stored";
    EXPECT_TRUE(log.pending_rows().empty());
}

// The browser's game, natively: its answers and the session ended by the
// page's closing reach the store as rows, the session row counting exactly
// the answers stored, and no log file is made anywhere on the way.
TEST_F(PageSink, TheBrowserGameHandsEveryRowToTheStore) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    fix_screen_size({1440, 900});
    MemoryStore store;
    GameOptions options;
    options.web = true;
    options.rng = std::mt19937_64(7);
    options.log_dir = logs().string();
    options.canvas_metrics = nullptr;
    options.log_sink = std::make_shared<PageLogSink>(store);
    auto game = std::make_unique<Game>(std::move(options));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    reach_first_question(*game);
    game->_handle_choice(right_option(*game));
    run_until_not_feedback(*game);
    store.refuse = true;  // the page's script fails for a while
    game->_handle_choice(wrong_option(*game));
    EXPECT_EQ(game->trial_log.pending_rows().size(), 1u);
    store.refuse = false;
    EXPECT_EQ(game->end_run(std::nullopt), "");
    EXPECT_FALSE(game->session_active);

    std::map<std::string, std::vector<std::vector<std::string>>> stored;
    for (const std::string& row : store.rows) {
        const size_t colon = row.find(": ");
        stored[row.substr(0, colon)].push_back(csv_rows(row.substr(colon + 2)).at(0));
    }
    const auto& trials = stored["tamsel_54_time_based_prospective_trials.csv"];
    const auto& sessions = stored["tamsel_54_time_based_prospective_sessions.csv"];
    ASSERT_EQ(trials.size(), 2u);
    EXPECT_EQ(trials[0][9], "1") << "the first answer, right";
    EXPECT_EQ(trials[1][9], "0") << "the held answer, after it";
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0][1], "stopped");
    EXPECT_EQ(sessions[0][7], "1") << "correct_actions";
    EXPECT_EQ(sessions[0][8], "1") << "wrong_actions";
    EXPECT_EQ(trials[0][0], sessions[0][2]) << "joined on the session's start";
    EXPECT_EQ(store.unsaved.at("tamsel_54_time_based_prospective_trials.csv"), "");
    EXPECT_FALSE(fs::exists(logs())) << "the browser's logs made a folder";
}
