#include "rehearsal_screen.h"

#include <algorithm>

#include "frame_shapes.h"
#include "intentions.h"
#include "rect_focus.h"
#include "screen_buttons.h"

namespace {

cmd::Button errand_button(const Rect& rect, const std::string& label, Color fill, Color border,
                          Color ink) {
    return cmd::Button{.rect = rect,
                       .label = label,
                       .fill = fill,
                       .border = border,
                       .style = TextStyle{.font = TextFont::Medium,
                                          .size = FONT_SIZE_MEDIUM,
                                          .weight = 800,
                                          .color = ink,
                                          .padding_x = 14,
                                          .padding_y = 8,
                                          .line_height = 1.15},
                       .bell = false};
}

}  // namespace

RehearsalScreen::RehearsalScreen(std::vector<RehearsalPromise> promises, bool marked_from_start,
                                 RehearsalTiming timing, Rect board, std::vector<Rect> options)
    : promises_(std::move(promises)),
      marked_from_start_(marked_from_start),
      timing_(std::move(timing)),
      board_(board),
      options_(std::move(options)) {
    ask();
}

void RehearsalScreen::ask() {
    attempt_ = 1;
    marked_ = marked_from_start_;
    retrying_ = false;
    focus_ = 0;
    guard_ = timing_.guard_frames;
    message_.clear();
}

bool RehearsalScreen::counting() const {
    return guard_ > 0 || (!message_.empty() && message_timer_ > 0);
}

RehearsalScreen::Result RehearsalScreen::tick() {
    if (guard_ > 0) --guard_;
    if (message_.empty()) return Result::Stay;
    ++message_shown_;
    if (message_timer_ > 0 && --message_timer_ == 0 && !timing_.wait_for_press) return next();
    return Result::Stay;
}

RehearsalScreen::Result RehearsalScreen::confirm() {
    if (!message_.empty()) return press(Point{-1, -1});
    return choose(focus_);
}

RehearsalScreen::Result RehearsalScreen::press(Point at) {
    if (!message_.empty()) {
        // A message gives way to a press once it has stood as long as the
        // study screen's guard, so that a double click does not skip it.
        return message_shown_ >= timing_.guard_frames ? next() : Result::Stay;
    }
    for (size_t i = 0; i < options_.size(); ++i) {
        if (options_[i].contains(at)) {
            focus_ = static_cast<int>(i);
            return choose(focus_);
        }
    }
    return Result::Stay;
}

void RehearsalScreen::move_focus(NavKey key) {
    if (!message_.empty() || options_.empty()) return;
    focus_ = move_focus_toward(options_, focus_, focus_step(key));
}

RehearsalScreen::Result RehearsalScreen::choose(int option) {
    const RehearsalPromise& asked = promise();
    if (guard_ > 0 || option < 0 || option >= static_cast<int>(asked.options.size()) ||
        option >= static_cast<int>(options_.size())) {
        return Result::Stay;
    }
    const std::string& chosen = asked.options[static_cast<size_t>(option)];
    last_choice_ = RehearsalChoice{asked.question,         asked.errand, chosen,
                                   chosen == asked.errand, marked_,      attempt_};
    if (last_choice_.correct) {
        show_message(std::string(INTENTION_TEXTS::RIGHT), true);
    } else if (attempt_ >= REHEARSAL_TRIES) {
        show_message(rehearsal_pairing(PromiseCue{asked.question, asked.topic}, asked.errand),
                     false);
    } else {
        // The pairing again, the right errand marked, and the same question.
        ++attempt_;
        retrying_ = true;
        marked_ = true;
        guard_ = timing_.guard_frames;
    }
    return Result::Chosen;
}

void RehearsalScreen::show_message(std::string text, bool right) {
    // The right errand stays marked under the message: what is to be
    // remembered is what is seen last.
    marked_ = true;
    message_right_ = right;
    message_timer_ = timing_.message_frames ? std::max(1, timing_.message_frames(text)) : 1;
    message_shown_ = 0;
    message_ = std::move(text);
}

RehearsalScreen::Result RehearsalScreen::next() {
    if (index_ + 1 >= count()) {
        message_.clear();
        return Result::Done;
    }
    ++index_;
    ask();
    return Result::Stay;
}

void RehearsalScreen::describe(FrameCommands& out, const std::string& level_line) const {
    std::optional<Lines> place;
    if (count() > 1) place = Lines{std::to_string(index_ + 1) + " / " + std::to_string(count())};
    out.push_back(cmd::TopBar{{level_line}, std::string(INTENTION_TEXTS::REHEARSAL_TITLE), place});
    out.push_back(panel(board_));

    const RehearsalPromise& asked = promise();
    const Rect inner = board_.inflate(-48, -24);
    const std::string question = rehearsal_question(PromiseCue{asked.question, asked.topic});
    // The pairing's place: below the stop button's corner, with the whole
    // board under it, since a long errand or topic wraps it into three or
    // four lines on an upright phone.
    const int below_stop = stop_button_rect(board_).bottom() + 4;
    const Rect room{inner.x, below_stop, inner.width, inner.bottom() - below_stop};
    if (retrying_ && message_.empty()) {
        // The ask to choose again is the toast.
        cmd::Text pairing = centred_text(
            room, rehearsal_pairing(PromiseCue{asked.question, asked.topic}, asked.errand),
            TextFont::Medium, FONT_SIZE_MEDIUM, 800);
        pairing.style.color = COLORS::SUCCESS_INK;
        out.push_back(std::move(pairing));
    } else if (!message_.empty() && !message_right_) {
        // The last pairing, after the third slip, stands in the board as
        // after the first: a long errand or topic would run out of a
        // toast's one line.
        cmd::Text pairing = centred_text(room, message_, TextFont::Medium, FONT_SIZE_MEDIUM, 800);
        pairing.style.color = COLORS::SUCCESS_INK;
        out.push_back(std::move(pairing));
    } else {
        out.push_back(centred_text(inner, question, TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    }

    for (size_t i = 0; i < options_.size() && i < asked.options.size(); ++i) {
        const std::string& label = asked.options[i];
        if (!marked_) {
            out.push_back(errand_button(options_[i], label, COLORS::WHITE, COLORS::PANEL_BORDER,
                                        COLORS::BLACK));
        } else if (label == asked.errand) {
            // A thick green frame and the word before the label: the marking
            // is not carried by colour alone.
            out.push_back(cmd::Panel{.rect = options_[i].inflate(16, 16),
                                     .fill = COLORS::SUCCESS,
                                     .border = COLORS::SUCCESS_INK,
                                     .radius = 20,
                                     .border_width = 3});
            out.push_back(errand_button(options_[i], std::string(INTENTION_TEXTS::MARK) + label,
                                        COLORS::WHITE, COLORS::SUCCESS_INK, COLORS::SUCCESS_INK));
        } else {
            out.push_back(errand_button(options_[i], label, REHEARSAL_DIMMED_FILL,
                                        COLORS::PANEL_BORDER, COLORS::DARK_GRAY));
        }
    }
    if (message_.empty() && !options_.empty()) {
        const int focus = std::clamp(focus_, 0, static_cast<int>(options_.size()) - 1);
        out.push_back(cmd::FocusRing{options_[static_cast<size_t>(focus)], COLORS::ACCENT});
    } else if (message_right_) {
        out.push_back(cmd::Toast{message_, COLORS::SUCCESS_INK, ToastKind::Right});
    }
    if (retrying_ && message_.empty()) {
        out.push_back(cmd::Toast{std::string(INTENTION_TEXTS::TRY_AGAIN), COLORS::ERROR_INK,
                                 ToastKind::Wrong});
    }
}
