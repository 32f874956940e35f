// Where an installed copy writes its logs: beside the program, or in the
// player's own data folder when the setup program or the Debian package left
// its marker there; and where that data folder is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app.h"
#include "platform_utils.h"
#include "test_support.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Gives each test a program folder of its own under a temporary root. On Linux the data folder is
// moved under the same root, so the log paths asked for lead away from the real player's files.
class InstalledLogLocation : public ::testing::Test {
  protected:
    void SetUp() override {
        root = make_temp_dir("log_location");
        program_dir = root / "program";
        fs::create_directories(program_dir / "assets");
        // Linux's data folder follows XDG_DATA_HOME; Windows ignores it.
        SDL_setenv("XDG_DATA_HOME", (root / "data").string().c_str(), 1);
        // From here on the marker is looked for in the temporary program folder, not beside the
        // test program.
        set_resource_base_directory_for_tests(program_dir.string());
    }
    void TearDown() override {
        // The override goes before the folder does, so that a later test does not look for
        // resources in a folder that is gone.
        set_resource_base_directory_for_tests(std::nullopt);
        fs::remove_all(root);
    }
    fs::path root, program_dir;
};

TEST_F(InstalledLogLocation, TheMarkerSendsTheLogToThePlayersDataFolder) {
    // Asked of the program because the folder differs by platform; only the one outside Windows is
    // spelled out below.
    const fs::path own = session_log_fallback_directory();
    ASSERT_FALSE(own.empty());
#ifndef _WIN32
    EXPECT_EQ(own, root / "data" / "tamsel_54" / "session_logs");
#endif
    struct Case {
        const char* what;
        const char* marker_at;  // relative to the program's folder; "" for none
        fs::path expected;
    };
    const Case cases[] = {
        {"a copy without the marker", "", program_dir / "session_logs"},
        {"an installed copy", "tamsel_54.installed", own},
        {"a marker inside assets/ is not the program's", "assets/tamsel_54.installed",
         program_dir / "session_logs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so both possible markers are cleared first. Removing a file
        // that is not there is no error, which the first round depends on.
        fs::remove(program_dir / installed_marker_name);
        fs::remove(program_dir / "assets" / installed_marker_name);
        // The unnamed stream closes at the end of this statement, so the marker is on disk before
        // the lookup. An empty marker_at is skipped because joining it would name the folder
        // itself.
        if (*c.marker_at != '\0') std::ofstream(program_dir / c.marker_at) << "installed\n";
        EXPECT_EQ(fs::path(session_log_directory()), c.expected);
    }
}

// A marked copy whose player has no data folder keeps nothing in its program
// folder: the rows wait in memory and the game says why, once.
TEST_F(InstalledLogLocation, AMarkedCopyWithoutADataFolderNeverLogsInItsProgramFolder) {
    std::ofstream(program_dir / installed_marker_name) << "installed\n";
    // The marker alone rules out the program folder: without a data folder the answer is empty,
    // not a return to session_logs beside the program.
    const std::string dir = copy_log_directory(program_dir.string(), "");
    EXPECT_EQ(dir, "");
    EXPECT_EQ(copy_log_directory(program_dir.string(), "/data/session_logs"), "/data/session_logs");

    const fs::path previous = fs::current_path();
    // A file opened under an empty folder name would land in the working directory. Making that
    // the program folder lets the walk at the end catch such a file.
    fs::current_path(program_dir);
    SessionLogger logger("k", dir);
    std::vector<std::string> told;
    // The second folder is empty too, so the rows have nowhere to go; the callback collects what
    // the player would be told.
    logger.set_fallback_dir(
        "", [&](const LogFolderMove& move) { told.push_back(log_folder_move_text(move)); });
    EXPECT_FALSE(logger.start());
    EXPECT_FALSE(logger.finish("stopped"));
    // The second start must not repeat the notice. Its session is never finished, so the one
    // pending row is that of the first.
    logger.start();
    // Put back before the ASSERT below, which would leave the test early and strand later tests in
    // a folder about to be deleted.
    fs::current_path(previous);
    EXPECT_EQ(logger.pending_rows().size(), 1u);
    EXPECT_FALSE(unwritten_rows_report(logger.file(), "a session").empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("installed copy"), std::string::npos) << told[0];
    for (const auto& entry : fs::recursive_directory_iterator(program_dir)) {
        EXPECT_TRUE(entry.path() == program_dir / "assets" ||
                    entry.path() == program_dir / installed_marker_name)
            << "made in the program folder: " << entry.path();
    }
}

#ifndef _WIN32
// Passes the settings as arguments, so no case has to touch the real environment. A null pointer
// stands for an unset variable and "" for one set to nothing; both fall through to the next
// source, as does a relative path.
TEST(DataFolder, FollowsTheXdgRules) {
    // Neither lambda may capture anything: the choice between them in the loop works because both
    // convert to the same plain function pointer.
    const auto passwd_home = [] { return std::string("/home/listed"); };
    const auto no_passwd = [] { return std::string(); };
    struct Case {
        const char* what;
        const char* xdg_data_home;
        const char* home;
        bool listed;
        std::string expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME wins", "/x/data", "/home/a", true, "/x/data"},
        {"an empty XDG_DATA_HOME is ignored", "", "/home/a", true, "/home/a/.local/share"},
        {"a relative XDG_DATA_HOME is ignored", "data", "/home/a", true, "/home/a/.local/share"},
        {"unset HOME: the password database", nullptr, nullptr, true, "/home/listed/.local/share"},
        {"empty HOME: the password database", nullptr, "", true, "/home/listed/.local/share"},
        {"relative HOME: the password database", nullptr, "home/a", true,
         "/home/listed/.local/share"},
        {"no home folder anywhere", "", nullptr, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xdg_data_home(c.xdg_data_home, c.home, c.listed ? passwd_home : no_passwd),
                  c.expected)
            << c.what;
    }
}

// The real environment, with nothing made by asking: the report asks too,
// and must not leave folders behind for a player who never played.
TEST(DataFolder, TheGameReadsItFromTheEnvironmentWithoutMakingIt) {
    // Copies the value, since the pointer from getenv may not survive the setenv calls below. An
    // unset variable becomes nullopt, which keeps it apart from an empty one.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    const fs::path root = make_temp_dir("data_folder");
    // A relative value is ignored, so HOME decides the first lookup. Each lookup reads the
    // environment again, which is why unsetting HOME changes the next answer.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", root.c_str(), 1);
    EXPECT_EQ(fs::path(session_log_fallback_directory()),
              root / ".local" / "share" / "tamsel_54" / "session_logs");
    unsetenv("HOME");
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(fs::path(session_log_fallback_directory()),
              fs::path(entry->pw_dir) / ".local" / "share" / "tamsel_54" / "session_logs");
    // Checked after the lookup that named a folder under root, to show that the path was only put
    // together and no .local was made.
    EXPECT_TRUE(fs::is_empty(root));
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", xdg}, std::pair{"HOME", home}}) {
        // Tests whether the variable was set, not whether it held text, so an empty value is put
        // back as empty and an unset one is removed again.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    fs::remove_all(root);
}
#endif

}  // namespace
