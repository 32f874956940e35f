/*
 * Lays out the plan page, lists its focusable controls, applies a press to the plan and turns the
 * page into draw commands. The rectangles come from one layout function, used both for the control
 * list and for drawing, so what is seen and what is pressed agree. A control from that list
 * carries its kind, index and row; focus moves work on rectangles and rows, while edits use kind
 * and index to find the day or the stepper table's entry. Nothing is kept between calls: the plan,
 * the focus and the notice are handed in each time, and the control list changes when the plan
 * starts or stops running.
 */
#include "plan_page.h"

#include <algorithm>

#include "frame_shapes.h"
#include "plan_schedule.h"

namespace {

// What each stepper moves, by how much, and how its value is said.
struct Stepper {
    std::string_view label;
    // A pointer to member, so that one piece of code can read and step whichever setting the entry
    // names.
    int TrainingPlan::*field;
    // Both limits are inclusive: a value equal to either is allowed.
    int low;
    int high;
    int step;
    std::string (*said)(int);
};

std::string weeks_said(int weeks) {
    return std::to_string(weeks) + "주";
}
std::string minutes_said(int minutes) {
    return std::to_string(minutes) + "분";
}
std::string level_said(int level) {
    return std::to_string(level) + "단계";
}

// The order must match the layout's steppers, because a control's index picks the entry here and
// the rectangles there. Swapping two entries here alone moves the label, value and effect together
// to the other row.
const std::array<Stepper, PLAN_STEPPER_COUNT> STEPPERS{{
    {PLAN_TEXTS::TIME, &TrainingPlan::time_of_day, PLAN_LIMITS::EARLIEST_TIME,
     PLAN_LIMITS::LATEST_TIME, PLAN_LIMITS::TIME_STEP, korean_time},
    {PLAN_TEXTS::WEEKS, &TrainingPlan::weeks, PLAN_LIMITS::MIN_WEEKS, PLAN_LIMITS::MAX_WEEKS, 1,
     weeks_said},
    {PLAN_TEXTS::MINUTES, &TrainingPlan::minutes, PLAN_LIMITS::MIN_MINUTES,
     PLAN_LIMITS::MAX_MINUTES, PLAN_LIMITS::MINUTES_STEP, minutes_said},
    {PLAN_TEXTS::FIRST_LEVEL, &TrainingPlan::first_level, PLAN_LIMITS::MIN_FIRST_LEVEL,
     PLAN_LIMITS::MAX_FIRST_LEVEL, 1, level_said},
}};

// A button whose label is in the medium face: the days' single syllables
// read from across a table.
cmd::Button large_label_button(const Rect& rect, std::string_view label, Color fill, Color border) {
    // Starts from the shared button and replaces only the face and size, so its other styling
    // follows the other buttons of the page.
    cmd::Button button = screen_button(rect, std::string(label), fill, border);
    button.style.font = TextFont::Medium;
    button.style.size = FONT_SIZE_MEDIUM;
    return button;
}

// "-" or "+" as bars in the middle of `button`: the face has no minus
// sign, and a hyphen is too slight to find at a glance.
void push_sign(const Rect& button, bool plus, Color ink, FrameCommands& out) {
    // Sized from the button's shorter side: a 108 by 72 button gives bars 28 long, and since 28 /
    // 6 is 4, the minimum thickness of 6 holds. The plus is the same bar laid a second time with
    // its sides swapped.
    const int length = std::min(button.width, button.height) * 2 / 5;
    const int thickness = std::max(6, length / 6);
    const auto bar = [&](int w, int h) {
        out.push_back(
            cmd::Panel{.rect = Rect{button.centerx() - w / 2, button.centery() - h / 2, w, h},
                       .fill = ink,
                       .border = ink,
                       .radius = thickness / 2,
                       .border_width = 0});
    };
    bar(length, thickness);
    if (plus) bar(thickness, length);
}

// A row's name: at its left on a wide screen, above it on an upright one.
cmd::Text row_name(const Rect& rect, std::string_view name) {
    return centred_text(rect, std::string(name), TextFont::Small, FONT_SIZE_SMALL, 800);
}

// "2026년 12월 20일" of the day the plan was begun.
std::string begun_said(const std::string& begun) {
    // Text that does not parse as a date is shown as it stands, so the line still says something.
    // Month and day are written without leading zeros.
    const std::optional<PlanDate> date = plan_date_from_text(begun);
    if (!date) return begun;
    const std::chrono::year_month_day day{*date};
    return std::to_string(static_cast<int>(day.year())) + "년 " +
           std::to_string(static_cast<unsigned>(day.month())) + "월 " +
           std::to_string(static_cast<unsigned>(day.day())) + "일";
}

}  // namespace

