// Every character the game can show, and every one of the training
// programme's question bank, must have a glyph in the built-in face, which
// is a subset made from the game's texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "constants.h"
#include "errands_page.h"
#include "intentions.h"
#include "language.h"
#include "levels.h"
#include "plan_page.h"
#include "platform_utils.h"
#include "question_bank.h"
#include "screen_buttons.h"
#include "settings_screen.h"

namespace {

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(value);
        i += static_cast<size_t>(length);
    }
    return points;
}

}  // namespace

TEST(GlyphCoverage, TheBuiltInFaceHasEveryCharacterTheGameShows) {
    std::vector<std::string_view> texts{GAME_TITLE,         GAME_SUBTITLE,   PAPER_BASIS,
                                        PAPER_HINT,         LICENSE_TEXT,    STUDY_TITLE,
                                        STUDY_CLOSING_LINE, REMINDER_OPTION, "번째 문제에서 ''",
                                        "이번 단계 점수 ",  "전체 점수 ",    " / 0123456789"};
    for (const auto& [key, text] : TRANSLATIONS) texts.push_back(text);
    for (const FillerItem& item : FILLERS) {
        texts.insert(texts.end(), {item.q, item.a, item.w[0], item.w[1], item.w[2]});
    }
    texts.insert(texts.end(), ERRANDS.begin(), ERRANDS.end());
    // The training programme's bank and its topics' names.
    for (const BankItem& item : question_bank()) {
        texts.insert(texts.end(), {item.question, item.answer});
        texts.insert(texts.end(), item.wrong.begin(), item.wrong.end());
    }
    for (const QuizTopic topic : QUIZ_TOPICS) texts.push_back(topic_name(topic));
    // The buttons beside the flow: the menu's, the stop button and its dialog.
    texts.insert(texts.end(),
                 {BUTTON_TEXTS::START, BUTTON_TEXTS::CONTINUE_FROM, BUTTON_TEXTS::GUIDE,
                  BUTTON_TEXTS::RECORDS, BUTTON_TEXTS::STOP, BUTTON_TEXTS::STOP_QUESTION,
                  BUTTON_TEXTS::STOP_YES, BUTTON_TEXTS::STOP_NO});
    // The settings screen and its training plan's page, with the words its
    // lines are made of.
    texts.insert(texts.end(),
                 {SETTINGS_TEXTS::TITLE, SETTINGS_TEXTS::PACE_HEADING, SETTINGS_TEXTS::PACE_NOW,
                  SETTINGS_TEXTS::PACE_HINT, SETTINGS_TEXTS::NOT_SAVED, PLAN_TEXTS::OPEN,
                  PLAN_TEXTS::DAYS, PLAN_TEXTS::TIME, PLAN_TEXTS::WEEKS, PLAN_TEXTS::MINUTES,
                  PLAN_TEXTS::FIRST_LEVEL, PLAN_TEXTS::A_WEEK, PLAN_TEXTS::LAST_DAY,
                  PLAN_TEXTS::RUNNING, PLAN_TEXTS::NOT_RUNNING, PLAN_TEXTS::END_PLAN,
                  PLAN_TEXTS::BACK, "오전 오후 시 분 주 단계 번, 주 동안, 모두 회 년 월 일"});
    texts.insert(texts.end(), PLAN_TEXTS::DAY_NAMES.begin(), PLAN_TEXTS::DAY_NAMES.end());
    for (const PaceChoice& pace : FEEDBACK_PACES) texts.push_back(pace.label);
    // The plan's when-then study lines and its rehearsal, both particles.
    const std::vector<std::string> intentions{
        intention_line(10, "약 먹기"), intention_line(10, "약속 확인"), rehearsal_question(10),
        rehearsal_pairing(10, "약 먹기"), rehearsal_pairing(10, "약속 확인")};
    texts.insert(texts.end(), intentions.begin(), intentions.end());
    texts.insert(texts.end(),
                 {INTENTION_TEXTS::PICTURE_IT, INTENTION_TEXTS::REHEARSAL_TITLE,
                  INTENTION_TEXTS::RIGHT, INTENTION_TEXTS::TRY_AGAIN, INTENTION_TEXTS::MARK});
    // The player's own errands' page and why it refuses one.
    texts.insert(texts.end(), {ERRANDS_TEXTS::OPEN, ERRANDS_TEXTS::ADD, ERRANDS_TEXTS::REMOVE,
                               ERRANDS_TEXTS::BACK, ERRANDS_TEXTS::HINT, ERRANDS_TEXTS::NONE_YET,
                               ERRANDS_TEXTS::ADDED, ERRANDS_TEXTS::REMOVED});
    std::vector<std::string> refusals;
    for (const ErrandRefusal refusal :
         {ErrandRefusal::Empty, ErrandRefusal::TooLong, ErrandRefusal::Duplicate,
          ErrandRefusal::Reminder, ErrandRefusal::Character, ErrandRefusal::Full,
          ErrandRefusal::Undrawable}) {
        refusals.push_back(errand_refusal_text(refusal));
    }
    texts.insert(texts.end(), refusals.begin(), refusals.end());

    const FontPtr font = open_builtin_font(30);
    ASSERT_NE(font, nullptr);
    std::set<char32_t> missing;
    for (std::string_view text : texts) {
        for (char32_t c : code_points(text)) {
            if (c == U'\n') continue;
            if (!TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(c))) missing.insert(c);
        }
    }
    std::string listed;
    for (char32_t c : missing) listed += " U+" + std::to_string(static_cast<unsigned>(c));
    EXPECT_TRUE(missing.empty()) << "no glyph for" << listed;
}

// The browser page sets its own texts (the menu, the dialogs, the messages)
// in the built-in face too: every Hangul syllable in its sources must be
// there, or a word would be drawn in two faces.
TEST(GlyphCoverage, TheBuiltInFaceHasEverySyllableOfTheBrowserPage) {
    const FontPtr font = open_builtin_font(30);
    ASSERT_NE(font, nullptr);
    std::set<char32_t> missing;
    // The page and every script of it, its modules included.
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(TAMSEL_WEB_SOURCES)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".html" || ext == ".js") sources.push_back(entry.path());
    }
    ASSERT_FALSE(sources.empty()) << TAMSEL_WEB_SOURCES;
    for (const std::filesystem::path& name : sources) {
        std::ifstream in(name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (char32_t c : code_points(text)) {
            const bool syllable = c >= 0xAC00 && c <= 0xD7A3;
            if (syllable && !TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(c))) {
                missing.insert(c);
            }
        }
    }
    std::string listed;
    for (char32_t c : missing) listed += " U+" + std::to_string(static_cast<unsigned>(c));
    EXPECT_TRUE(missing.empty()) << "no glyph for" << listed
                                 << " (rerun tools/dev/make_font_subset.py)";
}
