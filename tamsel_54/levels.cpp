/*
 * Builds a level out of random draws and keeps its score. The shorter start_level forms pass on to
 * the full one, which replaces the promises, the study screen and the trials together. After that
 * the caller alternates check_answer, which scores the current trial, and next_trial, which moves
 * on. The draws share rng_, so adding, removing or reordering one changes what a given seed
 * produces. next_level only raises the level number; start_level has to follow it to build the
 * trials.
 */
#include "levels.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "constants.h"

std::mt19937_64 make_seeded_generator() {
    std::random_device device;
    // The clock is mixed in because the standard allows random_device to be deterministic.
    // seed_seq keeps the low 32 bits of each value, which for the clock are the fast-changing
    // ones.
    std::seed_seq seed{static_cast<std::uint64_t>(device()), static_cast<std::uint64_t>(device()),
                       static_cast<std::uint64_t>(
                           std::chrono::high_resolution_clock::now().time_since_epoch().count())};
    return std::mt19937_64(seed);
}

LevelManager::LevelManager() : rng_(make_seeded_generator()) {}

// A generator with a fixed seed makes the levels repeatable, though only with the same standard
// library, as the distributions differ between them.
LevelManager::LevelManager(std::mt19937_64 generator) : rng_(std::move(generator)) {}

// A Fisher-Yates shuffle stopped after `count` steps. `n` must not be negative; asking for more
// than `n` gives all `n` indices.
std::vector<int> LevelManager::sample_indices(int n, int count) {
    std::vector<int> pool(static_cast<size_t>(n));
    std::iota(pool.begin(), pool.end(), 0);
    std::vector<int> drawn;
    for (int i = 0; i < count && i < n; ++i) {
        // Picks only from position i on, so nothing drawn comes up again: with 0 1 2 3 4 and a
        // first pick of 3, the pool becomes 3 1 2 0 4 and the next pick is among 1 2 0 4.
        std::uniform_int_distribution<int> pick(i, n - 1);
        std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(pick(rng_))]);
        drawn.push_back(pool[static_cast<size_t>(i)]);
    }
    return drawn;
}

void LevelManager::shuffle(std::vector<std::string>& items) {
    // Stopping at 1 keeps `i - 1` from wrapping on an empty list, and a single item uses up no
    // draw.
    for (size_t i = items.size(); i > 1; --i) {
        std::uniform_int_distribution<size_t> pick(0, i - 1);
        std::swap(items[i - 1], items[pick(rng_)]);
    }
}

void LevelManager::start_level(int level_index) {
    start_level(level_index, {});
}

void LevelManager::start_level(int level_index, const std::vector<QuizQuestion>& questions) {
    start_level(level_index, questions, {}, std::nullopt);
}

// start_level reads one errand per promise from the result, so ERRANDS must hold at least `count`
// different entries for the case where the player has none.
std::vector<std::string> LevelManager::draw_errands(int count,
                                                    const std::vector<std::string>& own_errands) {
    std::vector<std::string> errands;
    // The player's own come first, so that a level with as many promises as
    // there are own errands uses them all; a built-in one only fills up.
    for (int i : sample_indices(static_cast<int>(own_errands.size()), count)) {
        errands.push_back(own_errands[static_cast<size_t>(i)]);
    }
    const int rest = count - static_cast<int>(errands.size());
    if (rest > 0) {
        std::vector<std::string_view> built_in;
        for (std::string_view errand : ERRANDS) {
            // A built-in errand with the same text as a drawn own one is left out, or the player
            // could be given the same promise twice.
            if (std::find(errands.begin(), errands.end(), errand) == errands.end()) {
                built_in.push_back(errand);
            }
        }
        for (int i : sample_indices(static_cast<int>(built_in.size()), rest)) {
            errands.emplace_back(built_in[static_cast<size_t>(i)]);
        }
    }
    // An own errand is not always the first promise.
    if (!own_errands.empty()) shuffle(errands);
    return errands;
}

