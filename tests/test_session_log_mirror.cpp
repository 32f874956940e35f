// The browser's copy of the session log in the page's storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session_log_mirror.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct MemoryText : PersistentText {
    std::optional<std::string> text;
    bool refuse = false;
    std::optional<std::string> load() override { return text; }
    bool store(const std::string& t) override {
        if (refuse) return false;
        text = t;
        return true;
    }
};

void append(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string HEADER = "game,status\r\n";

}  // namespace

class LogMirror : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("mirror"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    fs::path log() const { return dir / "logs" / "g_sessions.csv"; }
};

TEST_F(LogMirror, RowsSurviveARestartAndAreStoredOnce) {
    MemoryText storage;
    {
        SessionLogMirror mirror(log().string(), storage);
        mirror.restore();
        mirror.persist_new_rows();  // no file yet
        EXPECT_FALSE(storage.text);
        fs::create_directories(log().parent_path());
        append(log(), HEADER + "g,stopped\r\n");
        mirror.persist_new_rows();
        mirror.persist_new_rows();
        EXPECT_EQ(storage.text, HEADER + "g,stopped\r\n");
    }
    fs::remove_all(dir / "logs");  // the page is reloaded: memory is gone
    SessionLogMirror mirror(log().string(), storage);
    mirror.restore();
    EXPECT_EQ(read(log()), HEADER + "g,stopped\r\n");
    append(log(), "g,completed\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(storage.text, HEADER + "g,stopped\r\ng,completed\r\n");
}

TEST_F(LogMirror, AnotherPagesRowsAreKeptWithOneHeader) {
    MemoryText storage;
    SessionLogMirror mirror(log().string(), storage);
    mirror.restore();
    storage.text = HEADER + "g,other-tab\r\n";  // stored meanwhile by another page
    fs::create_directories(log().parent_path());
    append(log(), HEADER + "g,stopped\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(storage.text, HEADER + "g,other-tab\r\ng,stopped\r\n");
}

// A stored log whose last line lost its end never has a row glued to it,
// whether the row comes from this page's file or the stored copy was cut
// meanwhile.
TEST_F(LogMirror, AStoredLogCutInsideALineGetsItsLineEnded) {
    MemoryText storage;
    storage.text = HEADER + "g,cut";
    {
        SessionLogMirror mirror(log().string(), storage);
        mirror.restore();
        SessionLogger logger("g", log().parent_path().string());
        logger.start();
        ASSERT_TRUE(logger.finish("stopped"));
        mirror.persist_new_rows();
        const std::string stored = *storage.text;
        EXPECT_EQ(stored.substr(0, HEADER.size() + 7), HEADER + "g,cut\r\n");
        EXPECT_EQ(stored.find("\r\n\r\n"), std::string::npos) << "an empty line";
        EXPECT_EQ(read(log()), stored);
        // Another page leaves the stored copy cut; the next row starts a line.
        storage.text = stored.substr(0, stored.size() - 2);
        append(log(), "g,completed\r\n");
        mirror.persist_new_rows();
        EXPECT_EQ(*storage.text, stored + "g,completed\r\n");
    }
}

TEST_F(LogMirror, RefusedStorageIsRetriedWithTheNextRow) {
    MemoryText storage;
    storage.refuse = true;
    SessionLogMirror mirror(log().string(), storage);
    mirror.restore();
    fs::create_directories(log().parent_path());
    append(log(), HEADER + "g,a\r\n");
    mirror.persist_new_rows();
    EXPECT_FALSE(storage.text);
    storage.refuse = false;
    append(log(), "g,b\r\n");
    mirror.persist_new_rows();
    EXPECT_EQ(storage.text, HEADER + "g,a\r\ng,b\r\n");
}

TEST(LogMirrorKey, NamesTheLogFile) {
    EXPECT_EQ(
        session_log_storage_key("/x/session_logs/tamsel_54_time_based_prospective_sessions.csv"),
        "tamsel_54:session_log:tamsel_54_time_based_prospective_sessions.csv");
}
