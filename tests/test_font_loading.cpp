// The UI font chain: font files under the resource base directory, then the
// installed system family, then the built-in face. Installed fonts come from
// fonts-nanum, which the set-up scripts install.
#include <gtest/gtest.h>

#include <functional>
#ifdef __linux__
#include <sys/stat.h>
#endif

#include <fstream>

#include "platform_utils.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path NANUM = "/usr/share/fonts/truetype/nanum";

std::string family_of(const FontPtr& font) {
    if (!font) return "(none)";
    const char* name = TTF_FontFaceFamilyName(font.get());
    return name != nullptr ? name : "(unnamed)";
}

[[maybe_unused]] std::string style_of(const FontPtr& font) {
    const char* name = font ? TTF_FontFaceStyleName(font.get()) : nullptr;
    return name != nullptr ? name : "";
}

class FontChain : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* file : {"NanumGothic.ttf", "NanumMyeongjo.ttf", "NanumSquareR.ttf"}) {
            ASSERT_TRUE(fs::exists(NANUM / file)) << "fonts-nanum is not installed";
        }
        base = make_temp_dir("fonts");
        set_resource_base_directory_for_tests(base.string());
        TTF_Init();
    }
    void TearDown() override {
        set_resource_base_directory_for_tests(std::nullopt);
        set_font_family_for_tests(std::nullopt);
        fs::remove_all(base);
    }
    void place(const std::string& nanum_file, const fs::path& relative) {
        fs::create_directories((base / relative).parent_path());
        fs::copy_file(NANUM / nanum_file, base / relative);
    }
    void damage(const fs::path& relative) {
        fs::create_directories((base / relative).parent_path());
        std::ofstream(base / relative) << "not a font at all";
    }

    fs::path base;
};

const fs::path FIRST = fs::path("assets") / "fonts" / "malgun.ttf";
const fs::path SECOND = "malgun.ttf";
const fs::path THIRD = "NotoSansKR-VF.ttf";

}  // namespace

TEST_F(FontChain, EachCandidateFileIsFoundAlone) {
    const struct {
        fs::path where;
        const char* file;
        const char* family;
    } cases[] = {
        {FIRST, "NanumGothic.ttf", "NanumGothic"},
        {SECOND, "NanumMyeongjo.ttf", "NanumMyeongjo"},
        {THIRD, "NanumSquareR.ttf", "NanumSquare"},
    };
    for (const auto& c : cases) {
        fs::remove_all(base);
        fs::create_directories(base);
        place(c.file, c.where);
        EXPECT_EQ(get_font_path(), (base / c.where).string());
        EXPECT_EQ(family_of(load_ui_font(30)), c.family) << c.where;
    }
}

TEST_F(FontChain, TheFirstCandidateWinsOverTheLaterOnes) {
    place("NanumSquareR.ttf", THIRD);
    place("NanumMyeongjo.ttf", SECOND);
    EXPECT_EQ(family_of(load_ui_font(30)), "NanumMyeongjo");
    place("NanumGothic.ttf", FIRST);
    EXPECT_EQ(family_of(load_ui_font(30)), "NanumGothic");
}

// A first file that is damaged, a folder, a FIFO (never opened: it would
// stall the start) or a font without Korean letters cannot be opened.
TEST_F(FontChain, AnUnopenableFirstFileFallsToTheSystemFamilyNeverToLaterFiles) {
    place("NanumSquareR.ttf", THIRD);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"damaged", [this] { damage(FIRST); }},
        {"a folder", [this] { fs::create_directories(base / FIRST); }},
#ifdef __linux__
        {"a FIFO",
         [this] {
             fs::create_directories((base / FIRST).parent_path());
             ASSERT_EQ(mkfifo((base / FIRST).c_str(), 0600), 0);
         }},