// The level's configuration must leave room for its promises: `reminders` may be at most `total` -
// 2, since the slots are distinct and are read by index below.
void LevelManager::start_level(int level_index, const std::vector<QuizQuestion>& questions,
                               const std::vector<std::string>& own_errands,
                               const std::optional<QuizQuestion>& cue) {
    current_level = level_index;
    cue_slot.reset();
    current_trial_index = 0;
    score = 0;

    const LevelConfig config = get_level_config(level_index);
    const int n = config.total;
    const int r = config.reminders;

    // Slots 2..n-1: the first two trials never carry a promise.
    std::vector<int> slots = sample_indices(n - 2, r);
    // With 8 questions the draw covers 0 to 5, which becomes slots 2 to 7.
    for (int& slot : slots) slot += 2;
    // In slot order the study screen lists the promises as they will come due.
    std::sort(slots.begin(), slots.end());

    const std::vector<std::string> errands = draw_errands(r, own_errands);

    promises.clear();
    for (int i = 0; i < r; ++i) {
        promises.emplace_back(slots[static_cast<size_t>(i)], errands[static_cast<size_t>(i)]);
    }

    StudyScreen study{STUDY_TITLE, {}};
    for (const auto& [slot, errand] : promises) {
        // Slots count from 0 but the player counts from 1, so slot 4 is shown as question 5.
        study.lines.push_back(std::to_string(slot + 1) + "번째 문제에서 '" + errand + "'");
    }
    study.lines.emplace_back("");
    study.lines.emplace_back(STUDY_CLOSING_LINE);
    study_screens = {study};

    trials.clear();
    if (cue && r > 0) {
        // Drawn only when there is a cue, so a level without one uses the same sequence of draws
        // as before.
        cue_slot = slots[static_cast<size_t>(sample_indices(r, 1).front())];
    }
    if (!questions.empty()) {
        size_t next_question = 0;
        for (int i = 0; i < n; ++i) {
            // An empty cue_slot never equals i, so `cue` is read only when it is set. The cue does
            // not use up a question: with three questions and the cue at slot 2, the order is 0,
            // 1, cue, 2, 0.
            const QuizQuestion& item =
                cue_slot == i ? *cue : questions[next_question++ % questions.size()];
            std::vector<std::string> options;
            // Two places are kept for the right answer and REMINDER_OPTION; a question with few
            // wrong candidates simply shows fewer options.
            const int wrong_count = std::min(OPTION_COUNT - 2, static_cast<int>(item.wrong.size()));
            for (int w : sample_indices(static_cast<int>(item.wrong.size()), wrong_count)) {
                options.push_back(item.wrong[static_cast<size_t>(w)]);
            }
            options.push_back(item.answer);
            options.emplace_back(REMINDER_OPTION);
            shuffle(options);
            const bool promised = std::find(slots.begin(), slots.end(), i) != slots.end();
            trials.push_back(
                Trial{item.prompt, item.answer, std::move(options), promised, item.bank_item});
        }
        return;
    }

    const int filler_count = std::min(n, static_cast<int>(FILLERS.size()));
    const std::vector<int> items = sample_indices(static_cast<int>(FILLERS.size()), filler_count);

    for (int i = 0; i < n; ++i) {
        // A level longer than FILLERS starts again from the first drawn item, so none repeats
        // before all have been asked.
        const FillerItem& item =
            FILLERS[static_cast<size_t>(items[static_cast<size_t>(i % filler_count)])];
        const int wrong_count = std::min(OPTION_COUNT - 2, 3);
        std::vector<std::string> options;
        for (int w : sample_indices(3, wrong_count))
            options.emplace_back(item.w[static_cast<size_t>(w)]);
        options.emplace_back(item.a);
        options.emplace_back(REMINDER_OPTION);
        shuffle(options);
        const bool promised = std::find(slots.begin(), slots.end(), i) != slots.end();
        trials.push_back(
            Trial{std::string(item.q), std::string(item.a), std::move(options), promised});
    }
}

// The pointer goes into `trials`, so it must not be kept across a start_level.
const Trial* LevelManager::get_current_trial() const {
    if (trials.empty()) return nullptr;
    // After the last trial the index stays one past the end; the last trial
    // remains the current one.
    const size_t index =
        std::min(static_cast<size_t>(std::max(current_trial_index, 0)), trials.size() - 1);
    return &trials[index];
}

// On a promised trial only REMINDER_OPTION counts, and the quiz answer itself is wrong. The trial
// is not advanced, so a second call with the right option would score again: call it once per
// trial.
bool LevelManager::check_answer(int option_index) {
    const Trial* trial = get_current_trial();
    if (trial == nullptr || option_index < 0 ||
        option_index >= static_cast<int>(trial->options.size())) {
        return false;
    }
    const std::string& chosen = trial->options[static_cast<size_t>(option_index)];
    const bool right = trial->is_reminder ? chosen == REMINDER_OPTION : chosen == trial->answer;
    if (right) ++score;
    return right;
}

// False means the level is over; the index then equals the number of trials.
bool LevelManager::next_trial() {
    ++current_trial_index;
    return current_trial_index < static_cast<int>(trials.size());
}

LevelInfo LevelManager::get_level_info() const {
    return {current_level + 1, current_trial_index + 1, static_cast<int>(trials.size()), score};
}

bool LevelManager::is_last_level() const {
    return current_level >= TOTAL_LEVELS - 1;
}

int LevelManager::get_total_levels() const {
    return TOTAL_LEVELS;
}
