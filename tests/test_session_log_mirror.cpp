// The browser's copy of the session log: every new row of the log file handed
// to the page's store, once, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session_log_mirror.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The page's store, in memory. The page keeps one header however often it is
// handed over, and the rows in the order they came.
struct MemoryStore : RecordStore {
    std::optional<std::string> header;
    std::vector<std::string> rows;
    std::string unsaved;
    bool refuse = false;
    bool store_header(const std::string&, const std::string& h) override {
        if (refuse) return false;
        header = h;
        return true;
    }
    bool append_row(const std::string&, const std::string& row) override {
        if (refuse) return false;
        rows.push_back(row);
        return true;
    }
    void report_unsaved(const std::string&, const std::string& text) override { unsaved = text; }
};

void append(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

const std::string HEADER = "game,status\r\n";

}  // namespace

class LogMirror : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("mirror"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    fs::path log() const { return dir / "logs" / "g_sessions.csv"; }
    void start_file(const std::string& text) {
        fs::create_directories(log().parent_path());
        append(log(), text);
    }
};

// A reload starts with an empty file in memory: the page is handed the header
// again and only the new rows, never what an earlier page handed over.
TEST_F(LogMirror, EveryRowIsHandedOverOnceAcrossReloads) {
    MemoryStore store;
    {
        SessionLogMirror mirror(log().string(), store);
        mirror.persist_new_rows();  // no file yet
        EXPECT_FALSE(store.header);
        start_file(HEADER + "g,stopped\r\n" + "g,half");
        mirror.persist_new_rows();
        mirror.persist_new_rows();
        EXPECT_EQ(store.header, HEADER);
        EXPECT_EQ(store.rows, std::vector<std::string>{"g,stopped\r\n"});  // whole lines only
        append(log(), "-written\r\n");
        mirror.persist_new_rows();
        EXPECT_EQ(store.rows.back(), "g,half-written\r\n");
    }
    fs::remove_all(dir / "logs");  // the page is reloaded: memory is gone
    store.header.reset();
    SessionLogMirror mirror(log().string(), store);
    start_file(HEADER + "g,completed\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(store.header, HEADER);
    EXPECT_EQ(store.rows,
              (std::vector<std::string>{"g,stopped\r\n", "g,half-written\r\n", "g,completed\r\n"}));
}

// Lines in the file before the mirror starts are not handed over, and the
// line end with which the logger mends a line cut short is not a row.
TEST_F(LogMirror, StartsAtTheFilesEndAndSkipsAMendedCut) {
    start_file(HEADER + "g,old\r\ng,cut");
    MemoryStore store;
    SessionLogMirror mirror(log().string(), store);
    SessionLogger logger("g", log().parent_path().string());
    logger.start();
    ASSERT_TRUE(logger.finish("stopped"));
    mirror.persist_new_rows();
    EXPECT_FALSE(store.header);
    ASSERT_EQ(store.rows.size(), 1u);
    EXPECT_EQ(store.rows[0].substr(0, 10), "g,stopped,");
}

// A page that takes no rows: they wait here, in order, the page is told which,
// and they go in as soon as the page takes rows again.
TEST_F(LogMirror, RefusedRowsAreHeldReportedAndStoredLaterInOrder) {
    MemoryStore store;
    store.refuse = true;
    SessionLogMirror mirror(log().string(), store);
    start_file(HEADER + "g,a\r\n");
    mirror.persist_new_rows();
    append(log(), "g,b\r\n");
    mirror.persist_new_rows();
    EXPECT_TRUE(store.rows.empty());
    EXPECT_EQ(store.unsaved, "g,a\r\ng,b\r\n");
    EXPECT_EQ(mirror.unsaved_rows().size(), 2u);

    store.refuse = false;
    append(log(), "g,c\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(store.rows, (std::vector<std::string>{"g,a\r\n", "g,b\r\n", "g,c\r\n"}));
    EXPECT_EQ(store.unsaved, "") << "the page is told that all are stored";
    EXPECT_TRUE(mirror.unsaved_rows().empty());
}
