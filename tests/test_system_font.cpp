// The system family the fonts' order names first, "Noto Sans CJK KR", found
// through fontconfig and used by the game. fontconfig reads its
// configuration once a process, so this program has its own: a folder whose
// NanumGothic faces (fonts-nanum, which the set-up scripts install) are
// renamed "Noto Sans CJK KR" as fontconfig scans them, beside NanumMyeongjo
// under its own name, and no other font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform_utils.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path NANUM = "/usr/share/fonts/truetype/nanum";

std::string family_and_style(TTF_Font* font) {
    if (font == nullptr) return "(none)";
    const char* family = TTF_FontFaceFamilyName(font);
    const char* style = TTF_FontFaceStyleName(font);
    return std::string(family != nullptr ? family : "?") + " " + (style != nullptr ? style : "?");
}

class InstalledNotoSansCjkKr : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = make_temp_dir("system-font");
        fs::create_directories(folder / "fonts");
        for (const char* file : {"NanumGothic.ttf", "NanumGothicBold.ttf", "NanumMyeongjo.ttf"}) {
            ASSERT_TRUE(fs::exists(NANUM / file)) << "fonts-nanum is not installed";
            fs::copy_file(NANUM / file, folder / "fonts" / file);
        }
        std::ofstream(folder / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
            << "  <dir>" << (folder / "fonts").string() << "</dir>\n"
            << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n"
            << "  <match target=\"scan\">\n"
            << "    <test name=\"family\"><string>NanumGothic</string></test>\n"
            << "    <edit name=\"family\" mode=\"assign_replace\">"
            << "<string>Noto Sans CJK KR</string></edit>\n"
            << "  </match>\n</fontconfig>\n";
        // Before anything in this process reads a configuration.
        ASSERT_EQ(setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), 1), 0);
        TTF_Init();
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    static fs::path folder;
};

fs::path InstalledNotoSansCjkKr::folder;

}  // namespace

TEST_F(InstalledNotoSansCjkKr, IsTheFontOfEveryTextAndItsBoldFaceIsPreferred) {
    ASSERT_EQ(get_font_name(), "notosanscjkkr");
    // The files keep their own names; fontconfig alone knows them as Noto.
    EXPECT_EQ(family_and_style(open_system_font("notosanscjkkr", 30).get()), "NanumGothic Bold");
    EXPECT_EQ(family_and_style(load_ui_font(30).get()), "NanumGothic Bold");
    // Another installed family is not taken for it, nor a part of the name.
    EXPECT_EQ(open_system_font("nanumgothic", 30), nullptr);
    EXPECT_EQ(open_system_font("notosans", 30), nullptr);

    const fs::path logs = folder / "logs";
    auto game = make_test_game(logs);
    for (TTF_Font* font :
         {game->ui_renderer->font_large.get(), game->ui_renderer->font_medium.get(),
          game->ui_renderer->font_small.get()}) {
        EXPECT_EQ(family_and_style(font), "NanumGothic Bold");
    }
}
