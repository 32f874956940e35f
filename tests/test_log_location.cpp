// Where an installed copy writes its session log: beside the program, or in
// the player's own data folder when the setup program or the Debian package
// left its marker there.
#include <gtest/gtest.h>

#include <fstream>

#include "platform_utils.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class InstalledLogLocation : public ::testing::Test {
  protected:
    void SetUp() override {
        root = make_temp_dir("log_location");
        program_dir = root / "program";
        fs::create_directories(program_dir / "assets");
        // Linux's data folder follows XDG_DATA_HOME; Windows ignores it.
        SDL_setenv("XDG_DATA_HOME", (root / "data").string().c_str(), 1);
        set_resource_base_directory_for_tests(program_dir.string());
    }
    void TearDown() override {
        set_resource_base_directory_for_tests(std::nullopt);
        fs::remove_all(root);
    }
    fs::path root, program_dir;
};

TEST_F(InstalledLogLocation, TheMarkerSendsTheLogToThePlayersDataFolder) {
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
        fs::remove(program_dir / installed_marker_name);
        fs::remove(program_dir / "assets" / installed_marker_name);
        if (*c.marker_at != '\0') std::ofstream(program_dir / c.marker_at) << "installed\n";
        EXPECT_EQ(fs::path(session_log_directory()), c.expected);
    }
}

}  // namespace
