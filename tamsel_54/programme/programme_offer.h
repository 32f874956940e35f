// What the menu offers of the training plan today, and what a session of
// the plan in progress knows: its number, the level chosen and why, and how
// long it has been played.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "level_rule.h"
#include "plan_schedule.h"
#include "training_plan.h"

namespace PROGRAMME_TEXTS {
inline constexpr std::string_view TODAY = "오늘의 훈련";
inline constexpr std::string_view BEGIN_PLAN = "훈련 시작하기";
inline constexpr std::string_view SESSION_OVER = "오늘의 훈련을 마쳤습니다.";
inline constexpr std::string_view PLAN_DONE = "훈련 계획을 모두 마치셨습니다.";
}  // namespace PROGRAMME_TEXTS

struct ProgrammeOffer {
    // The menu's first button, today's session; none while no plan runs or
    // nothing is due (the course done, the next booster not yet).
    std::optional<TodaySession> today;
    // "오늘의 훈련 (12회 중 5회째)".
    std::string today_label;
    // No plan runs (or the last one is done): the menu's last button begins
    // one.
    bool offer_begin = true;
    // What the menu says under its buttons of the plan: when the next
    // session is due, or that the plan is done; empty while none runs.
    std::string due_line;
};

ProgrammeOffer programme_offer(const TrainingPlan& plan, const PlanProgress& progress,
                               PlanDate today);

// "12회 중 5회째", "복습 훈련 1회째".
std::string session_place(const TodaySession& session);
// "다음 훈련: 12월 23일 수요일 오전 10시"; empty when none is due.
std::string next_due_line(const TrainingPlan& plan, const PlanProgress& progress, PlanDate today);

// A session of the plan in progress.
struct ProgrammeSession {
    TodaySession today;
    // The plan's own key in the records.
    std::string plan_begun;
    // The level being played and why it was chosen.
    LevelChoice choice;
    // Frames played (the study screens, questions and toasts; not while the
    // game stands still), and the session's length in frames: once played,
    // the level in progress is the session's last.
    long long played_frames = 0;
    long long length_frames = 0;
    bool time_up() const { return played_frames >= length_frames; }
    // The bank items asked in this session: none comes twice.
    std::set<int> bank_items_used;
    // The rehearsals mark the right errand from their start (see
    // rehearsal_marked_from_start), and one of this session's was wrong.
    bool marked_from_start = false;
    bool rehearsal_wrong = false;
};