#endif
        {"Latin letters only",
         [this] {
             fs::create_directories((base / FIRST).parent_path());
             fs::copy_file(fs::path(TAMSEL_TEST_FIXTURES) / "latin_only.ttf", base / FIRST);
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(base / "assets");
        c.make();
        set_font_family_for_tests("nanumgothic");
        const FontPtr from_family = load_ui_font(30);
        EXPECT_EQ(family_of(from_family), "NanumGothic") << c.what;
#ifdef __linux__
        // fontconfig tells the faces of a family apart; the registry does not.
        EXPECT_EQ(style_of(from_family), "Bold") << "the upright bold face is preferred";
#endif

        set_font_family_for_tests("nosuchfamily");
        EXPECT_EQ(family_of(load_ui_font(30)), "TamselGothic") << c.what;
    }
}

TEST_F(FontChain, NoFileAndNoFamilyGiveTheBuiltInFaceAtTheRequestedSize) {
    set_font_family_for_tests("nosuchfamily");
    for (int size : {28, 49, 67}) {
        const FontPtr font = load_ui_font(size);
        EXPECT_EQ(family_of(font), "TamselGothic");
        EXPECT_EQ(TTF_FontHeight(font.get()), TTF_FontHeight(open_builtin_font(size).get()))
            << size;
    }
    EXPECT_LT(TTF_FontHeight(load_ui_font(28).get()), TTF_FontHeight(load_ui_font(67).get()));
}

TEST(SystemFontLookup, MatchesTheNormalisedFamilyName) {
#ifndef __linux__
    GTEST_SKIP() << "the fontconfig lookup; Windows has its own test";
#endif
    TTF_Init();
    EXPECT_EQ(normalise_family_name("Noto Sans CJK KR"), "notosanscjkkr");
    EXPECT_EQ(normalise_family_name(" Malgun\tGothic "), "malgungothic");
    EXPECT_EQ(normalise_family_name("나눔고딕"), "나눔고딕");
    EXPECT_EQ(get_font_name(), "notosanscjkkr");

    EXPECT_EQ(family_of(open_system_font("nanumgothic", 30)), "NanumGothic");
    // Any of a face's family names counts, the Korean one too.
    EXPECT_EQ(family_of(open_system_font("나눔고딕", 30)), "NanumGothic");
    // Only the whole normalised name matches.
    EXPECT_EQ(open_system_font("NanumGothic", 30), nullptr);
    EXPECT_EQ(open_system_font("nanum", 30), nullptr);
    EXPECT_EQ(open_system_font("", 30), nullptr);
}

TEST(SdlEnvironment, AudioDriverGetsADefaultOnlyWhenMissing) {
    const struct {
        const char* before;  // null: not set at all
        const char* after;
    } cases[] = {{nullptr, "pulseaudio"}, {"alsa", "alsa"}, {"", ""}};
#ifdef _WIN32
    (void)cases;
    GTEST_SKIP() << "the audio driver default is set on Linux only";
#else
    for (const auto& c : cases) {
        if (c.before == nullptr) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", c.before, 1);
        }
        setup_sdl_environment();
        const char* value = std::getenv("SDL_AUDIODRIVER");
        ASSERT_NE(value, nullptr) << (c.before ? c.before : "(unset)");
        EXPECT_STREQ(value, c.after);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
}

// Under X11 the frame is shown through the server's shared-memory image, not
// through OpenGL; the user's own setting wins, and other drivers keep SDL's
// choice.
TEST(SdlEnvironment, X11WindowFramebufferIsPreferredUnlessTheUserChose) {
    const struct {
        const char* driver;
        const char* user_setting;  // null: not set
        const char* hint;          // null: left unset
    } cases[] = {{"x11", nullptr, "0"},
                 {"x11", "1", "1"},
                 {"wayland", nullptr, nullptr},
                 {"dummy", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " / " + (c.user_setting ? c.user_setting : "unset"));
#ifdef _WIN32
        if (c.user_setting != nullptr) continue;  // the environment is set on POSIX only here
#else
        if (c.user_setting == nullptr) {
            unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        } else {
            setenv("SDL_FRAMEBUFFER_ACCELERATION", c.user_setting, 1);
        }
#endif
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        choose_window_framebuffer(c.driver);
        const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        if (c.hint == nullptr) {
            EXPECT_EQ(hint, nullptr);
        } else {
            ASSERT_NE(hint, nullptr);
            EXPECT_STREQ(hint, c.hint);
        }
    }
#ifndef _WIN32
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
#endif
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}
