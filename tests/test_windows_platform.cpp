// The Windows side of the platform layer: reading the font registry's value
// names (plain text, tested everywhere), UTF-8 paths, and, when built for
// Windows, the DPI declaration and the registry font lookup.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform_utils.h"
#include "test_support.h"
#include "windows_fonts.h"

#ifdef _WIN32
#include <windows.h>
#endif

extern const unsigned char builtin_font[];
extern const std::size_t builtin_font_size;

namespace fs = std::filesystem;

TEST(RegistryFontNames, FamiliesOfAValueName) {
    struct Case {
        const char* value_name;
        std::vector<std::string> families;
    };
    const Case cases[] = {
        {"NanumGothic (TrueType)", {"nanumgothic"}},
        {"Malgun Gothic & Malgun Gothic Semilight (TrueType)",
         {"malgungothic", "malgungothicsemilight"}},
        {"  Noto Sans CJK KR  (OpenType) ", {"notosanscjkkr"}},
        {"MS Gothic&MS UI Gothic & MS PGothic (TrueType)", {"msgothic", "msuigothic", "mspgothic"}},
        // Bitmap fonts have no kind in parentheses.
        {"Courier 10,12,15", {"courier10,12,15"}},
        // Only ASCII letters are lowered; Korean names keep their bytes.
        {"맑은 고딕 (TrueType)", {"맑은고딕"}},
        {"A & & B (TrueType)", {"a", "b"}},
        {"", {}},
        {"(TrueType)", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry_font_families(c.value_name), c.families) << c.value_name;
    }
}

