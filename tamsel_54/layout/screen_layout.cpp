#include "screen_layout.h"

#include <algorithm>
#include <cmath>

namespace layout_in_force {
// Before a layout is applied: the full-size landscape frame's.
int screen_width = FULL_SCREEN_SIZE.width;
int screen_height = FULL_SCREEN_SIZE.height;
int font_size_large = 67;
int font_size_medium = 49;
int font_size_small = 34;
}  // namespace layout_in_force

namespace {

ScreenLayout& current() {
    static ScreenLayout layout = landscape_layout(FULL_SCREEN_SIZE);
    return layout;
}

}  // namespace

ScreenLayout landscape_layout(ScreenSize size) {
    ScreenLayout layout;
    layout.orientation = Orientation::Landscape;
    layout.size = size;
    const double h = size.height;
    layout.font_large = std::max(52, static_cast<int>(0.075 * h));
    layout.font_medium = std::max(38, static_cast<int>(0.055 * h));
    layout.font_small = std::max(28, static_cast<int>(0.038 * h));
    const int w = std::min(1120, size.width - 80);
    layout.board = Rect{(size.width - w) / 2, 130, w, 280};
    return layout;
}

ScreenLayout portrait_layout() {
    ScreenLayout layout;
    layout.orientation = Orientation::Portrait;
    layout.size = PORTRAIT_SCREEN_SIZE;
    layout.font_large = 64;
    layout.font_medium = 48;
    layout.font_small = 40;
    // Under the page's bar (its two columns, then its centre line on rows of
    // its own, all in 40-pixel text), as wide as the canvas allows.
    layout.board = Rect{24, 260, PORTRAIT_SCREEN_SIZE.width - 48, 340};
    layout.prompt_inset = 40;
    layout.option_columns = 1;
    layout.option_gap = 20;
    // The toast sits in the room left under the options.
    layout.options_bottom_room = 200;
    layout.option_min_height = 100;
    layout.option_max_height = 124;
    layout.study_bottom_room = 180;
    layout.study_text_rows = 2;
    return layout;
}

std::optional<Orientation> orientation_for_viewport(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return height > width ? Orientation::Portrait : Orientation::Landscape;
}

const ScreenLayout& screen_layout() {
    return current();
}

void apply_screen_layout(const ScreenLayout& layout) {
    current() = layout;
    layout_in_force::screen_width = layout.size.width;
    layout_in_force::screen_height = layout.size.height;
    layout_in_force::font_size_large = layout.font_large;
    layout_in_force::font_size_medium = layout.font_medium;
    layout_in_force::font_size_small = layout.font_small;
}

void fix_screen_size(ScreenSize size) {
    apply_screen_layout(landscape_layout(size));
}

ToastLayout toast_layout(int text_w, int text_h) {
    const int sign = text_h * 3 / 4;
    const int gap = text_h / 4;
    const int width = sign + gap + text_w;
    const Point corner = place_center(width, text_h, SCREEN_WIDTH / 2, SCREEN_HEIGHT - 52);
    return ToastLayout{Rect{corner.x, corner.y + (text_h - sign) / 2, sign, sign},
                       Point{corner.x + sign + gap, corner.y},
                       Rect{corner.x, corner.y, width, text_h}.inflate(36, 20)};
}

int toast_room(int text_h) {
    // The box's top is its text's top less its 10-pixel margin; 8 more
    // keep it off the answers' edge.
    const ToastLayout layout = toast_layout(0, text_h);
    return SCREEN_HEIGHT - layout.box.y + 8;
}