// Works downward with a running `y`, each row adding its height and a gap. On a 1280 by 720 screen
// the content is 1000 wide from x 140, rows are 72 high with gaps of 11, and names take 200,
// leaving 800 for the controls.
PlanPageLayout plan_page_layout() {
    const bool upright = SCREEN_HEIGHT > SCREEN_WIDTH;
    const int width = upright ? SCREEN_WIDTH - 80 : std::min(1000, SCREEN_WIDTH - 120);
    const int left = (SCREEN_WIDTH - width) / 2;
    const int row_h = std::clamp(SCREEN_HEIGHT / 10, 72, 88);
    const int gap = std::clamp(SCREEN_HEIGHT / 64, 8, 16);
    // Upright, each row's name takes a line of its own above the row.
    const int name_w = upright ? 0 : width / 5;
    const int name_h = FONT_SIZE_SMALL + 8;
    const int rows_left = left + name_w;
    const int rows_w = width - name_w;

    PlanPageLayout layout;
    int y = std::max(12, SCREEN_HEIGHT / 50);
    layout.title = Rect{left, y, width, FONT_SIZE_LARGE + 12};
    y = layout.title.bottom() + gap;
    // The row's name and the row's top.
    const auto next_row = [&](Rect& name) {
        if (upright) {
            name = Rect{left, y, width, name_h};
            y = name.bottom();
        } else {
            name = Rect{left, y, name_w, row_h};
        }
    };

    next_row(layout.days_label);
    const int day_gap = 10;
    // Six gaps lie between seven days. The division rounds down, so with 800 to fill each day is
    // 105 wide and the row ends 5 short of the others' edge.
    const int day_w = (rows_w - 6 * day_gap) / 7;
    for (size_t i = 0; i < layout.days.size(); ++i) {
        layout.days[i] = Rect{rows_left + static_cast<int>(i) * (day_w + day_gap), y, day_w, row_h};
    }
    y += row_h + gap;

    // "-" and "+" about square, the value between them wide enough for
    // "오후 12시 30분" in the medium face.
    const int sign_w = row_h * 3 / 2;
    // The first bound is what the two signs and two gaps leave over, so a narrow screen shrinks
    // the value rather than pushing "+" past the row's end.
    const int value_w = std::min(rows_w - 2 * (sign_w + gap), FONT_SIZE_MEDIUM * 9);
    for (PlanStepperRects& stepper : layout.steppers) {
        next_row(stepper.label);
        stepper.less = Rect{rows_left, y, sign_w, row_h};
        stepper.value = Rect{stepper.less.right() + gap, y, value_w, row_h};
        stepper.more = Rect{stepper.value.right() + gap, y, sign_w, row_h};
        y += row_h + gap;
    }

    const int summary_h = (FONT_SIZE_MEDIUM + 16) * (upright ? 2 : 1);
    layout.summary = Rect{left, y, width, summary_h};
    layout.note =
        Rect{left, layout.summary.bottom(), width, (FONT_SIZE_SMALL + 16) * (upright ? 2 : 1)};
    y = layout.note.bottom() + gap;

    if (upright) {
        // One above the other, the end of the plan at the very bottom.
        layout.back = Rect{left, y, width, row_h};
        // At the bottom margin when there is room, but at least half a row below the way back, so
        // the two are not pressed for each other on a short screen.
        layout.end_plan = Rect{left,
                               std::max(layout.back.bottom() + row_h / 2,
                                        SCREEN_HEIGHT - std::max(12, SCREEN_HEIGHT / 50) - row_h),
                               width, row_h};
    } else {
        // The two ends of one row, as far apart as the rows above are wide.
        const int button_w = width * 2 / 5;
        layout.end_plan = Rect{left, y, button_w, row_h};
        layout.back = Rect{left + width - button_w, y, button_w, row_h};
    }
    return layout;
}

