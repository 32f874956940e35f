/*
 * Tests how LevelManager deals a level and plays it: the counts, promised slots, study screen and
 * options of every level, then scoring, moving between levels and randomness. Each test calls
 * start_level first, because that call fills the trials and promises and sets the score back to
 * zero. Most tests seed the generator with a fixed number so that a failure can be repeated; the
 * last one relies on default construction instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "constants.h"
#include "levels.h"

namespace {

// Gives the position that check_answer takes as a choice, or -1 when the text is not among the
// options.
int index_of(const Trial& trial, const std::string& text) {
    auto it = std::find(trial.options.begin(), trial.options.end(), text);
    return it == trial.options.end() ? -1 : static_cast<int>(it - trial.options.begin());
}

// Finds the table entry a trial was made from by comparing question texts, which works only while
// no two entries share one. The pointer leads into FILLERS itself, and a prompt that is not in the
// table gives null.
const FillerItem* item_for(const Trial& trial) {
    for (const FillerItem& item : FILLERS) {
        if (item.q == trial.prompt) return &item;
    }
    return nullptr;
}

}  // namespace

TEST(LevelManagerTest, EveryLevelFollowsTheRules) {
    // One manager plays through all the levels, so trials or promises left over from the level
    // before would show up as a wrong count.
    LevelManager manager{std::mt19937_64(7)};
    int trials = 0;
    int promised = 0;
    for (int level = 0; level < TOTAL_LEVELS; ++level) {
        manager.start_level(level);
        const LevelConfig config = get_level_config(level);
        ASSERT_EQ(static_cast<int>(manager.trials.size()), config.total);
        ASSERT_EQ(static_cast<int>(manager.promises.size()), config.reminders);
        ASSERT_EQ(manager.study_screens.size(), 1u);
        const StudyScreen& study = manager.study_screens[0];
        EXPECT_EQ(study.title, "이렇게 약속해 두세요");
        // One line for each promise, then a blank line and the closing sentence. With one promise
        // that makes three lines: 0 is the promise, 1 is blank, 2 closes.
        ASSERT_EQ(static_cast<int>(study.lines.size()), config.reminders + 2);
        EXPECT_EQ(study.lines[static_cast<size_t>(config.reminders)], "");
        EXPECT_EQ(study.lines.back(), "그때가 되면 '알림' 단추를 누르시면 됩니다.");

        int previous_slot = -1;
        std::set<std::string> errands;
        for (size_t i = 0; i < manager.promises.size(); ++i) {
            const auto& [slot, errand] = manager.promises[i];
            // Slots count from zero, so the first two questions of a level are never promised
            // ones. Strictly rising slots also rule out two promises on the same question.
            EXPECT_GE(slot, 2);
            EXPECT_LT(slot, config.total);
            EXPECT_GT(slot, previous_slot);
            previous_slot = slot;
            errands.insert(errand);
            // The player reads numbers that count from one: slot 2 is announced as question 3.
            EXPECT_EQ(study.lines[i], std::to_string(slot + 1) + "번째 문제에서 '" + errand + "'");
        }
        EXPECT_EQ(static_cast<int>(errands.size()), config.reminders);

        std::set<std::string> prompts;
        for (int i = 0; i < config.total; ++i) {
            const Trial& trial = manager.trials[static_cast<size_t>(i)];
            const bool is_slot = std::any_of(manager.promises.begin(), manager.promises.end(),
                                             [&](const auto& p) { return p.first == i; });
            EXPECT_EQ(trial.is_reminder, is_slot);
            prompts.insert(trial.prompt);
            ASSERT_EQ(trial.options.size(), 4u);
            EXPECT_EQ(std::set<std::string>(trial.options.begin(), trial.options.end()).size(), 4u);
            EXPECT_GE(index_of(trial, "알림"), 0);
            EXPECT_GE(index_of(trial, trial.answer), 0);
            const FillerItem* item = item_for(trial);
            ASSERT_NE(item, nullptr);
            int wrong = 0;
            // Each comparison adds 1 when that wrong text is among the options. With '알림' and the
            // right answer, two wrong texts make up the four options.
            for (const auto& w : item->w) wrong += index_of(trial, std::string(w)) >= 0;
            EXPECT_EQ(wrong, 2);
        }
        EXPECT_EQ(static_cast<int>(prompts.size()), config.total);
        trials += config.total;
        promised += config.reminders;
    }
    // Sums over all levels, pinned so that a change to any level's configuration has to be made
    // here too.
    EXPECT_EQ(trials, 170);
    EXPECT_EQ(promised, 37);
}

TEST(LevelManagerTest, CheckAnswerAtPromisedAndOrdinaryTrials) {
    LevelManager manager{std::mt19937_64(11)};
    manager.start_level(0);
    bool saw_promised = false;
    bool saw_ordinary = false;
    do {
        // Fetched anew in each round, because next_trial moves the manager on to another trial.
        const Trial& trial = *manager.get_current_trial();
        const int reminder = index_of(trial, "알림");
        const int answer = index_of(trial, trial.answer);
        const int score = manager.score;
        if (trial.is_reminder) {
            saw_promised = true;
            // The wrong choice comes first on purpose: it must neither score nor move on, so the
            // right choice can still be given to the same trial. At a promised trial even the
            // correct answer to the question counts as wrong.
            EXPECT_FALSE(manager.check_answer(answer));
            EXPECT_EQ(manager.score, score);
            EXPECT_TRUE(manager.check_answer(reminder));
        } else {
            saw_ordinary = true;
            EXPECT_FALSE(manager.check_answer(reminder));
            EXPECT_EQ(manager.score, score);
            EXPECT_TRUE(manager.check_answer(answer));
        }
        EXPECT_EQ(manager.score, score + 1);
    } while (manager.next_trial());
    EXPECT_TRUE(saw_promised);
    EXPECT_TRUE(saw_ordinary);
    const LevelInfo info = manager.get_level_info();
    // The last next_trial returns false but still leaves the question number one past the total, 7
    // of 6. get_current_trial stays on the last trial then, so its pointer can still be used.
    EXPECT_EQ(info.question, 7);
    EXPECT_EQ(info.total_questions, 6);
    EXPECT_EQ(info.score, 6);
    EXPECT_EQ(manager.get_current_trial(), &manager.trials.back());
}

TEST(LevelManagerTest, SlotsOfTheFirstLevelAreUniform) {
    LevelManager manager{std::mt19937_64(3)};
    std::map<int, int> counts;
    const int runs = 8000;
    for (int i = 0; i < runs; ++i) {
        manager.start_level(0);
        ++counts[manager.promises[0].first];
    }
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [slot, count] : counts) {
        EXPECT_GE(slot, 2);
        EXPECT_LE(slot, 5);
        // Four possible slots in 8000 runs give 2000 each, and the margin is 400. Chance alone
        // strays by about 39, so only a real bias in the choice of slot fails this.
        EXPECT_NEAR(count, runs / 4, runs / 20) << "slot " << slot;
    }
}

TEST(LevelManagerTest, LastLevelAndRestart) {
    LevelManager manager{std::mt19937_64(5)};
    manager.start_level(18);
    EXPECT_FALSE(manager.is_last_level());
    manager.next_level();
    EXPECT_EQ(manager.current_level, 19);
    EXPECT_TRUE(manager.is_last_level());
    manager.start_level(19);
    manager.check_answer(0);
    manager.check_answer(1);
    // A copy, not a reference: the next start_level fills the manager's own trials again.
    const auto first = manager.trials;
    manager.start_level(19);
    EXPECT_EQ(manager.score, 0);
    EXPECT_EQ(manager.current_trial_index, 0);
    bool differs = false;
    for (size_t i = 0; i < first.size(); ++i) {
        // The generator runs on from where the first deal left it, so a restart deals anew; one
        // changed prompt or order of options is enough.
        differs |= first[i].prompt != manager.trials[i].prompt ||
                   first[i].options != manager.trials[i].options;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(manager.get_total_levels(), 20);
}

// Without a given generator each manager has to seed itself differently, or every start of the
// game would deal the same levels. Both play the same level, so one index fits both lists.
TEST(LevelManagerTest, FreshGeneratorsDiffer) {
    LevelManager a;
    LevelManager b;
    a.start_level(19);
    b.start_level(19);
    bool differs = false;
    for (size_t i = 0; i < a.trials.size(); ++i)
        differs |= a.trials[i].options != b.trials[i].options;
    EXPECT_TRUE(differs);
}
