// The player's own errands: what the settings take and why they refuse the
// rest, and that the longest errand taken, in the widest characters the
// game's face has, fits everywhere an errand is drawn.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "answer_feedback.h"
#include "intentions.h"
#include "own_errands.h"
#include "question_bank.h"
#include "render_cache.h"
#include "screen_layout.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::optional<ErrandRefusal> refusal_named(const std::string& name) {
    const std::pair<const char*, ErrandRefusal> names[] = {
        {"empty", ErrandRefusal::Empty},         {"tooLong", ErrandRefusal::TooLong},
        {"duplicate", ErrandRefusal::Duplicate}, {"reminder", ErrandRefusal::Reminder},
        {"character", ErrandRefusal::Character}, {"full", ErrandRefusal::Full}};
    for (const auto& [key, refusal] : names) {
        if (name == key) return refusal;
    }
    EXPECT_EQ(name, "") << "no such refusal";
    return std::nullopt;
}

// The table the page's check runs too, so that both refuse alike.
TEST(OwnErrands, EachIsCheckedForLengthAndFitAndSaysWhyNot) {
    std::ifstream file(std::string(TAMSEL_TEST_FIXTURES) + "/own_errands.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    ASSERT_GE(table["cases"].size(), 20u);
    for (const nlohmann::json& c : table["cases"]) {
        const std::string what = c["what"];
        const auto own =
            table["lists"][c["own"].get<std::string>()].get<std::vector<std::string>>();
        const ErrandCheck check = check_own_errand(c["entered"].get<std::string>(), own);
        const std::optional<ErrandRefusal> refusal = refusal_named(c["refusal"]);
        EXPECT_EQ(check.refusal, refusal) << what;
        if (refusal) {
            EXPECT_FALSE(errand_refusal_text(*refusal).empty()) << what;
        } else {
            EXPECT_EQ(check.errand, c["kept"].get<std::string>()) << what;
        }
    }
    // Bytes that are not UTF-8, which the page's text cannot hold.
    EXPECT_EQ(check_own_errand("약\xff챙기기", {}).refusal, ErrandRefusal::Character);

    // A list read back keeps what the screen would have taken, in order.
    const auto full = table["lists"]["twelve"].get<std::vector<std::string>>();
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

// Stage 22's promise tied to a topic, said with every topic's name and the
// longest own errand: the study screen's line of the moment keeps to its
// rows, and the rehearsal's question and its pairing after a slip keep to
// their boxes, at the smallest desktop frame and upright.
TEST(OwnErrands, APromiseTiedToAnyTopicFitsWithTheLongestErrand) {
    for (const bool upright : {false, true}) {
        const fs::path dir = make_temp_dir("topic-fit");
        auto game = make_test_game(dir, {ScreenSize{1100, 740}});
        if (upright) game->_apply_screen_layout(portrait_layout());
        const std::string where = upright ? "upright" : "1100 x 740";
        TTF_Font* medium = game->ui_renderer->font_medium.get();
        const std::string widest = widest_character(medium);
        const std::string three = repeated(widest, 3);
        const std::string longest = three + " " + three + " " + widest + "약";
        game->flow.player_settings.plan.own_errands = {longest};
        start_plan_level(*game, EVENT_PROMISE_STAGE, 9);
        ASSERT_TRUE(game->level_manager.cue_slot) << where;

        // Where the study screen puts the moment of the topic's promise.
        FrameCommands frame;
        game->_describe_frame(frame);
        const auto moment = std::find_if(frame.begin(), frame.end(), [](const DrawCommand& c) {
            const auto* text = std::get_if<cmd::Text>(&c);
            return text != nullptr && text->text.find("에 관한 문제가 나오면") != std::string::npos;
        });
        ASSERT_NE(moment, frame.end()) << where;
        const cmd::Text& line = std::get<cmd::Text>(*moment);
        TTF_Font* study = game->study_line_font(line.style.size);
        for (const QuizTopic topic : QUIZ_TOPICS) {
            const PromiseCue cue{1, std::string(topic_name(topic))};
            const std::string said = intention_lines(cue, longest).first;
            EXPECT_LE(static_cast<int>(wrapped_lines(said, study, line.rect.width).size()),
                      screen_layout().study_text_rows)
                << where << ": " << said;
        }

        // The rehearsal's boxes: the question, and after a slip the pairing.
        while (game->flow.level_study_active()) {
            for (int i = game->flow.study_guard_frames; i >= 0; --i) game->flow.tick();
            game->flow.handle(Intent{Intent::Confirm});
        }
        while (game->flow.rehearsal && game->flow.rehearsal->promise().topic.empty()) {
            rehearse_right(*game);
        }
        ASSERT_TRUE(game->flow.rehearsal) << where;
        const auto box_of = [&](const std::string& starting) {
            frame.clear();
            game->_describe_frame(frame);
            for (const DrawCommand& c : frame) {
                const auto* text = std::get_if<cmd::Text>(&c);
                if (text != nullptr && text->text.starts_with(starting)) return text->rect;
            }
            return Rect{};
        };
        const auto expect_fits = [&](const std::string& text, const Rect& box) {
            const int rows = static_cast<int>(wrapped_lines(text, medium, box.width).size());
            EXPECT_LE(rows * TTF_FontLineSkip(medium), box.height) << where << ": " << text;
        };
        const std::string topic = game->flow.rehearsal->promise().topic;
        const Rect question = box_of(topic);
        ASSERT_GT(question.width, 0) << where;
        for (const QuizTopic t : QUIZ_TOPICS) {
            expect_fits(rehearsal_question(PromiseCue{1, std::string(topic_name(t))}), question);
        }
        const RehearsalPromise& asked = game->flow.rehearsal->promise();
        const std::string wrong =
            *std::find_if(asked.options.begin(), asked.options.end(),
                          [&](const std::string& o) { return o != asked.errand; });
        choose_errand(*game, wrong);
        while (game->flow.rehearsal->counting()) game->flow.tick();
        const Rect pairing = box_of(topic);
        ASSERT_GT(pairing.width, 0) << where;
        for (const QuizTopic t : QUIZ_TOPICS) {
            const std::string said =
                rehearsal_pairing(PromiseCue{1, std::string(topic_name(t))}, longest);
            expect_fits(said, pairing);
        }
        // After the third slip the same words stand in the same box, and
        // not in a toast's one line.
        for (int slip = 2; slip <= REHEARSAL_TRIES; ++slip) choose_errand(*game, wrong);
        ASSERT_FALSE(game->flow.rehearsal->message().empty()) << where;
        const Rect last = box_of(topic);
        EXPECT_EQ(last, pairing) << where;
        frame.clear();
        game->_describe_frame(frame);
        EXPECT_FALSE(std::any_of(frame.begin(), frame.end(), [](const DrawCommand& c) {
            return std::holds_alternative<cmd::Toast>(c);
        })) << where;
        game.reset();
        apply_screen_layout(landscape_layout(FULL_SCREEN_SIZE));
        fs::remove_all(dir);
    }
}

}  // namespace
