// When the plan's sessions fall: the course's days from the day the plan
// was begun, the two booster sessions after it, which session today's is
// and when the next one is due, and the dates said in Korean.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "training_plan.h"

using PlanDate = std::chrono::sys_days;

// "2026-12-20", or the date of a log time stamp ("2026-12-20T10:03:12").
std::optional<PlanDate> plan_date_from_text(std::string_view text);
std::string plan_date_text(PlanDate date);

// The course's days: the first `plan.sessions()` days of the plan's
// weekdays on or after the day it was begun (none while no plan runs).
std::vector<PlanDate> course_dates(const TrainingPlan& plan);

// The booster sessions come about 3 and 12 months after the course ends.
inline constexpr int BOOSTER_COUNT = 2;
inline constexpr int BOOSTER_MONTHS[BOOSTER_COUNT] = {3, 12};
// The booster's day, `months` after the course's last (the month's last day
// where that month is shorter).
PlanDate booster_date(PlanDate course_end, int months);

// What the plan's own records show: how many of its sessions finished a
// level (a session is numbered in order: the course's first, then the
// boosters), and the day the course's last was played.
struct PlanProgress {
    int sessions_done = 0;
    std::optional<PlanDate> course_finished_on;
    // The last day a session of the plan finished a level.
    std::optional<PlanDate> last_played_on;
};

enum class PlanSessionKind { Course, Booster };

// The session the menu offers today, or none (the course is done and the
// next booster is not due yet, or the plan is done).
struct TodaySession {
    PlanSessionKind kind = PlanSessionKind::Course;
    // As the records number it: 1 to sessions() in the course, then
    // sessions() + 1 and + 2 for the boosters.
    int number = 1;
    // The course's length, for "12회 중 5회째".
    int of = 12;
    // 1 or 2 for a booster.
    int booster = 0;
};
std::optional<TodaySession> today_session(const TrainingPlan& plan, const PlanProgress& progress,
                                          PlanDate today);

// When the next session is due after today's (today itself when none was
// played yet today and today is one of the plan's days); none when the plan
// is done.
struct NextSession {
    PlanDate date;
    PlanSessionKind kind = PlanSessionKind::Course;
};
std::optional<NextSession> next_session_due(const TrainingPlan& plan, const PlanProgress& progress,
                                            PlanDate today);

// The plan has had every session of its course and both boosters.
bool plan_done(const TrainingPlan& plan, const PlanProgress& progress);

// "12월 23일 수요일", with the year in front when it is not `today`'s.
std::string korean_date(PlanDate date, PlanDate today);
// "오전 10시", "오후 2시 30분".
std::string korean_time(int time_of_day);
