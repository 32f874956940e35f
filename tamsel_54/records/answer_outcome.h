// The ways an answer can turn out, judged in one place: the toast, the
// per-answer log, the logs' readers and (through page_facts) the report's
// script all take an outcome's name and its kind from the table below, so
// none of them works it out again from a row's fields.
#pragma once

#include <array>
#include <string_view>

#include "toast_kind.h"

enum class AnswerOutcome {
    Right,          // a quiz question answered rightly
    PromiseKept,    // "알림" at a promised question
    PromiseMissed,  // an answer where "알림" was due
    FalseAlarm,     // "알림" at an ordinary question
    QuizSlip,       // a wrong answer to an ordinary question
};

// What each outcome is: its name in the answers log, whether a promise was
// due, whether the press was right, and how its toast is marked.
struct AnswerOutcomeKind {
    AnswerOutcome outcome;
    std::string_view log_name;
    bool promise;
    bool correct;
    ToastKind toast;
};

inline constexpr std::array<AnswerOutcomeKind, 5> ANSWER_OUTCOMES = {{
    {AnswerOutcome::PromiseKept, "promise_kept", true, true, ToastKind::Right},
    {AnswerOutcome::PromiseMissed, "promise_missed", true, false, ToastKind::Wrong},
    {AnswerOutcome::FalseAlarm, "false_alarm", false, false, ToastKind::Wrong},
    {AnswerOutcome::Right, "answer_right", false, true, ToastKind::Right},
    {AnswerOutcome::QuizSlip, "answer_wrong", false, false, ToastKind::Wrong},
}};

// The one judgement: a promise is kept or missed by whether the press was
// right; otherwise "알림" is a false alarm, and any other press is right or
// a slip.
constexpr AnswerOutcome judge_outcome(bool promise_due, bool pressed_alarm, bool right) {
    if (promise_due) return right ? AnswerOutcome::PromiseKept : AnswerOutcome::PromiseMissed;
    if (pressed_alarm) return AnswerOutcome::FalseAlarm;
    return right ? AnswerOutcome::Right : AnswerOutcome::QuizSlip;
}

constexpr const AnswerOutcomeKind& outcome_kind(AnswerOutcome outcome) {
    for (const AnswerOutcomeKind& kind : ANSWER_OUTCOMES) {
        if (kind.outcome == outcome) return kind;
    }
    return ANSWER_OUTCOMES.back();
}

// The outcome a log names; nullptr for a name no version writes.
constexpr const AnswerOutcomeKind* outcome_named(std::string_view log_name) {
    for (const AnswerOutcomeKind& kind : ANSWER_OUTCOMES) {
        if (kind.log_name == log_name) return &kind;
    }
    return nullptr;
}
