// The training plan as the progress report shows it: how far the player has
// come, when the next session is due, and the plan's calendar file to
// download, as one JSON member of the report's data (the desktop's report
// and the page's alike).
#pragma once

#include <chrono>
#include <string>

#include "plan_schedule.h"
#include "training_plan.h"

// The name the report's download gives the calendar file.
inline constexpr std::string_view PLAN_CALENDAR_DOWNLOAD = "솔가람_훈련_일정.ics";

// "12회 중 4회를 마치셨습니다.", with the boosters once the course is done.
std::string plan_progress_line(const TrainingPlan& plan, const PlanProgress& progress);

// {"place": ..., "due": ..., "calendar": ..., "calendarFile": ...,
// "daysAWeek": the sessions the plan asks for a week}, or null
// while no plan runs.
std::string plan_report_json(const TrainingPlan& plan, const PlanProgress& progress, PlanDate today,
                             std::chrono::sys_seconds now);
