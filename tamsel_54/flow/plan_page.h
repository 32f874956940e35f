// The settings screen's second page: the caregiver's training plan. The
// days of the week as seven toggles, the time of day, the weeks, the
// minutes of a session and the first level each with "-" and "+", a line
// saying the plan in words, and while a plan runs the button that ends it,
// kept apart from the others at the bottom left. Where each part goes, what
// a press on each control does to the plan, and the page as draw commands;
// the settings screen decides which page shows and keeps the focus.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame_commands.h"
#include "rect_focus.h"
#include "training_plan.h"

namespace PLAN_TEXTS {
// The first page's button to this page, and this page's title.
inline constexpr std::string_view OPEN = "훈련 계획";
inline constexpr std::string_view DAYS = "요일";
inline constexpr std::array<std::string_view, 7> DAY_NAMES{"월", "화", "수", "목",
                                                           "금", "토", "일"};
inline constexpr std::string_view TIME = "시간";
inline constexpr std::string_view WEEKS = "기간";
inline constexpr std::string_view MINUTES = "한 번에";
inline constexpr std::string_view FIRST_LEVEL = "첫 단계";
// Said with the count after it: "일주일에 3번, 4주 동안, 모두 12회".
inline constexpr std::string_view A_WEEK = "일주일에 ";
// Why pressing the last day left on does nothing.
inline constexpr std::string_view LAST_DAY = "요일은 하루 이상 골라 주셔야 합니다.";
// Said with the day in front: "2026년 12월 20일에 시작한 계획으로 훈련하고 계십니다."
inline constexpr std::string_view RUNNING = "에 시작한 계획으로 훈련하고 계십니다.";
inline constexpr std::string_view NOT_RUNNING = "훈련 계획은 처음 화면에서 시작하실 수 있습니다.";
inline constexpr std::string_view END_PLAN = "훈련 계획 끝내기";
inline constexpr std::string_view BACK = "돌아가기";
}  // namespace PLAN_TEXTS

// One setting that "-" and "+" move by a step within its limits.
struct PlanStepperRects {
    Rect label;
    Rect less;
    Rect value;
    Rect more;
};

// The steppers in reading order: the time, the weeks, the minutes, the
// first level.
inline constexpr int PLAN_STEPPER_COUNT = 4;

struct PlanPageLayout {
    Rect title;
    Rect days_label;
    std::array<Rect, 7> days;
    std::array<PlanStepperRects, PLAN_STEPPER_COUNT> steppers;
    // The plan in words, and the line under it.
    Rect summary;
    Rect note;
    // Only shown while a plan runs; its place is kept all the same.
    Rect end_plan;
    Rect back;
};
// Wide screens set each row's name at its left; an upright one sets it
// above the row.
PlanPageLayout plan_page_layout();

struct PlanControl {
    enum Kind { Day, Less, More, EndPlan, Back };
    Kind kind = Back;
    // The day (Monday 0) or the stepper.
    int index = 0;
    Rect rect;
    // The page's row, counted from the days' (0).
    int row = 0;
};
// The controls in focus order, which is reading order: the days, each
// stepper's "-" and "+", the end of the plan while one runs, the way back.
std::vector<PlanControl> plan_page_controls(const TrainingPlan& plan);

// Where an arrow takes the focus from `controls[focus]`: up and down to
// the row above or below, whichever control of it is nearest; left and
// right along the row, and from its end on to the next control in reading
// order (the row's "+" to the next row's "-").
int move_plan_focus(const std::vector<PlanControl>& controls, int focus, FocusStep step);

enum class PlanEdit { Nothing, Changed, LastDay, Back };
// What `control` does to `plan`: a day toggled (the last one on stays on),
// a step within the limits (none past them), the plan ended.
PlanEdit apply_plan_control(TrainingPlan& plan, const PlanControl& control);

// "일주일에 3번, 4주 동안, 모두 12회".
std::string plan_in_words(const TrainingPlan& plan);

// The page, the focus on `controls[focus]`; `notice` replaces the line
// under the plan in words when it is not empty.
void describe_plan_page(const TrainingPlan& plan, int focus, const std::string& notice,
                        FrameCommands& out);
