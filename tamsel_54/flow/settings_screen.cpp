/*
 * Runs the settings screen as three pages that share one focus index: the paces, the training plan
 * and the player's own errands. controls() lists the open page's rectangles in focus order; a
 * press or a confirmed focus becomes an index in that list, which choose() sends to the page's own
 * handler. The handlers edit settings_ in place and return Changed when it holds something new.
 * show_page() is the one way between pages and clears what the page left was saying. Typed text
 * gathers in errands_state_ until add_errand() accepts it.
 */
#include "settings_screen.h"

#include <algorithm>

#include "frame_shapes.h"
#include "plan_page.h"
#include "rect_focus.h"
#include "screen_buttons.h"

// Stacks the parts from the top, each y taken from the bottom of the part above, so a taller title
// pushes the paces and the hint down. At 1280 wide the column is 1000 from x 140, the pace buttons
// are 488 each and the three bottom ones 317.
SettingsLayout settings_layout() {
    const int side = 60;
    const int gap = 24;
    const int width = std::min(1000, SCREEN_WIDTH - 2 * side);
    const int left = (SCREEN_WIDTH - width) / 2;
    const int button_w = (width - gap) / 2;
    const int third_w = (width - 2 * gap) / 3;
    const int button_h = std::clamp(SCREEN_HEIGHT / 9, 72, 100);
    const int title_h = FONT_SIZE_LARGE * 3 / 2;
    const int text_h = FONT_SIZE_SMALL * 2;

    SettingsLayout layout;
    int y = std::max(24, SCREEN_HEIGHT / 20);
    layout.title = Rect{left, y, width, title_h};
    y = layout.title.bottom() + 8;
    layout.heading = Rect{left, y, width, text_h};
    y = layout.heading.bottom() + 12;
    // Four places are made, while describe() indexes them by FEEDBACK_PACES and choose() counts
    // the plan's button from that table's size. A change in the number of paces needs a change
    // here too.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            layout.paces.push_back(Rect{left + column * (button_w + gap),
                                        y + row * (button_h + gap), button_w, button_h});
        }
    }
    y = layout.paces.back().bottom() + 16;
    layout.now = Rect{left, y, width, text_h};
    layout.hint = Rect{left, layout.now.bottom(), width, text_h * 2};
    // The completion screens' button height, at its place or under the hint.
    const Rect back = completion_menu_button_rect();
    const int row_y = std::max(back.y, layout.hint.bottom() + 12);
    layout.plan = Rect{left, row_y, third_w, back.height};
    layout.errands = Rect{layout.plan.right() + gap, row_y, third_w, back.height};
    layout.back = Rect{layout.errands.right() + gap, row_y, third_w, back.height};
    return layout;
}

// Opens with the focus on the pace in force, or on the first if none matches. The loop reads
// settings_, as the parameter has been moved from by then.
SettingsScreen::SettingsScreen(PlayerSettings settings,
                               std::function<bool(std::string_view)> drawable)
    : settings_(std::move(settings)), drawable_(std::move(drawable)) {
    for (size_t i = 0; i < FEEDBACK_PACES.size(); ++i) {
        if (FEEDBACK_PACES[i].pace == settings_.feedback_pace) focus_ = static_cast<int>(i);
    }
}

// The order is a contract: choose() and the handlers behind it read the same positions, and
// describe() places the first page's focus ring by them. The list is made anew from settings_ at
// each call, so an errand just added or removed is already counted.
std::vector<Rect> SettingsScreen::controls() const {
    if (page_ == Page::Plan) {
        std::vector<Rect> rects;
        for (const PlanControl& control : plan_page_controls(settings_.plan)) {
            rects.push_back(control.rect);
        }
        return rects;
    }
    if (page_ == Page::Errands) {
        std::vector<Rect> rects;
        for (const ErrandsControl& control :
             errands_page_controls(settings_.plan.own_errands.size())) {
            rects.push_back(control.rect);
        }
        return rects;
    }
    SettingsLayout layout = settings_layout();
    std::vector<Rect> rects = std::move(layout.paces);
    rects.push_back(layout.plan);
    rects.push_back(layout.errands);
    rects.push_back(layout.back);
    return rects;
}

void SettingsScreen::show_page(Page page) {
    // The plan's page opens on its first day, the errands' on the field;
    // the first page comes back with the focus on the button that opened
    // the page left.
    const int plan_index = static_cast<int>(FEEDBACK_PACES.size());
    // page_ still names the page being left, so this must come before it is assigned below. With
    // four paces the plan's button is 4 and the errands' 5.
    if (page == Page::Pace) focus_ = page_ == Page::Errands ? plan_index + 1 : plan_index;
    if (page != Page::Pace) focus_ = 0;
    page_ = page;
    last_day_refused_ = false;
    // Text typed but not yet added is dropped together with the message.
    errands_state_ = {};
}

