// The browser's copy of the session log in the page's storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "session_log_mirror.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The page's storage, in memory: a header and rows under keys of their own.
struct MemoryStore : RecordStore {
    std::optional<std::string> legacy;  // a whole log kept by an earlier version
    std::optional<std::string> header;
    std::vector<std::string> rows;
    std::string unsaved;
    bool refuse = false;
    bool unreadable = false;
    std::optional<std::string> read_log(const std::string&) override {
        if (unreadable) return std::nullopt;
        if (!legacy && !header && rows.empty()) return std::nullopt;
        std::string text = legacy ? *legacy : header.value_or("");
        for (const std::string& row : rows) {
            if (!text.empty() && text.back() != '\n') text += "\r\n";
            text += row;
        }
        return text;
    }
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

TEST_F(LogMirror, RowsSurviveARestartAndAreStoredOnceEach) {
    MemoryStore store;
    {
        SessionLogMirror mirror(log().string(), store);
        mirror.restore();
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
    SessionLogMirror mirror(log().string(), store);
    mirror.restore();
    EXPECT_EQ(read_file(log()), HEADER + "g,stopped\r\ng,half-written\r\n");
    append(log(), "g,completed\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(store.rows.size(), 3u);
    EXPECT_EQ(*store.read_log(""), HEADER + "g,stopped\r\ng,half-written\r\ng,completed\r\n");
}

// A log kept whole by an earlier version is carried over as it is, a NUL in
// it included, and never written again.
TEST_F(LogMirror, AnEarlierWholeLogIsCarriedOverWithEveryByte) {
    MemoryStore store;
    const std::string old = HEADER + std::string("g,odd\0byte\r\n", 12) + "g,after\r\n";
    store.legacy = old;
    SessionLogMirror mirror(log().string(), store);
    mirror.restore();
    EXPECT_EQ(read_file(log()), old);
    append(log(), "g,new\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(store.legacy, old);
    EXPECT_EQ(*store.read_log(""), old + "g,new\r\n");
}

// A stored log that cannot be read is not replaced: the new rows go beside it.
TEST_F(LogMirror, AnUnreadableLogIsNeverOverwritten) {
    MemoryStore store;
    store.header = HEADER;
    store.rows = {"g,one\r\n", "g,two\r\n", "g,three\r\n"};
    store.unreadable = true;
    SessionLogMirror mirror(log().string(), store);
    mirror.restore();
    EXPECT_FALSE(fs::exists(log()));
    start_file(HEADER + "g,four\r\n");
    mirror.persist_new_rows();
    store.unreadable = false;
    EXPECT_EQ(*store.read_log(""), HEADER + "g,one\r\ng,two\r\ng,three\r\ng,four\r\n");
}

// Full storage: the rows wait in memory, in order, the page is told which,
// and they go in as soon as the storage takes rows again.
TEST_F(LogMirror, RefusedRowsAreHeldReportedAndStoredLaterInOrder) {
    MemoryStore store;
    store.refuse = true;
    SessionLogMirror mirror(log().string(), store);
    mirror.restore();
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

// The logger mends a stored log cut inside a line with a line end of its own;
// that line end is not stored as a row.
TEST_F(LogMirror, AStoredLogCutInsideALineGetsNoEmptyRow) {
    MemoryStore store;
    store.legacy = HEADER + "g,cut";
    SessionLogMirror mirror(log().string(), store);
    mirror.restore();
    SessionLogger logger("g", log().parent_path().string());
    logger.start();
    ASSERT_TRUE(logger.finish("stopped"));
    mirror.persist_new_rows();
    ASSERT_EQ(store.rows.size(), 1u);
    EXPECT_EQ(store.rows[0].substr(0, 10), "g,stopped,");
    EXPECT_EQ(*store.read_log(""), read_file(log()));
}
