// The shapes several screens share, as draw commands: a board's panel, a
// centred text and a button in the small face.
#pragma once

#include <string>

#include "frame_commands.h"

// A white panel with the board's outline.
cmd::Panel panel(const Rect& rect);
// A text centred in its box, black; in the browser a content block with
// room around the text.
cmd::Text centred_text(const Rect& rect, const std::string& text, TextFont font, int font_size,
                       int font_weight);
// A button of the menu, of the stop dialog or of the settings: its label in
// the small face.
cmd::Button screen_button(const Rect& rect, const std::string& label, Color fill, Color border);
