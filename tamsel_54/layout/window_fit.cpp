/*
 * Integer rectangle arithmetic between a logical frame and the window that shows it, with no state
 * kept between calls. The rectangle from fit_frame is the target window_to_frame expects, so both
 * need the same frame size for a press to land where it was seen. The other three settle the
 * window's own size and place.
 */
#include "window_fit.h"

#include <algorithm>
#include <cmath>

Rect fit_frame(int window_w, int window_h, int frame_w, int frame_h) {
    if (window_w <= 0 || window_h <= 0 || frame_w <= 0 || frame_h <= 0) return Rect{0, 0, 0, 0};
    const double scale = std::min(double(window_w) / frame_w, double(window_h) / frame_h);
    // A very thin frame could round to 0 wide, and window_to_frame would then turn down every
    // press; hence the floor of 1.
    const int w = std::clamp(static_cast<int>(std::lround(frame_w * scale)), 1, window_w);
    const int h = std::clamp(static_cast<int>(std::lround(frame_h * scale)), 1, window_h);
    return Rect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

std::optional<Point> window_to_frame(Point at, const Rect& target, int frame_w, int frame_h) {
    if (!target.contains(at) || target.width <= 0 || target.height <= 0) return std::nullopt;
    // Multiplying first keeps the fraction: 300 into a target 400 wide gives 300 * 800 / 400 = 600
    // on an 800 wide frame.
    const long long x = static_cast<long long>(at.x - target.x) * frame_w / target.width;
    const long long y = static_cast<long long>(at.y - target.y) * frame_h / target.height;
    return Point{static_cast<int>(x), static_cast<int>(y)};
}

ScreenSize first_window_size(ScreenSize logical, std::optional<ScreenSize> usable) {
    if (!usable || usable->width <= 0 || usable->height <= 0) return logical;
    const double scale = std::min(
        {1.0, double(usable->width) / logical.width, double(usable->height) / logical.height});
    return {std::max(1, static_cast<int>(std::floor(logical.width * scale))),
            std::max(1, static_cast<int>(std::floor(logical.height * scale)))};
}

ScreenSize minimum_window_size(ScreenSize logical, int smallest_text, int readable) {
    if (smallest_text <= 0) return logical;
    const auto scaled = [&](int side) {
        // Rounds up, as rounding down would leave the text just too small: 800 * 16 / 24 is 533.3,
        // so the side becomes 534.
        return static_cast<int>((static_cast<long long>(side) * readable + smallest_text - 1) /
                                smallest_text);
    };
    return {scaled(logical.width), scaled(logical.height)};
}

Rect refit_window(const Rect& window, const Rect& usable, ScreenSize minimum) {
    if (usable.width <= 0 || usable.height <= 0 || window.width <= 0 || window.height <= 0) {
        return window;
    }
    int w = window.width;
    int h = window.height;
    if (w > usable.width || h > usable.height) {
        const double scale = std::min(double(usable.width) / w, double(usable.height) / h);
        // The usable area is applied last and so wins over the minimum; the clamps below rely on w
        // and h fitting inside it.
        w = std::min(std::max(static_cast<int>(std::floor(w * scale)), minimum.width),
                     usable.width);
        h = std::min(std::max(static_cast<int>(std::floor(h * scale)), minimum.height),
                     usable.height);
    }
    return Rect{std::clamp(window.x, usable.x, usable.right() - w),
                std::clamp(window.y, usable.y, usable.bottom() - h), w, h};
}