TEST(RegistryFontNames, MatchGivesFileAndFace) {
    struct Case {
        const char* value_name;
        const char* data;
        const char* family;
        const char* fonts_dir;
        bool found;
        const char* path;
        int face;
    };
    const Case cases[] = {
        // A bare file name lies in the Fonts folder.
        {"Malgun Gothic & Malgun Gothic Semilight (TrueType)", "malgun.ttf", "malgungothic",
         "C:\\Windows\\Fonts", true, "C:\\Windows\\Fonts\\malgun.ttf", 0},
        // In a collection the n-th name is face n; a trailing separator is not doubled.
        {"MS Gothic & MS UI Gothic & MS PGothic (TrueType)", "msgothic.ttc", "mspgothic",
         "C:\\Windows\\Fonts\\", true, "C:\\Windows\\Fonts\\msgothic.ttc", 2},
        {"A & B (TrueType)", "AB.TTC", "b", "F:", true, "F:\\AB.TTC", 1},
        // A file that is not a collection always has one face.
        {"A & B (TrueType)", "ab.ttf", "b", "F:", true, "F:\\ab.ttf", 0},
        // Wine lists the host's fonts by full path; per-user fonts are full paths too.
        {"NanumGothic (TrueType)", "Z:\\usr\\share\\fonts\\truetype\\nanum\\NanumGothic.ttf",
         "nanumgothic", "C:\\windows\\Fonts", true,
         "Z:\\usr\\share\\fonts\\truetype\\nanum\\NanumGothic.ttf", 0},
        {"Sol (TrueType)", "C:\\Users\\김\\AppData\\Local\\Microsoft\\Windows\\Fonts\\sol.ttf",
         "sol", "C:\\Windows\\Fonts", true,
         "C:\\Users\\김\\AppData\\Local\\Microsoft\\Windows\\Fonts\\sol.ttf", 0},
        {"Sol (TrueType)", "\\\\server\\fonts\\sol.ttf", "sol", "C:\\Windows\\Fonts", true,
         "\\\\server\\fonts\\sol.ttf", 0},
        // The whole normalised name must match, not a prefix of it.
        {"NanumGothic Bold (TrueType)", "NanumGothicBold.ttf", "nanumgothic", "C:\\F", false, "",
         0},
        {"NanumGothic (TrueType)", "NanumGothic.ttf", "nanum", "C:\\F", false, "", 0},
        {"NanumGothic (TrueType)", "", "nanumgothic", "C:\\F", false, "", 0},
        {"NanumGothic (TrueType)", "NanumGothic.ttf", "", "C:\\F", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto face = match_registry_font(c.value_name, c.data, c.family, c.fonts_dir);
        ASSERT_EQ(face.has_value(), c.found) << c.value_name << " / " << c.family;
        if (!face) continue;
        EXPECT_EQ(face->path, c.path) << c.value_name;
        EXPECT_EQ(face->face_index, c.face) << c.value_name;
    }
}

TEST(Utf8Paths, FontInAFolderWithKoreanLetters) {
    const fs::path temp = make_temp_dir("utf8_path");
    const std::u8string base = temp.u8string();
    const std::string dir = std::string(base.begin(), base.end()) + path_separator() + "글꼴 모음";
    fs::create_directories(path_from_utf8(dir));
    const std::string file = dir + path_separator() + "malgun.ttf";
    {
        std::ofstream out(path_from_utf8(file), std::ios::binary);
        out.write(reinterpret_cast<const char*>(builtin_font),
                  static_cast<std::streamsize>(builtin_font_size));
    }
    EXPECT_TRUE(fs::is_regular_file(path_from_utf8(file)));
    EXPECT_EQ(fs::file_size(path_from_utf8(file)), builtin_font_size);

    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    // SDL_ttf takes the path as UTF-8 on every platform.
    TTF_Font* font = TTF_OpenFont(file.c_str(), 24);
    EXPECT_NE(font, nullptr) << TTF_GetError();
    if (font != nullptr) TTF_CloseFont(font);
    fs::remove_all(temp);
}

#ifdef _WIN32

TEST(WindowsPlatform, SetUpDeclaresTheProcessDpiAware) {
    setup_sdl_environment();
    EXPECT_TRUE(IsProcessDPIAware());
    // A second declaration changes nothing and does no harm.
    setup_sdl_environment();
    EXPECT_TRUE(IsProcessDPIAware());
}

TEST(WindowsPlatform, SystemFontLookupThroughTheRegistry) {
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    EXPECT_EQ(open_system_font("nosuchfamilyatall", 24), nullptr);
    EXPECT_EQ(open_system_font("", 24), nullptr);

    // The family that this machine is known to list in the registry, e.g.
    // "nanumgothic" where Wine maps the host's NanumGothic (set by
    // tools/test/test_windows.sh).
    const char* family = std::getenv("TAMSEL_TEST_SYSTEM_FONT");
    if (family == nullptr || *family == '\0') {
        GTEST_SKIP() << "TAMSEL_TEST_SYSTEM_FONT names no installed family to look up";
    }
    const FontPtr font = open_system_font(family, 24);
    ASSERT_NE(font, nullptr) << family;
    EXPECT_EQ(normalise_font_family(TTF_FontFaceFamilyName(font.get())), family);
    EXPECT_GT(TTF_FontHeight(font.get()), 0);
}

#endif

// The Windows program has no console: a failure it reports on standard error
// is also shown in a message box there, unless an automated run turns it off.
TEST(ErrorBox, ShownOnWindowsOnlyAndNotInAutomatedRuns) {
    const char* saved = std::getenv("TAMSEL_NO_MESSAGE_BOX");
    const std::string kept = saved != nullptr ? saved : "";
    SDL_setenv("TAMSEL_NO_MESSAGE_BOX", "", 1);
    EXPECT_EQ(error_box_wanted(), is_windows());
    SDL_setenv("TAMSEL_NO_MESSAGE_BOX", "1", 1);
    EXPECT_FALSE(error_box_wanted());
    show_error_box("not shown");  // returns at once instead of waiting for a click
    SDL_setenv("TAMSEL_NO_MESSAGE_BOX", kept.c_str(), 1);
}