// On the first page with four paces, 0 to 3 pick a pace, 4 and 5 open the other pages and 6
// closes. Picking the pace already in force returns Stay, so the caller hears of no change.
SettingsScreen::Result SettingsScreen::choose(int index) {
    if (page_ == Page::Plan) return choose_on_plan(index);
    if (page_ == Page::Errands) return choose_on_errands(index);
    if (index < 0) return Result::Stay;
    const int plan_index = static_cast<int>(FEEDBACK_PACES.size());
    if (index == plan_index || index == plan_index + 1) {
        show_page(index == plan_index ? Page::Plan : Page::Errands);
        return Result::Stay;
    }
    if (index > plan_index) return Result::Close;
    focus_ = index;
    const FeedbackPace pace = FEEDBACK_PACES[static_cast<size_t>(index)].pace;
    if (pace == settings_.feedback_pace) return Result::Stay;
    settings_.feedback_pace = pace;
    return Result::Changed;
}

SettingsScreen::Result SettingsScreen::choose_on_plan(int index) {
    // A list local to this call, so that control stays valid while the plan is being edited.
    const std::vector<PlanControl> controls = plan_page_controls(settings_.plan);
    if (index < 0 || index >= static_cast<int>(controls.size())) return Result::Stay;
    const PlanControl& control = controls[static_cast<size_t>(index)];
    focus_ = index;
    const PlanEdit edit = apply_plan_control(settings_.plan, control);
    // Set anew at each choice, so the refusal goes away with the next control chosen, whatever
    // that one does.
    last_day_refused_ = edit == PlanEdit::LastDay;
    switch (edit) {
        case PlanEdit::Back:
            show_page(Page::Pace);
            return Result::Stay;
        case PlanEdit::Changed:
            // The end button goes with the plan; the focus keeps its index,
            // which the way back takes over.
            return Result::Changed;
        case PlanEdit::Nothing:
        case PlanEdit::LastDay:
            break;
    }
    return Result::Stay;
}

SettingsScreen::Result SettingsScreen::choose_on_errands(int index) {
    std::vector<std::string>& own = settings_.plan.own_errands;
    const std::vector<ErrandsControl> controls = errands_page_controls(own.size());
    if (index < 0 || index >= static_cast<int>(controls.size())) return Result::Stay;
    const ErrandsControl& control = controls[static_cast<size_t>(index)];
    switch (control.kind) {
        case ErrandsControl::Field:
            focus_ = index;
            return Result::Stay;
        case ErrandsControl::Add:
            focus_ = index;
            return add_errand();
        // The name is copied before the erase, as the message needs it afterwards. controls keeps
        // its old size here, so size() - 2 is the last index once one button is gone: with five
        // controls, removing at 3 leaves the focus on 3, the last of four.
        case ErrandsControl::Remove: {
            const std::string gone = own[static_cast<size_t>(control.index)];
            own.erase(own.begin() + control.index);
            errands_state_.message = std::string(ERRANDS_TEXTS::REMOVED) + gone;
            errands_state_.message_is_refusal = false;
            // The focus stays where it was: on the next errand's button, or
            // on the way back after the last.
            focus_ = std::min(index, static_cast<int>(controls.size()) - 2);
            return Result::Changed;
        }
        case ErrandsControl::Back:
            show_page(Page::Pace);
            return Result::Stay;
    }
    return Result::Stay;
}

// Joins the syllable still being composed to the text, so that pressing the add button
// mid-syllable does not lose it. A refusal leaves the entry and the focus as they were, for the
// player to correct; only success empties the field.
SettingsScreen::Result SettingsScreen::add_errand() {
    std::vector<std::string>& own = settings_.plan.own_errands;
    ErrandCheck check = check_own_errand(errands_state_.entry + errands_state_.composing, own);
    // Asked only when the first check passed, so that its reason is kept. An empty drawable_ is
    // skipped, since calling an empty std::function throws.
    if (!check.refusal && drawable_ && !drawable_(check.errand)) {
        check.refusal = ErrandRefusal::Undrawable;
    }
    if (check.refusal) {
        errands_state_.message = errand_refusal_text(*check.refusal);
        errands_state_.message_is_refusal = true;
        return Result::Stay;
    }
    own.push_back(check.errand);
    // Must come before the state is emptied on the next line, which would hide that a syllable was
    // pending.
    if (!errands_state_.composing.empty()) ++field_resets_;
    errands_state_ = {};
    errands_state_.message = std::string(ERRANDS_TEXTS::ADDED) + check.errand;
    // Back in the field for the next one.
    focus_ = 0;
    return Result::Changed;
}

// Relies on the field being the errands page's first control; show_page() and add_errand() use the
// same 0 to put the focus in it.
bool SettingsScreen::text_entry() const {
    return page_ == Page::Errands && focus_ == 0;
}

Rect SettingsScreen::text_field() const {
    return errands_page_layout().field;
}

// Committed text takes the place of the composed syllable. Were that not cleared, add_errand()
// would join it on a second time.
void SettingsScreen::type(std::string_view text) {
    if (!text_entry()) return;
    errands_state_.composing.clear();
    errands_state_.entry = field_with(errands_state_.entry, text);
}

