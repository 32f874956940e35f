// What the toast after an answer says, and for how long: the four ways an
// answer can go besides a plain right one, each told in the errand's or the
// answer's own words, and a reading time that grows with the message.
#pragma once

#include <string>
#include <string_view>

#include "answer_outcome.h"
#include "language.h"
#include "levels.h"
#include "toast_kind.h"

// How the option chosen at `trial` turned out.
AnswerOutcome judge_answer(const Trial& trial, std::string_view chosen);

// Right and kept promises are marked as right on both screens.
ToastKind toast_kind_of(AnswerOutcome outcome);

// The toast's text; `errand` is the promised errand (promise cases), the
// trial's answer stands in the quiz slip.
std::string feedback_message(const LanguageManager& lang, AnswerOutcome outcome,
                             std::string_view errand, std::string_view answer);

// A reader needs about this many frames per syllable.
inline constexpr int FEEDBACK_FRAMES_PER_SYLLABLE = 20;

// The syllables a reader reads aloud: Hangul syllables, letters and digits.
int syllable_count(std::string_view utf8);

// The toast's length in frames: the build's own period, or longer for a
// longer text.
int feedback_frames(int base_period, std::string_view text);

// The level-complete screen's promise line.
std::string promise_count_line(const LanguageManager& lang, int promised, int kept);
// What a run played: "3단계부터 18개 단계를 하셨어요" (`first_level` 1-based).
std::string run_levels_line(const LanguageManager& lang, int first_level, int levels);
