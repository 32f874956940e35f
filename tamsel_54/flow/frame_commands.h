// A frame as data: the short list of things the draw step puts on the
// screen, each a small value of one kind. The game describes a frame once;
// the desktop paints the list, the browser paints its shapes and hands its
// texts to the page. Two equal lists are the same picture, so an unchanged
// frame is found by comparing lists.
//
// A command is a variant of one struct per kind, and every consumer visits
// it with one handler per kind (see `Overloaded`): a kind added here does
// not compile until each consumer says what it does with it.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "constants.h"
#include "toast_kind.h"

using Lines = std::vector<std::string>;

// Which of the game's faces a text is set in.
enum class TextFont {
    Medium,
    Small,
    // The study screen's line face, made at the command's size.
    StudyLine,
};

// How a text is set: its face, size and colour, and the weight, padding and
// line height the page gives it when it draws the text itself.
struct TextStyle {
    TextFont font = TextFont::Medium;
    int size = 0;
    int weight = 800;
    Color color{0, 0, 0};
    int padding_x = 0;
    int padding_y = 0;
    double line_height = 1.0;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

namespace cmd {

// The whole frame in one colour.
struct Clear {
    Color color{0, 0, 0};
    friend bool operator==(const Clear&, const Clear&) = default;
};

// A filled rounded rectangle with an outline.
struct Panel {
    Rect rect{0, 0, 0, 0};
    Color fill{0, 0, 0};
    Color border{0, 0, 0};
    int radius = 0;
    int border_width = 0;
    friend bool operator==(const Panel&, const Panel&) = default;
};

// A button's frame with its label centred in it.
struct Button {
    Rect rect{0, 0, 0, 0};
    std::string label;
    Color fill{0, 0, 0};
    Color border{0, 0, 0};
    TextStyle style;
    // The "알림" option's bell at the button's left.
    bool bell = false;
    friend bool operator==(const Button&, const Button&) = default;
};

// A text wrapped and centred in its box.
struct Text {
    Rect rect{0, 0, 0, 0};
    std::string text;
    TextStyle style;
    friend bool operator==(const Text&, const Text&) = default;
};

// The keyboard focus around a box.
struct FocusRing {
    Rect rect{0, 0, 0, 0};
    Color color{0, 0, 0};
    friend bool operator==(const FocusRing&, const FocusRing&) = default;
};

// The screen renderer's operations, each with what it is given.
struct Menu {
    // The line that says how to begin, where the usual one would not be
    // true (while a plan runs a press away from the buttons starts
    // nothing); empty for the usual one.
    std::string prompt;
    friend bool operator==(const Menu&, const Menu&) = default;
};

struct TopBar {
    Lines left;
    std::string centre;
    std::optional<Lines> right;
    friend bool operator==(const TopBar&, const TopBar&) = default;
};

struct Toast {
    std::string text;
    Color color{0, 0, 0};
    ToastKind kind = ToastKind::Right;
    friend bool operator==(const Toast&, const Toast&) = default;
};

struct LevelComplete {
    Lines lines;
    // The session of the plan ended with this level: what follows is the
    // menu, not the next level.
    bool leads_to_menu = false;
    friend bool operator==(const LevelComplete&, const LevelComplete&) = default;
};

struct GameComplete {
    Lines lines;
    // The run began at the first level (its title says the whole game).
    bool whole_game = true;
    friend bool operator==(const GameComplete&, const GameComplete&) = default;
};

// The guide, scrolled down by `offset` pixels.
struct Guide {
    int offset = 0;
    friend bool operator==(const Guide&, const Guide&) = default;
};

}  // namespace cmd

using DrawCommand =
    std::variant<cmd::Clear, cmd::Panel, cmd::Button, cmd::Text, cmd::FocusRing, cmd::Menu,
                 cmd::TopBar, cmd::Toast, cmd::LevelComplete, cmd::GameComplete, cmd::Guide>;

using FrameCommands = std::vector<DrawCommand>;

// One handler per kind for std::visit: `std::visit(Overloaded{[](const
// cmd::Clear&) {...}, ...}, command)`. A missing kind is a compile error,
// so handlers name every kind instead of taking `auto`.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;
