// Not a test: prints the days the program computes for the plan that
// `tamsel_54 --plan-calendar` reads, laid out from the date given when not
// begun, for tests/check_plan_calendar.py to hold the calendar file to.
//   plan_calendar_dates YYYY-MM-DD
#include <cstdio>

#include "plan_calendar_command.h"
#include "plan_schedule.h"

int main(int argc, char* argv[]) {
    const std::optional<PlanDate> begun_if_none =
        argc == 2 ? plan_date_from_text(argv[1]) : std::nullopt;
    if (!begun_if_none) {
        std::fputs("usage: plan_calendar_dates YYYY-MM-DD\n", stderr);
        return 2;
    }
    TrainingPlan plan = plan_from_settings();
    if (!plan.running()) plan.begun = plan_date_text(*begun_if_none);
    std::printf("time_of_day %d\nminutes %d\n", plan.time_of_day, plan.minutes);
    const std::vector<PlanDate> course = course_dates(plan);
    if (course.empty()) return 1;
    for (const PlanDate day : course) std::printf("course %s\n", plan_date_text(day).c_str());
    for (const int months : BOOSTER_MONTHS) {
        std::printf("booster %s\n", plan_date_text(booster_date(course.back(), months)).c_str());
    }
    return 0;
}