// Seven days and four pairs take indices 0 to 14. The way back is 15, or 16 while a plan runs, so
// an index held across the plan's end can name another control.
std::vector<PlanControl> plan_page_controls(const TrainingPlan& plan) {
    const PlanPageLayout layout = plan_page_layout();
    std::vector<PlanControl> controls;
    for (int i = 0; i < 7; ++i) {
        controls.push_back({PlanControl::Day, i, layout.days[static_cast<size_t>(i)], 0});
    }
    // Row 0 is the days', hence `i + 1`. "-" and "+" share a row, which lets left and right pass
    // between them over the value, itself no control.
    for (int i = 0; i < PLAN_STEPPER_COUNT; ++i) {
        const PlanStepperRects& stepper = layout.steppers[static_cast<size_t>(i)];
        controls.push_back({PlanControl::Less, i, stepper.less, i + 1});
        controls.push_back({PlanControl::More, i, stepper.more, i + 1});
    }
    // Upright, the way back and the end are rows of their own.
    const bool upright = layout.end_plan.y != layout.back.y;
    // On a wide screen the end shares row 5 with the way back; upright it has row 6 to itself.
    if (plan.running()) {
        controls.push_back(
            {PlanControl::EndPlan, 0, layout.end_plan, PLAN_STEPPER_COUNT + (upright ? 2 : 1)});
    }
    controls.push_back({PlanControl::Back, 0, layout.back, PLAN_STEPPER_COUNT + 1});
    return controls;
}

// Left and right search only the current row, up and down the whole page. Controls of one row must
// stand next to each other in the list, since the row's ends are found by comparing neighbours. An
// out-of-range focus is first brought back into the list.
int move_plan_focus(const std::vector<PlanControl>& controls, int focus, FocusStep step) {
    const int count = static_cast<int>(controls.size());
    if (count == 0) return 0;
    focus = std::clamp(focus, 0, count - 1);
    const int row = controls[static_cast<size_t>(focus)].row;
    if (step == FocusStep::Left || step == FocusStep::Right) {
        std::vector<Rect> rects;
        std::vector<int> indices;
        int from = 0;
        for (int i = 0; i < count; ++i) {
            if (controls[static_cast<size_t>(i)].row != row) continue;
            if (i == focus) from = static_cast<int>(rects.size());
            rects.push_back(controls[static_cast<size_t>(i)].rect);
            indices.push_back(i);
        }
        // An unchanged position means the row has nothing further that way, so the focus steps
        // through the list instead: Right from Sunday, index 6, goes to 7, the time's "-". The
        // clamp holds it at the list's two ends.
        const int to = move_focus_toward(rects, from, step);
        if (to != from) return indices[static_cast<size_t>(to)];
        return std::clamp(focus + (step == FocusStep::Right ? 1 : -1), 0, count - 1);
    }
    // Each row's controls widened to meet halfway and to reach the rows'
    // common ends, so that some control of the next row is always in line:
    // Down from "일" goes to the time's "+", not past the rows to the way
    // back under it.
    int left = controls.front().rect.x;
    int right = controls.front().rect.right();
    for (const PlanControl& control : controls) {
        left = std::min(left, control.rect.x);
        right = std::max(right, control.rect.right());
    }
    std::vector<Rect> widened;
    for (int i = 0; i < count; ++i) {
        const PlanControl& control = controls[static_cast<size_t>(i)];
        const bool first = i == 0 || controls[static_cast<size_t>(i - 1)].row != control.row;
        const bool last = i == count - 1 || controls[static_cast<size_t>(i + 1)].row != control.row;
        // Neighbours meet at the midpoint of the space between them: days ending at 445 and
        // starting at 455 meet at 450. Only the horizontal extent changes, so the distance between
        // rows stays true.
        const int x0 =
            first ? left : (controls[static_cast<size_t>(i - 1)].rect.right() + control.rect.x) / 2;
        const int x1 =
            last ? right : (control.rect.right() + controls[static_cast<size_t>(i + 1)].rect.x) / 2;
        widened.push_back(Rect{x0, control.rect.y, x1 - x0, control.rect.height});
    }
    // There is one widened rectangle per control in the same order, so the result is already an
    // index into `controls`.
    return move_focus_toward(widened, focus, step);
}

// Changes the plan in place and reports what came of it; results other than `Changed` leave the
// plan as it was. The index is not checked, so pass controls that `plan_page_controls` made.
PlanEdit apply_plan_control(TrainingPlan& plan, const PlanControl& control) {
    switch (control.kind) {
        case PlanControl::Day: {
            bool& day = plan.days[static_cast<size_t>(control.index)];
            // Only turning off the sole remaining day is refused; with one day on, any other can
            // still be turned on. It has its own result so the caller can tell it from a press
            // that simply did nothing.
            if (day && plan.days_a_week() == 1) return PlanEdit::LastDay;
            day = !day;
            return PlanEdit::Changed;
        }
        case PlanControl::Less:
        case PlanControl::More: {
            const Stepper& stepper = STEPPERS[static_cast<size_t>(control.index)];
            int& value = plan.*stepper.field;
            const int moved =
                value + (control.kind == PlanControl::More ? stepper.step : -stepper.step);
            // A step past a limit is refused whole rather than cut to the limit, so the value
            // keeps to its grid of steps. The drawing greys a sign by the same test, and the two
            // must change together.
            if (moved < stepper.low || moved > stepper.high) return PlanEdit::Nothing;
            value = moved;
            return PlanEdit::Changed;
        }
        case PlanControl::EndPlan:
            if (!plan.running()) return PlanEdit::Nothing;
            // Only the start is cleared; the days, time, weeks, minutes and first level stay as
            // they were set.
            plan.begun.clear();
            return PlanEdit::Changed;
        case PlanControl::Back:
            return PlanEdit::Back;
    }
    return PlanEdit::Nothing;
}

