// The player's own errands: what the settings take and why they refuse the
// rest, and that the longest errand taken, in the widest characters the
// game's face has, fits everywhere an errand is drawn.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "answer_feedback.h"
#include "intentions.h"
#include "own_errands.h"
#include "render_cache.h"
#include "screen_layout.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(OwnErrands, EachIsCheckedForLengthAndFitAndSaysWhyNot) {
    const std::vector<std::string> two{"혈압약 먹기", "손주에게 전화하기"};
    std::vector<std::string> full;
    for (int i = 1; i <= 12; ++i) full.push_back("할 일 " + std::to_string(i));
    const struct Case {
        const char* what;
        std::string entered;
        const std::vector<std::string>& own;
        std::optional<ErrandRefusal> refusal;
        std::string kept;
    } cases[] = {
        {"a good one", "화분에 물 주기", two, std::nullopt, "화분에 물 주기"},
        {"trimmed, inner spaces made one", "  화분에   물 주기\t", two, std::nullopt,
         "화분에 물 주기"},
        {"eight letters and a space", "손주에게 전화하기", {}, std::nullopt, "손주에게 전화하기"},
        {"latin letters, digits and marks", "Tea (2)!", two, std::nullopt, "Tea (2)!"},
        {"nine letters", "가나다라마바사아자", two, ErrandRefusal::TooLong, ""},
        {"eight letters and three spaces", "가나 다라 마바 사아", two, ErrandRefusal::TooLong, ""},
        {"empty", "", two, ErrandRefusal::Empty, ""},
        {"spaces only", " \t\u3000 ", two, ErrandRefusal::Empty, ""},
        {"one of the own", "혈압약 먹기", two, ErrandRefusal::Duplicate, ""},
        {"one of the own, spaced otherwise", "혈압약먹기", two, ErrandRefusal::Duplicate, ""},
        {"a built-in one", "약 먹기", two, ErrandRefusal::Duplicate, ""},
        {"the reminder's word", "알림 보기", two, ErrandRefusal::Reminder, ""},
        {"a line break", "약\n먹기", two, ErrandRefusal::Character, ""},
        {"a carriage return", "약 먹기\r", two, ErrandRefusal::Character, ""},
        {"a tab inside", "약\t챙기기", two, ErrandRefusal::Character, ""},
        {"a quotation mark", "'약' 챙기기", two, ErrandRefusal::Character, ""},
        {"a double quotation mark", "\"약\" 챙기기", two, ErrandRefusal::Character, ""},
        {"a control character", "약\x01 챙기기", two, ErrandRefusal::Character, ""},
        {"a line separator", "약\u2028챙기기", two, ErrandRefusal::Character, ""},
        {"broken UTF-8", "약\xff챙기기", two, ErrandRefusal::Character, ""},
        {"a symbol wider than a letter", "100% 챙기기", two, ErrandRefusal::Character, ""},
        {"a letter of another script", "약 먹기 ✓", two, ErrandRefusal::Character, ""},
        {"a thirteenth", "화분에 물 주기", full, ErrandRefusal::Full, ""},
        {"a thirteenth that is a twelfth's twin", "할 일 12", full, ErrandRefusal::Duplicate, ""},
    };
    for (const Case& c : cases) {
        const ErrandCheck check = check_own_errand(c.entered, c.own);
        EXPECT_EQ(check.refusal, c.refusal) << c.what;
        if (c.refusal) {
            EXPECT_FALSE(errand_refusal_text(*c.refusal).empty()) << c.what;
        } else {
            EXPECT_EQ(check.errand, c.kept) << c.what;
        }
    }
    // A list read back keeps what the screen would have taken, in order.
    std::vector<std::string> listed = full;
    listed.insert(listed.begin() + 1, "약 먹기");
    listed.insert(listed.begin() + 2, "  할 일 1 ");
    listed.push_back("하나 더");
    EXPECT_EQ(kept_own_errands(listed), full);
}

// The character of the face as wide as any an errand may hold: the Hangul
// syllables it has, the Latin letters, the digits and the marks.
std::string widest_character(TTF_Font* font) {
    std::string widest;
    int widest_advance = 0;
    const auto consider = [&](char32_t c) {
        if (!TTF_GlyphIsProvided32(font, c)) return;
        int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &min_x, &max_x, &min_y, &max_y, &advance) != 0) return;
        if (std::max(advance, max_x) <= widest_advance) return;
        widest_advance = std::max(advance, max_x);
        std::string utf8;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        widest = utf8;
    };
    for (char32_t c = 0x21; c < 0x7F; ++c) {
        const bool letter =
            (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        if (letter || OWN_ERRAND_MARKS.find(static_cast<char>(c)) != std::string_view::npos) {
            consider(c);
        }
    }
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) consider(c);
    return widest;
}

