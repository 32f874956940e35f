/*
 * Puts a plan and its progress into a Korean sentence and into the report's JSON object, which
 * carries that sentence along with the due line and the calendar text.
 */
#include "plan_report.h"

#include <algorithm>
#include <optional>
#include <string>

#include "json_text.h"
#include "plan_calendar.h"
#include "programme_offer.h"

std::string plan_progress_line(const TrainingPlan& plan, const PlanProgress& progress) {
    const int course = plan.sessions();
    // Limits the count to the course plus its boosters, so neither sentence can show a negative
    // number or more than the total. With a course of 12, 13 done means the course is finished and
    // 1 booster taken.
    const int done = std::clamp(progress.sessions_done, 0, course + BOOSTER_COUNT);
    if (done < course) {
        return "훈련 " + std::to_string(course) + "회 중 " + std::to_string(done) +
               "회를 마치셨습니다.";
    }
    return "훈련 " + std::to_string(course) + "회를 모두 마치셨습니다. 복습 훈련 " +
           std::to_string(BOOSTER_COUNT) + "회 중 " + std::to_string(done - course) +
           "회를 마치셨습니다.";
}

std::string plan_report_json(const TrainingPlan& plan, const PlanProgress& progress, PlanDate today,
                             std::chrono::sys_seconds now) {
    if (!plan.running()) return "null";
    std::string due = next_due_line(plan, progress, today);
    // An empty due line is replaced by the closing text, so "due" has words to show.
    if (due.empty()) due = std::string(PROGRAMME_TEXTS::PLAN_DONE);
    const std::optional<std::string> calendar = plan_calendar_text(plan, today, now);
    // A missing calendar becomes a bare null, while "calendarFile" is written either way.
    return "{\"place\":" + json_string(plan_progress_line(plan, progress)) +
           ",\"due\":" + json_string(due) +
           ",\"calendar\":" + (calendar ? json_string(*calendar) : std::string("null")) +
           ",\"calendarFile\":" + json_string(PLAN_CALENDAR_DOWNLOAD) +
           ",\"daysAWeek\":" + std::to_string(plan.days_a_week()) + "}";
}
