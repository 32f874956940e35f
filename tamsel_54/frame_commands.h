// A frame as data: the short list of things the draw step puts on the
// screen, each a small value. The game describes a frame once; the desktop
// paints the list, the browser paints its shapes and hands its texts to the
// page. Two equal lists are the same picture, so an unchanged frame is found
// by comparing lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "constants.h"

using Lines = std::vector<std::string>;

// Which of the game's faces a text is set in.
enum class TextFont {
    Medium,
    Small,
    // The study screen's line face, made at the command's size.
    StudyLine,
};

struct DrawCommand {
    enum Kind {
        Clear,      // the whole frame in `color`
        Panel,      // `rect` filled with `color`, `border` of `border_width`, `radius`
        Button,     // a panel with `text` centred in `text_color`
        Text,       // `text` wrapped and centred in `rect`
        FocusRing,  // the keyboard focus around `rect` in `color`
        // The screen renderer's operations, with what each is given.
        Menu,
        TopBar,         // `lines` left, `text` centre, `right_lines` right
        Toast,          // `text` in `color`
        LevelComplete,  // `lines`
        GameComplete,   // `lines`
        Guide,          // scrolled by `amount`
    };
    Kind kind = Clear;
    Rect rect{0, 0, 0, 0};
    std::string text;
    Lines lines;
    std::optional<Lines> right_lines;
    Color color{0, 0, 0};
    Color border{0, 0, 0};
    Color text_color{0, 0, 0};
    int radius = 0;
    int border_width = 0;
    // How a text is set: its face and size, and the weight, padding and line
    // height the page gives it when it draws the text itself.
    TextFont font = TextFont::Medium;
    int font_size = 0;
    int font_weight = 800;
    int padding_x = 0;
    int padding_y = 0;
    double line_height = 1.0;
    int amount = 0;

    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

using FrameCommands = std::vector<DrawCommand>;
