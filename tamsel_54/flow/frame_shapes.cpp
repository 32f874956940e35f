/*
 * Builds the draw commands that several screens share, so that their colours, paddings and
 * outlines are set in one place; the functions draw nothing and keep no state.
 */
#include "frame_shapes.h"

#include "constants.h"

cmd::Panel panel(const Rect& rect) {
    return cmd::Panel{.rect = rect,
                      .fill = COLORS::WHITE,
                      .border = COLORS::PANEL_BORDER,
                      .radius = 24,
                      .border_width = 2};
}

cmd::Text centred_text(const Rect& rect, const std::string& text, TextFont font, int font_size,
                       int font_weight) {
    // The ink is fixed to black; a caller that needs another colour changes the returned command
    // before adding it to its list.
    return cmd::Text{rect, text,
                     TextStyle{.font = font,
                               .size = font_size,
                               .weight = font_weight,
                               .color = COLORS::BLACK,
                               .padding_x = 16,
                               .padding_y = 10,
                               .line_height = 1.25}};
}

// The label's style is fixed here, so buttons made this way differ only in place, label, fill and
// border.
cmd::Button screen_button(const Rect& rect, const std::string& label, Color fill, Color border) {
    return cmd::Button{.rect = rect,
                       .label = label,
                       .fill = fill,
                       .border = border,
                       .style = TextStyle{.font = TextFont::Small,
                                          .size = FONT_SIZE_SMALL,
                                          .weight = 800,
                                          .color = COLORS::BLACK,
                                          .padding_x = 10,
                                          .padding_y = 6,
                                          .line_height = 1.15}};
}
