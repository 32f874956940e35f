// One CSV row per answered question, beside the session log: what was asked,
// whether a promise was due, what the player chose and how long it took.
// It tells apart the two things the game measures, remembering a promise and
// answering the quiz, which the session row counts together.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv_log_file.h"

// How an answer was given.
enum class InputDevice { Key, Mouse, Touch };

std::string_view input_device_name(InputDevice device);

// The answer to one question.
struct TrialAnswer {
    int level = 1;     // 1-based
    int question = 1;  // 1-based within the level
    int questions_in_level = 0;
    bool promise = false;
    std::string errand;    // the promised errand; empty when none was due
    std::string expected;  // the right text: "알림" when a promise was due
    std::string chosen;
    bool correct = false;
    // From the first frame that showed the question to the press; nothing
    // when the question was never shown.
    std::optional<long long> response_ms;
    InputDevice input = InputDevice::Key;
    // The question was read aloud to the player (the page's voice); never on
    // the desktop.
    bool read_aloud = false;
    // In a session of the training plan: the day the plan was begun and the
    // session's number in it (empty and 0 in the plain game).
    std::string plan_begun;
    int plan_session = 0;
    // Why the programme chose this level (level_reason_key); empty in the
    // plain game.
    std::string level_reason;
    // The question bank's item asked; none for the plain game's questions.
    std::optional<int> bank_item;
    // In a stage with the question number hidden: how often the player
    // looked at it while this question was up; none where it is shown.
    std::optional<int> counter_checks;
    // What a promise was tied to (PROMISE_KIND_*); empty when none was due.
    std::string promise_kind;
};

// A promise due at a question's number, or when a question of a topic comes.
inline constexpr std::string_view PROMISE_KIND_NUMBER = "number";
inline constexpr std::string_view PROMISE_KIND_TOPIC = "topic";

// promise_kept, promise_missed, false_alarm ("알림" with nothing due),
// answer_right or answer_wrong.
std::string_view trial_outcome(const TrialAnswer& answer, std::string_view reminder_option);

// The column names, in the order of every row.
const std::vector<std::string>& trial_log_columns();
// How many of the first columns every version wrote; those after them were
// added later and are empty in the rows of an older file.
inline constexpr std::size_t TRIAL_LOG_FIRST_COLUMNS = 13;
// The widths of the rows the versions wrote, oldest first: the first
// columns, then `read_aloud`, then the training programme's four, then the
// stages' two (`counter_checks`, `promise_kind`). A file that lost its
// header may hold rows of any of them.
inline constexpr std::array<std::size_t, 4> TRIAL_LOG_WIDTHS{TRIAL_LOG_FIRST_COLUMNS, 14, 18, 20};
// The words `level_reason` holds. The level rule that writes them
// (level_reason_key) sits above the records, which read them; a test holds
// the two lists to each other.
inline constexpr std::array<std::string_view, 7> LEVEL_REASON_KEYS{
    "first", "caregiver", "up", "same", "down", "top", "bottom"};

// The file name of a game's per-answer log.
std::string trial_log_file_name(const std::string& game_key);

// One row; `session_started_at` is the session row's own `started_at`, the
// key that joins the two logs.
std::string trial_row(const std::string& session_started_at, const std::string& answered_at,
                      const TrialAnswer& answer, std::string_view reminder_option);
