/*
 * Turns a plan and its progress into what the menu shows: today's session with its label, and a
 * line on what is due next. A plan that isn't running or is done returns early. Otherwise the
 * session and the due line are worked out separately from the same `today`, and each can be empty.
 */
#include "programme_offer.h"

std::string session_place(const TodaySession& session) {
    // A booster is numbered by its own count and shown without a total.
    if (session.kind == PlanSessionKind::Booster) {
        return "복습 훈련 " + std::to_string(session.booster) + "회째";
    }
    return std::to_string(session.of) + "회 중 " + std::to_string(session.number) + "회째";
}

std::string next_due_line(const TrainingPlan& plan, const PlanProgress& progress, PlanDate today) {
    const std::optional<NextSession> next = next_session_due(plan, progress, today);
    if (!next) return {};
    const std::string what =
        next->kind == PlanSessionKind::Booster ? "다음 복습 훈련: " : "다음 훈련: ";
    const std::string when = next->date == today ? "오늘" : korean_date(next->date, today);
    return what + when + " " + korean_time(plan.time_of_day);
}

ProgrammeOffer programme_offer(const TrainingPlan& plan, const PlanProgress& progress,
                               PlanDate today) {
    ProgrammeOffer offer;
    if (!plan.running()) return offer;
    if (plan_done(plan, progress)) {
        offer.due_line = std::string(PROGRAMME_TEXTS::PLAN_DONE);
        return offer;
    }
    // Both returns above keep the default true, so a new plan can be begun; a running, unfinished
    // plan withdraws that even when no session is due today.
    offer.offer_begin = false;
    offer.today = today_session(plan, progress, today);
    if (offer.today) {
        offer.today_label =
            std::string(PROGRAMME_TEXTS::TODAY) + " (" + session_place(*offer.today) + ")";
    }
    offer.due_line = next_due_line(plan, progress, today);
    return offer;
}
