/*
 * Builds each sign from filled rounded rectangles, painted one over another in a single colour so
 * that the overlaps join into one shape. Positions and sizes are fractions of a square centred in
 * the caller's box, so a sign scales without distortion, and a box too small for a readable sign
 * gets nothing. Lines are made by stamping discs, which gives them round ends.
 */
#include "signs.h"

#include <algorithm>
#include <cmath>

#include "senior_helpers.h"

namespace {

constexpr Color SIGN_INK{255, 255, 255};

void disc(SDL_Surface* screen, int cx, int cy, int diameter, Color color) {
    const Rect box{cx - diameter / 2, cy - diameter / 2, diameter, diameter};
    fill_rounded_rect(screen, box, color, diameter / 2);
}

// A stroke with round ends: discs stamped along the segment.
void stroke(SDL_Surface* screen, double x0, double y0, double x1, double y1, int width,
            Color color) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Rounding up keeps the stamps at most a pixel apart: a length of 10.2 gives 11 steps and 12
    // discs. At least one step keeps the division below valid when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        disc(screen, static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
             static_cast<int>(std::lround(y0 + (y1 - y0) * t)), width, color);
    }
}

}  // namespace

void draw_toast_sign(SDL_Surface* screen, const Rect& box, Color color, ToastKind kind) {
    const int s = std::min(box.width, box.height);
    if (s < 8) return;
    const double x = box.x + (box.width - s) / 2.0;
    const double y = box.y + (box.height - s) / 2.0;
    fill_rounded_rect(screen, Rect{static_cast<int>(x), static_cast<int>(y), s, s}, color, s / 2);
    // An eighth of the side, but never under 3 pixels: a side of 40 gives 5, a side of 16 gives 3.
    const int pen = std::max(3, s / 8);
    if (kind == ToastKind::Right) {
        // The check's two strokes share the point (0.44, 0.69), where their round ends form the
        // corner.
        stroke(screen, x + 0.27 * s, y + 0.52 * s, x + 0.44 * s, y + 0.69 * s, pen, SIGN_INK);
        stroke(screen, x + 0.44 * s, y + 0.69 * s, x + 0.74 * s, y + 0.33 * s, pen, SIGN_INK);
    } else {
        stroke(screen, x + 0.5 * s, y + 0.24 * s, x + 0.5 * s, y + 0.58 * s, pen, SIGN_INK);
        disc(screen, static_cast<int>(x + 0.5 * s), static_cast<int>(y + 0.75 * s), pen + 2,
             SIGN_INK);
    }
}

void draw_bell(SDL_Surface* screen, const Rect& box, Color color) {
    const int s = std::min(box.width, box.height);
    if (s < 10) return;
    const int x = box.x + (box.width - s) / 2;
    const int y = box.y + (box.height - s) / 2;
    auto at = [s](double f) { return static_cast<int>(std::lround(f * s)); };
    disc(screen, x + at(0.5), y + at(0.09), at(0.18), color);
    // A round top over straight sides that meet the rim.
    const Rect dome{x + at(0.2), y + at(0.12), at(0.6), at(0.56)};
    fill_rounded_rect(screen, dome, color, dome.width / 2);
    // Square corners here fill out the dome's rounded lower ones. With a side of 100 the dome
    // spans 12 to 68 and this piece 40 to 66; the rim, from 62 to 76, covers both lower edges.
    fill_rounded_rect(screen, Rect{dome.x, y + at(0.4), dome.width, at(0.26)}, color, 0);
    fill_rounded_rect(screen, Rect{x + at(0.06), y + at(0.62), at(0.88), at(0.14)}, color,
                      at(0.06));
    disc(screen, x + at(0.5), y + at(0.86), at(0.2), color);
}

Rect bell_box(const Rect& option) {
    // Multiplying first keeps the integer division from giving zero: a height of 100 gives a side
    // of 45, placed 27 below the option's top.
    const int side = option.height * 9 / 20;
    return Rect{option.x + 30, option.y + (option.height - side) / 2, side, side};
}
