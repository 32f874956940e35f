// Level generation and scoring: promises, study screen, quiz trials.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct StudyScreen {
    std::string title;
    std::vector<std::string> lines;
};

struct Trial {
    std::string prompt;
    std::string answer;
    std::vector<std::string> options;
    bool is_reminder = false;
    // The programme's bank item the question came from; none for the plain
    // game's own questions.
    std::optional<int> bank_item = std::nullopt;
};

// A question from beyond the plain game's twelve (the programme's bank):
// its right answer and the wrong candidates a question's options are drawn
// from.
struct QuizQuestion {
    std::string prompt;
    std::string answer;
    std::vector<std::string> wrong;
    int bank_item = 0;
};

struct LevelInfo {
    int level;
    int question;
    int total_questions;
    int score;
};

inline constexpr const char* REMINDER_OPTION = "알림";
inline constexpr const char* STUDY_TITLE = "이렇게 약속해 두세요";
inline constexpr const char* STUDY_CLOSING_LINE = "그때가 되면 '알림' 단추를 누르시면 됩니다.";

// One generator for the whole run, seeded afresh from the system at start.
std::mt19937_64 make_seeded_generator();

class LevelManager {
  public:
    LevelManager();
    explicit LevelManager(std::mt19937_64 generator);

    void start_level(int level_index);
    // The same level with `questions` asked in their order, as many as the
    // level asks (the programme's; the promises are drawn as ever).
    void start_level(int level_index, const std::vector<QuizQuestion>& questions);
    // The same, the promises' errands drawn from `own_errands` (the
    // player's own) while any are left, then from ERRANDS; with none, drawn
    // exactly as above. With a `cue`, one of the promises, drawn, falls on
    // that question instead: the promise tied to what the question is about
    // (`cue_slot`).
    void start_level(int level_index, const std::vector<QuizQuestion>& questions,
                     const std::vector<std::string>& own_errands,
                     const std::optional<QuizQuestion>& cue = std::nullopt);
    // The run's one generator, for what is drawn beside the levels.
    std::mt19937_64& generator() { return rng_; }
    const Trial* get_current_trial() const;
    bool check_answer(int option_index);
    bool next_trial();
    LevelInfo get_level_info() const;
    bool is_last_level() const;
    void next_level() { ++current_level; }
    int get_total_levels() const;

    int current_level = 0;
    int current_trial_index = 0;
    int score = 0;
    std::vector<Trial> trials;
    std::vector<StudyScreen> study_screens;
    std::vector<std::pair<int, std::string>> promises;
    // The question (0-based) of the promise tied to the cue's topic; none
    // when every promise is tied to its question's number.
    std::optional<int> cue_slot;

  private:
    // Uniform draw of `count` distinct indices from [0, n), in draw order.
    std::vector<int> sample_indices(int n, int count);
    // The level's `count` errands, in the promises' order.
    std::vector<std::string> draw_errands(int count, const std::vector<std::string>& own_errands);
    // Uniform Fisher-Yates shuffle.
    void shuffle(std::vector<std::string>& items);

    std::mt19937_64 rng_;
};