std::string plan_in_words(const TrainingPlan& plan) {
    return std::string(PLAN_TEXTS::A_WEEK) + std::to_string(plan.days_a_week()) + "번, " +
           std::to_string(plan.weeks) + "주 동안, 모두 " + std::to_string(plan.sessions()) + "회";
}

void describe_plan_page(const TrainingPlan& plan, int focus, const std::string& notice,
                        FrameCommands& out) {
    const PlanPageLayout layout = plan_page_layout();
    out.push_back(centred_text(layout.title, std::string(PLAN_TEXTS::OPEN), TextFont::StudyLine,
                               FONT_SIZE_LARGE, 800));
    out.push_back(row_name(layout.days_label, PLAN_TEXTS::DAYS));
    for (size_t i = 0; i < layout.days.size(); ++i) {
        const bool on = plan.days[i];
        out.push_back(large_label_button(layout.days[i], PLAN_TEXTS::DAY_NAMES[i],
                                         on ? COLORS::ACCENT : COLORS::WHITE,
                                         on ? COLORS::HEADER : COLORS::PANEL_BORDER));
    }
    for (size_t i = 0; i < STEPPERS.size(); ++i) {
        const Stepper& stepper = STEPPERS[i];
        const PlanStepperRects& rects = layout.steppers[i];
        const int value = plan.*stepper.field;
        out.push_back(row_name(rects.label, stepper.label));
        // A sign that can go no further is greyed: a press on it does nothing.
        const auto sign = [&](const Rect& rect, bool more, bool can) {
            out.push_back(screen_button(rect, std::string(),
                                        can ? COLORS::WHITE : COLORS::BACKGROUND,
                                        COLORS::PANEL_BORDER));
            // The button is given an empty label because its sign is drawn as bars, which have to
            // come after it to lie on top.
            push_sign(rect, more, can ? COLORS::BLACK : COLORS::DARK_GRAY, out);
        };
        sign(rects.less, false, value - stepper.step >= stepper.low);
        out.push_back(panel(rects.value));
        out.push_back(centred_text(rects.value, stepper.said(value), TextFont::Medium,
                                   FONT_SIZE_MEDIUM, 800));
        sign(rects.more, true, value + stepper.step <= stepper.high);
    }
    out.push_back(
        centred_text(layout.summary, plan_in_words(plan), TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    if (!notice.empty()) {
        cmd::Text warning =
            centred_text(layout.note, notice, TextFont::Small, FONT_SIZE_SMALL, 800);
        warning.style.color = COLORS::ERROR_INK;
        out.push_back(warning);
    } else {
        out.push_back(centred_text(layout.note,
                                   plan.running()
                                       ? begun_said(plan.begun) + std::string(PLAN_TEXTS::RUNNING)
                                       : std::string(PLAN_TEXTS::NOT_RUNNING),
                                   TextFont::Small, FONT_SIZE_SMALL, 700));
    }
    if (plan.running()) {
        cmd::Button end = screen_button(layout.end_plan, std::string(PLAN_TEXTS::END_PLAN),
                                        COLORS::WHITE, COLORS::ERROR);
        end.style.color = COLORS::ERROR_INK;
        out.push_back(end);
    }
    out.push_back(screen_button(layout.back, std::string(PLAN_TEXTS::BACK), COLORS::WHITE,
                                COLORS::PANEL_BORDER));
    const std::vector<PlanControl> controls = plan_page_controls(plan);
    // The way back is in every list, so it is never empty and the clamp's upper bound is at least
    // 0. Clamping also covers a focus left over from a longer list.
    const size_t focused =
        static_cast<size_t>(std::clamp(focus, 0, static_cast<int>(controls.size()) - 1));
    out.push_back(cmd::FocusRing{controls[focused].rect, COLORS::HEADER});
}
