// The rehearsal of a level's promises in a session of the training plan,
// between the study screen and the first question: for each promise, "at
// question N, what will you do?" with four errands as large buttons. A right
// choice hears "맞습니다." and the next promise comes; a wrong one shows the
// pairing again and asks again, three tries in all, after which the pairing
// is shown once more and the level goes on. The right errand is marked (a
// green frame and "정답: " before its label, the others dimmed) from the
// start when the session says so, and otherwise after the first slip.
//
// A unit of its own, as the settings screen is: it takes keys, presses and
// frames, says what it shows as draw commands and hands each choice back;
// the flow records the choices and starts the questions when it is done.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_commands.h"
#include "intent.h"

// The other errands' fill while the right one is marked (their ink is
// DARK_GRAY): still plainly readable, only quieter than the marked one.
inline constexpr Color REHEARSAL_DIMMED_FILL{236, 238, 242};

// One promise to rehearse: its question (1-based), its errand and the four
// errands offered for it, in their order.
struct RehearsalPromise {
    int question = 0;
    std::string errand;
    std::vector<std::string> options;
    // The topic's name for a promise tied to what a question is about;
    // empty for one tied to the question's number.
    std::string topic;
};

// A choice the player made, for the records.
struct RehearsalChoice {
    int question = 0;
    std::string errand;
    std::string chosen;
    bool correct = false;
    // The right errand was marked while the player chose.
    bool marked = false;
    // 1 to REHEARSAL_TRIES.
    int attempt = 1;
};

// How long the rehearsal's messages and guards last, as the flow's pace says.
struct RehearsalTiming {
    // Frames after a new ask in which presses do nothing, so that the press
    // that ended the study screen or the last message cannot also choose.
    int guard_frames = 0;
    // How long a message ("맞습니다.", the last pairing) stays.
    std::function<int(std::string_view)> message_frames;
    // A message stays after its time until a press.
    bool wait_for_press = false;
};

class RehearsalScreen {
  public:
    // `board` holds the question, `options` the four buttons' places (the
    // question screen's own).
    RehearsalScreen(std::vector<RehearsalPromise> promises, bool marked_from_start,
                    RehearsalTiming timing, Rect board, std::vector<Rect> options);

    enum class Result { Stay, Chosen, Done };
    // Space or Return: the focused errand, or on past a message.
    Result confirm();
    // A press: on an errand chooses it; anywhere moves on past a message.
    Result press(Point at);
    void move_focus(NavKey key);
    // The board and the buttons laid out again (a browser turned upright).
    void set_places(Rect board, std::vector<Rect> options) {
        board_ = board;
        options_ = std::move(options);
    }
    // One frame: the guard and the message's time count down; Done once the
    // last promise's message has had its time.
    Result tick();

    // The choice just made (after Result::Chosen).
    const RehearsalChoice& last_choice() const { return last_choice_; }
    // Whether frames must come (a guard or a message counting down).
    bool counting() const;
    bool marked() const { return marked_; }
    int focus() const { return focus_; }
    // The promise being rehearsed (0-based) and how many there are.
    int index() const { return index_; }
    int count() const { return static_cast<int>(promises_.size()); }
    // The message on screen, empty while the player chooses.
    const std::string& message() const { return message_; }
    // The kind of the toast on screen: "맞습니다." is right, the ask to
    // choose again after a slip wrong; none while no toast shows.
    std::optional<ToastKind> toast_kind() const {
        if (!message_.empty()) {
            return message_right_ ? std::optional(ToastKind::Right) : std::nullopt;
        }
        return retrying_ ? std::optional(ToastKind::Wrong) : std::nullopt;
    }

    // The screen under the top bar, which says `level_line` at its left.
    void describe(FrameCommands& out, const std::string& level_line) const;

    // The promise being rehearsed, with its options in their order.
    const RehearsalPromise& promise() const { return promises_[static_cast<size_t>(index_)]; }

  private:
    Result choose(int option);
    // On from a message: the next promise, or Done.
    Result next();
    void show_message(std::string text, bool right);
    void ask();

    std::vector<RehearsalPromise> promises_;
    bool marked_from_start_ = false;
    RehearsalTiming timing_;
    Rect board_;
    std::vector<Rect> options_;

    int index_ = 0;
    int attempt_ = 1;
    bool marked_ = false;
    // The last try was wrong: the pairing is shown above the question.
    bool retrying_ = false;
    int focus_ = 0;
    int guard_ = 0;
    std::string message_;
    bool message_right_ = false;
    int message_timer_ = 0;
    int message_shown_ = 0;
    RehearsalChoice last_choice_;
};
