/*
 * Turns the pressed option into an outcome, and the outcome into what the player gets: a toast
 * kind, a message and the time to read it. The messages come from the language catalogue with
 * their named blanks filled in here, and the reading time grows with the syllables of the finished
 * text. Nothing is kept between calls.
 */
#include "answer_feedback.h"

#include <algorithm>

#include "utf8.h"

namespace {

// The catalogue's texts name their blanks in braces: "{errand}".
std::string fill(std::string text, std::string_view blank, std::string_view value) {
    std::string marker(1, '{');
    marker.append(blank);
    marker.push_back('}');
    // The search goes on after the inserted value, so a value that itself contains the marker is
    // not filled again and cannot loop forever.
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

}  // namespace

AnswerOutcome judge_answer(const Trial& trial, std::string_view chosen) {
    const bool alarm = chosen == REMINDER_OPTION;
    // At a promised question the press is right exactly when it is "알림".
    return judge_outcome(trial.is_reminder, alarm,
                         trial.is_reminder ? alarm : chosen == trial.answer);
}

ToastKind toast_kind_of(AnswerOutcome outcome) {
    return outcome_kind(outcome).toast;
}

std::string feedback_message(const LanguageManager& lang, AnswerOutcome outcome,
                             std::string_view errand, std::string_view answer) {
    switch (outcome) {
        case AnswerOutcome::Right:
            return lang.get_text("correct");
        case AnswerOutcome::PromiseKept:
            return fill(lang.get_text("promise_kept"), "errand", errand);
        case AnswerOutcome::PromiseMissed:
            return fill(lang.get_text("promise_missed"), "errand", errand);
        case AnswerOutcome::FalseAlarm:
            return lang.get_text("false_alarm");
        // Leaves the switch for the return below it, so every path gives a text.
        case AnswerOutcome::QuizSlip:
            break;
    }
    return fill(lang.get_text("quiz_slip"), "answer", answer);
}

int syllable_count(std::string_view utf8) {
    int count = 0;
    // The loop has no step of its own: decode_utf8 moves `i` past each character.
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = decode_utf8(utf8, i);
        // The range of whole Hangul syllables; spaces, punctuation and single jamo count nothing.
        // "사과 2개!" gives 4.
        const bool hangul = c >= 0xAC00 && c <= 0xD7A3;
        const bool ascii_word =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (hangul || ascii_word) ++count;
    }
    return count;
}

int feedback_frames(int base_period, std::string_view text) {
    // Short texts keep the base period; only a longer one extends it.
    return std::max(base_period, FEEDBACK_FRAMES_PER_SYLLABLE * syllable_count(text));
}

std::string promise_count_line(const LanguageManager& lang, int promised, int kept) {
    return fill(fill(lang.get_text("promise_count"), "promised", std::to_string(promised)), "kept",
                std::to_string(kept));
}

std::string run_levels_line(const LanguageManager& lang, int first_level, int levels) {
    return fill(fill(lang.get_text("run_levels"), "first", std::to_string(first_level)), "count",
                std::to_string(levels));
}
