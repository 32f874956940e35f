// The training programme's question bank: enough items in every topic and
// every difficulty, each a fair question (one right answer, wrong
// candidates all different, never the reminder's word), and every text
// fitting where the game shows it, on the smallest desktop frame and upright.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "question_bank.h"
#include "render_cache.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

}  // namespace

TEST(QuestionBank, EveryItemIsAFairQuestion) {
    const auto bank = question_bank();
    EXPECT_GE(bank.size(), 300u);
    std::set<std::string> questions;
    for (const BankItem& item : bank) {
        const std::string q(item.question);
        EXPECT_FALSE(item.question.empty());
        EXPECT_FALSE(item.answer.empty()) << q;
        EXPECT_TRUE(questions.insert(trimmed(item.question)).second) << "twice: " << q;
        EXPECT_GE(item.difficulty, 1) << q;
        EXPECT_LE(item.difficulty, 3) << q;
        EXPECT_GE(item.wrong.size(), 5u) << q;
        std::set<std::string_view> options{item.answer};
        for (std::string_view wrong : item.wrong) {
            EXPECT_FALSE(wrong.empty()) << q;
            EXPECT_TRUE(options.insert(wrong).second) << q << ": '" << wrong << "' repeats";
        }
        for (std::string_view text : options) {
            EXPECT_EQ(text.find(REMINDER_OPTION), std::string_view::npos) << q;
        }
        EXPECT_EQ(item.question.find(REMINDER_OPTION), std::string_view::npos) << q;
    }
}

// The programme draws by topic and by difficulty, so none may run dry.
TEST(QuestionBank, EveryTopicAndEveryDifficultyIsWellStocked) {
    std::map<QuizTopic, int> per_topic;
    std::map<int, int> per_difficulty;
    for (const BankItem& item : question_bank()) {
        ++per_topic[item.topic];
        ++per_difficulty[item.difficulty];
    }
    std::set<std::string_view> names;
    for (const QuizTopic topic : QUIZ_TOPICS) {
        EXPECT_GE(per_topic[topic], 25) << topic_name(topic);
        EXPECT_FALSE(topic_name(topic).empty());
        EXPECT_TRUE(names.insert(topic_name(topic)).second) << topic_name(topic);
    }
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        EXPECT_GE(per_difficulty[difficulty], 60) << "difficulty " << difficulty;
    }
    std::printf("bank: %zu items;", question_bank().size());
    for (const QuizTopic topic : QUIZ_TOPICS) {
        std::printf(" %s %d", std::string(topic_name(topic)).c_str(), per_topic[topic]);
    }
    std::printf("; difficulty 1/2/3: %d/%d/%d\n", per_difficulty[1], per_difficulty[2],
                per_difficulty[3]);
}

// A question is wrapped into the prompt's box and must keep to its rows; an
// option is one line on its button, inside the button's padding. Checked on
// the smallest desktop frame and on the upright canvas, the two narrowest.
TEST(QuestionBank, EveryTextFitsWhereTheGameShowsIt) {
    constexpr int OPTION_PADDING_X = 14;  // the option buttons' text style
    for (const bool upright : {false, true}) {
        const fs::path dir = make_temp_dir("bank-fit");
        auto game = make_test_game(dir, {ScreenSize{1100, 740}});
        if (upright) game->_apply_screen_layout(portrait_layout());
        game->_layout(4);
        const std::string where = upright ? "upright" : "1100 x 740";
        ASSERT_TRUE(game->prompt_rect) << where;
        ASSERT_FALSE(game->option_rects.empty()) << where;
        const Rect prompt = *game->prompt_rect;
        int option_width = game->option_rects[0].width;
        for (const Rect& r : game->option_rects) option_width = std::min(option_width, r.width);
        TTF_Font* font = game->ui_renderer->font_medium.get();
        const int rows = prompt.height / TTF_FontLineSkip(font);
        int widest_option = 0;
        size_t most_rows = 0;
        for (const BankItem& item : question_bank()) {
            const auto& lines = wrapped_lines(item.question, font, prompt.width);
            most_rows = std::max(most_rows, lines.size());
            EXPECT_LE(static_cast<int>(lines.size()), rows) << where << ": " << item.question;
            for (const std::string& line : lines) {
                int w = 0, h = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &w, &h), 0);
                EXPECT_LE(w, prompt.width) << where << ": " << item.question;
            }
            std::vector<std::string_view> options{item.answer};
            options.insert(options.end(), item.wrong.begin(), item.wrong.end());
            for (std::string_view option : options) {
                const std::string label(option);
                int w = 0, h = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, label.c_str(), &w, &h), 0);
                widest_option = std::max(widest_option, w);
                EXPECT_LE(w + 2 * OPTION_PADDING_X, option_width)
                    << where << ": '" << label << "' for " << item.question;
            }
        }
        std::printf("%s: widest option %d of %d px, questions in up to %zu of %d rows\n",
                    where.c_str(), widest_option, option_width - 2 * OPTION_PADDING_X, most_rows,
                    rows);
        game.reset();
        apply_screen_layout(landscape_layout(FULL_SCREEN_SIZE));
        fs::remove_all(dir);
    }
}