std::string repeated(const std::string& character, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += character;
    return out;
}

// A session of the plan at a level of three promises, every one an own
// errand of the longest kind: each intention line keeps to the study
// screen's rows, each rehearsal option (the marked one with its word) to
// its button, and the toast that names it to one line, at the smallest
// desktop frame and upright.
TEST(OwnErrands, TheLongestFitsWhereverAnErrandIsDrawn) {
    constexpr int OPTION_PADDING_X = 14;  // the option buttons' text style
    for (const bool upright : {false, true}) {
        const fs::path dir = make_temp_dir("errand-fit");
        auto game = make_test_game(dir, {ScreenSize{1100, 740}});
        if (upright) game->_apply_screen_layout(portrait_layout());
        const std::string where = upright ? "upright" : "1100 x 740";
        const std::string widest = widest_character(game->ui_renderer->font_medium.get());
        ASSERT_FALSE(widest.empty());
        // Three different errands of the most letters and spaces, the
        // widest over and over and a different last syllable (one with a
        // final consonant, whose particle 을 is the wider).
        std::vector<std::string> own;
        static_assert(OWN_ERRAND_MAX_LETTERS == 8 && OWN_ERRAND_MAX_CHARS == 10);
        const std::string three = repeated(widest, 3);
        for (const char* last : {"약", "창", "빨"}) {
            own.push_back(three + " " + three + " " + widest + last);
            ASSERT_FALSE(check_own_errand(own.back(), {}).refusal) << own.back();
        }
        game->flow.player_settings.plan.own_errands = own;
        game->flow.player_settings.plan.first_level = 18;
        game->flow.press_menu(MenuAction::BeginPlan);
        ASSERT_EQ(game->level_manager.promises.size(), 3u) << where;

        FrameCommands frame;
        game->_describe_frame(frame);
        int study_lines = 0;
        for (const DrawCommand& command : frame) {
            const auto* text = std::get_if<cmd::Text>(&command);
            if (text == nullptr || text->style.font != TextFont::StudyLine) continue;
            if (text->text.find(widest) == std::string::npos) continue;
            ++study_lines;
            TTF_Font* font = game->study_line_font(text->style.size);
            const auto& lines = wrapped_lines(text->text, font, text->rect.width);
            const int rows = screen_layout().study_text_rows;
            EXPECT_LE(static_cast<int>(lines.size()), rows) << where << ": " << text->text;
            std::printf("%s: '%s' in %zu of %d rows\n", where.c_str(), text->text.c_str(),
                        lines.size(), rows);
        }
        EXPECT_EQ(study_lines, 3) << where;

        while (game->flow.level_study_active()) {
            for (int i = game->flow.study_guard_frames; i >= 0; --i) game->flow.tick();
            game->flow.handle(Intent{Intent::Confirm});
        }
        ASSERT_TRUE(game->flow.rehearsal) << where;
        ASSERT_TRUE(game->flow.rehearsal->marked()) << where;
        frame.clear();
        game->_describe_frame(frame);
        TTF_Font* font = game->ui_renderer->font_medium.get();
        int marked = 0;
        for (const DrawCommand& command : frame) {
            const auto* button = std::get_if<cmd::Button>(&command);
            if (button == nullptr || button->label.find(widest) == std::string::npos) continue;
            marked += button->label.starts_with(INTENTION_TEXTS::MARK) ? 1 : 0;
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, button->label.c_str(), &w, &h), 0);
            EXPECT_LE(w + 2 * OPTION_PADDING_X, button->rect.width)
                << where << ": " << button->label;
            std::printf("%s: '%s' %d of %d px\n", where.c_str(), button->label.c_str(), w,
                        button->rect.width - 2 * OPTION_PADDING_X);
        }
        EXPECT_EQ(marked, 1) << where;

        if (!upright) {
            const std::string toast =
                feedback_message(game->language_manager, AnswerOutcome::PromiseMissed, own[0], "");
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, toast.c_str(), &w, &h), 0);
            const ToastLayout layout = toast_layout(w, h);
            EXPECT_GE(layout.box.x, 20) << toast;
            EXPECT_LE(layout.box.right(), SCREEN_WIDTH - 20) << toast;
        }
        game.reset();
        apply_screen_layout(landscape_layout(FULL_SCREEN_SIZE));
        fs::remove_all(dir);
    }
}

}  // namespace