// Each call replaces the syllable whole rather than adding to it, so an empty text ends the
// composing.
void SettingsScreen::compose(std::string_view text) {
    if (!text_entry()) return;
    errands_state_.composing = field_with({}, text);
}

void SettingsScreen::delete_back() {
    // While a syllable is composed the input method takes Backspace itself.
    if (!text_entry() || !errands_state_.composing.empty()) return;
    errands_state_.entry = without_last_character(errands_state_.entry);
}

// Leaves one step at a time: from the field, the first call goes to the page's last control, the
// second to the first page, and the third closes the screen.
SettingsScreen::Result SettingsScreen::back() {
    if (text_entry()) {
        // Escape leaves the field for the page's way back; the text stays.
        errands_state_.composing.clear();
        focus_ = static_cast<int>(controls().size()) - 1;
        return Result::Stay;
    }
    if (page_ != Page::Pace) {
        show_page(Page::Pace);
        return Result::Stay;
    }
    return Result::Close;
}

SettingsScreen::Result SettingsScreen::confirm() {
    // Return in the errands' field adds what it holds; while a syllable is
    // composed the input method takes Return itself.
    if (text_entry()) return errands_state_.composing.empty() ? add_errand() : Result::Stay;
    return choose(focus_);
}

// A press off the controls never reaches choose(), so the focus and a message on the page stay as
// they are.
SettingsScreen::Result SettingsScreen::press(Point at) {
    const std::vector<Rect> rects = controls();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(at)) return choose(static_cast<int>(i));
    }
    return Result::Stay;
}

void SettingsScreen::move_focus(NavKey key) {
    if (page_ == Page::Plan) {
        focus_ = move_plan_focus(plan_page_controls(settings_.plan), focus_, focus_step(key));
        return;
    }
    // Left and right stay in the field that is being written in.
    if (text_entry() && (key == NavKey::Left || key == NavKey::Right)) return;
    // Dropped before the focus moves on; otherwise a later add would still join the unfinished
    // syllable to the text.
    if (text_entry()) errands_state_.composing.clear();
    focus_ = move_focus_toward(controls(), focus_, focus_step(key));
}

void SettingsScreen::describe(FrameCommands& out) const {
    if (page_ == Page::Plan) {
        // The refusal to turn off the last day takes the line ahead of a notice set from outside.
        describe_plan_page(settings_.plan, focus_,
                           last_day_refused_ ? std::string(PLAN_TEXTS::LAST_DAY) : notice_, out);
        return;
    }
    if (page_ == Page::Errands) {
        // A copy, because a notice only covers the page's own message: errands_state_ keeps that
        // message for when the notice is emptied.
        ErrandsPageState shown = errands_state_;
        if (!notice_.empty()) {
            shown.message = notice_;
            shown.message_is_refusal = true;
        }
        describe_errands_page(settings_.plan.own_errands, shown, focus_, out);
        return;
    }
    const SettingsLayout layout = settings_layout();
    out.push_back(centred_text(layout.title, std::string(SETTINGS_TEXTS::TITLE),
                               TextFont::StudyLine, FONT_SIZE_LARGE, 800));
    out.push_back(centred_text(layout.heading, std::string(SETTINGS_TEXTS::PACE_HEADING),
                               TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    // Stays empty when no pace matches, and the line below then shows its opening words alone.
    std::string_view chosen;
    for (size_t i = 0; i < FEEDBACK_PACES.size(); ++i) {
        const bool on = FEEDBACK_PACES[i].pace == settings_.feedback_pace;
        if (on) chosen = FEEDBACK_PACES[i].label;
        out.push_back(screen_button(layout.paces[i], std::string(FEEDBACK_PACES[i].label),
                                    on ? COLORS::ACCENT : COLORS::WHITE,
                                    on ? COLORS::HEADER : COLORS::PANEL_BORDER));
    }
    out.push_back(centred_text(layout.now,
                               std::string(SETTINGS_TEXTS::PACE_NOW) + std::string(chosen),
                               TextFont::Small, FONT_SIZE_SMALL, 800));
    out.push_back(centred_text(layout.hint,
                               notice_.empty() ? std::string(SETTINGS_TEXTS::PACE_HINT) : notice_,
                               TextFont::Small, FONT_SIZE_SMALL, 700));
    out.push_back(screen_button(layout.plan, std::string(PLAN_TEXTS::OPEN), COLORS::WHITE,
                                COLORS::PANEL_BORDER));
    out.push_back(screen_button(layout.errands, std::string(ERRANDS_TEXTS::OPEN), COLORS::WHITE,
                                COLORS::PANEL_BORDER));
    out.push_back(screen_button(layout.back, std::string(BUTTON_TEXTS::BACK_TO_MENU), COLORS::WHITE,
                                COLORS::PANEL_BORDER));
    const std::vector<Rect> rects = controls();
    // focus_ must be an index of controls(), which is why show_page() sets it anew with each
    // change of page.
    out.push_back(cmd::FocusRing{rects[static_cast<size_t>(focus_)], COLORS::HEADER});
}
