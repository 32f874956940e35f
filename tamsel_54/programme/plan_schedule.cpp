/*
 * Works out a plan's days and what is due on a given day, from the plan, its progress and the
 * `today` passed in; the clock isn't read. course_dates() walks the calendar from the start and
 * booster_date() counts months from the course's end. today_session() and next_session_due()
 * choose by the number of sessions done: below sessions() the course goes on, then the boosters
 * follow until plan_done().
 */
#include "plan_schedule.h"

#include <algorithm>

namespace {

using namespace std::chrono;

// Sunday first, to be indexed by weekday::c_encoding(); the plan's days need plan_day_index()
// instead.
constexpr std::string_view KOREAN_WEEKDAYS[7] = {"일요일", "월요일", "화요일", "수요일",
                                                 "목요일", "금요일", "토요일"};

// Monday first, as the plan's days are kept.
size_t plan_day_index(PlanDate date) {
    const unsigned sunday_first = weekday{date}.c_encoding();
    // Shifts the start of the week: Sunday goes from 0 to 6, Monday from 1 to 0.
    return (sunday_first + 6) % 7;
}

constexpr unsigned pow10(size_t exponent) {
    unsigned value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

}  // namespace

std::optional<PlanDate> plan_date_from_text(std::string_view text) {
    if (text.size() > 10 && text[10] == 'T') text = text.substr(0, 10);
    // Has to come before number(), which subtracts '0' from each character without a check.
    if (!is_plan_date(text)) return std::nullopt;
    auto number = [&](size_t at, size_t length) {
        unsigned value = 0;
        for (size_t i = at; i < at + length; ++i) value = value * 10 + unsigned(text[i] - '0');
        return value;
    };
    return sys_days{year{static_cast<int>(number(0, 4))} / month{number(5, 2)} / day{number(8, 2)}};
}

std::string plan_date_text(PlanDate date) {
    const year_month_day ymd{date};
    const unsigned y = static_cast<unsigned>(static_cast<int>(ymd.year()));
    const unsigned m = static_cast<unsigned>(ymd.month());
    const unsigned d = static_cast<unsigned>(ymd.day());
    std::string text(10, '-');
    for (size_t i = 0; i < 4; ++i) text[3 - i] = static_cast<char>('0' + (y / pow10(i)) % 10);
    text[5] = static_cast<char>('0' + m / 10);
    text[6] = static_cast<char>('0' + m % 10);
    text[8] = static_cast<char>('0' + d / 10);
    text[9] = static_cast<char>('0' + d % 10);
    return text;
}

std::vector<PlanDate> course_dates(const TrainingPlan& plan) {
    std::vector<PlanDate> dates;
    const std::optional<PlanDate> begun = plan_date_from_text(plan.begun);
    // With no weekday chosen the loop below would gather no date and never end.
    if (!begun || plan.days_a_week() == 0) return dates;
    // The start day itself counts if its weekday is chosen. Begun on Tuesday, 22 December 2026,
    // with Monday and Wednesday chosen, the dates are the 23rd, the 28th, the 30th and so on.
    for (PlanDate day = *begun; static_cast<int>(dates.size()) < plan.sessions(); day += days{1}) {
        if (plan.days[plan_day_index(day)]) dates.push_back(day);
    }
    return dates;
}

PlanDate booster_date(PlanDate course_end, int months) {
    const year_month_day end{course_end};
    // Adding months keeps the day number, which may not exist: 30 November 2026 plus 3 months is
    // 30 February 2027, and becomes 28 February.
    year_month_day later = end + std::chrono::months{months};
    if (!later.ok()) later = later.year() / later.month() / last;
    return sys_days{later};
}

namespace {

// The first booster not yet played (1 or 2), or 0 when both were.
int next_booster(const TrainingPlan& plan, const PlanProgress& progress) {
    const int after_course = progress.sessions_done - plan.sessions();
    // For a course of 12, 12 done gives 1, 13 gives 2 and 14 gives 0. The lower bound keeps the
    // answer at 1 while the course still runs.
    return after_course < BOOSTER_COUNT ? std::max(after_course, 0) + 1 : 0;
}

// The day the course ended, for the boosters: the day its last session was
// played, else (a record lost) the last day it was planned for.
std::optional<PlanDate> course_end(const TrainingPlan& plan, const PlanProgress& progress) {
    if (progress.course_finished_on) return progress.course_finished_on;
    const std::vector<PlanDate> dates = course_dates(plan);
    if (dates.empty()) return std::nullopt;
    return dates.back();
}

}  // namespace

bool plan_done(const TrainingPlan& plan, const PlanProgress& progress) {
    return plan.running() && progress.sessions_done >= plan.sessions() + BOOSTER_COUNT;
}

std::optional<TodaySession> today_session(const TrainingPlan& plan, const PlanProgress& progress,
                                          PlanDate today) {
    if (!plan.running() || plan.sessions() == 0 || plan_done(plan, progress)) return std::nullopt;
    TodaySession session;
    session.of = plan.sessions();
    // A course session is offered on whatever day the player comes: neither the weekday nor a
    // session already played today is looked at.
    if (progress.sessions_done < plan.sessions()) {
        session.number = progress.sessions_done + 1;
        return session;
    }
    const int booster = next_booster(plan, progress);
    const std::optional<PlanDate> end = course_end(plan, progress);
    if (booster == 0 || !end || today < booster_date(*end, BOOSTER_MONTHS[booster - 1])) {
        return std::nullopt;
    }
    session.kind = PlanSessionKind::Booster;
    session.booster = booster;
    session.number = plan.sessions() + booster;
    return session;
}

std::optional<NextSession> next_session_due(const TrainingPlan& plan, const PlanProgress& progress,
                                            PlanDate today) {
    // The weekday test keeps the search loop below from running forever, and plan_done() keeps the
    // booster index in range, since next_booster() is 0 once both are played.
    if (!plan.running() || plan.days_a_week() == 0 || plan_done(plan, progress)) {
        return std::nullopt;
    }
    const bool played_today = progress.last_played_on == today;
    if (progress.sessions_done < plan.sessions()) {
        PlanDate day = played_today ? today + days{1} : today;
        while (!plan.days[plan_day_index(day)]) day += days{1};
        return NextSession{day, PlanSessionKind::Course};
    }
    const std::optional<PlanDate> end = course_end(plan, progress);
    if (!end) return std::nullopt;
    PlanDate due = booster_date(*end, BOOSTER_MONTHS[next_booster(plan, progress) - 1]);
    // An overdue booster is due at once: today, or tomorrow when a session was already played
    // today.
    if (due <= today) due = played_today ? today + days{1} : today;
    return NextSession{due, PlanSessionKind::Booster};
}

std::string korean_date(PlanDate date, PlanDate today) {
    const year_month_day ymd{date};
    std::string text;
    if (ymd.year() != year_month_day{today}.year()) {
        text = std::to_string(static_cast<int>(ymd.year())) + "년 ";
    }
    text += std::to_string(static_cast<unsigned>(ymd.month())) + "월 " +
            std::to_string(static_cast<unsigned>(ymd.day())) + "일 " +
            std::string(KOREAN_WEEKDAYS[weekday{date}.c_encoding()]);
    return text;
}

std::string korean_time(int time_of_day) {
    const int hours = time_of_day / 60;
    const int minutes = time_of_day % 60;
    // A twelve-hour clock shows 12 for 0: 30 gives "오전 12시 30분" and 720 gives "오후 12시".
    const int shown = hours % 12 == 0 ? 12 : hours % 12;
    std::string text(hours < 12 ? "오전 " : "오후 ");
    text += std::to_string(shown);
    text += "시";
    if (minutes != 0) {
        text += ' ';
        text += std::to_string(minutes);
        text += "분";
    }
    return text;
}
