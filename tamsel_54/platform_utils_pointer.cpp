// Pointer positions: mouse presses as they come, finger presses mapped onto
// the screen, in the browser through the page's canvas metrics.
#include <algorithm>
#include <cmath>

#include "platform_pointer.h"

// ---- Pointer positions -----------------------------------------------------

#ifndef __EMSCRIPTEN__
// The browser's own is in platform_utils_web.cpp.
const CanvasMetricsSource* platform_canvas_metrics() {
    return nullptr;
}
#endif

double _clamp(double value, double minimum, double maximum) {
    return std::max(minimum, std::min(maximum, value));
}

std::optional<CanvasMetrics> _get_web_canvas_metrics(const CanvasMetricsSource* page) {
    if (page == nullptr) return std::nullopt;
    return page->read();
}

namespace {
bool usable_extent(const std::optional<double>& v) {
    return v && std::isfinite(*v) && *v != 0.0;
}
bool finite(const std::optional<double>& v) {
    return v && std::isfinite(*v);
}

int truncate_to_pixel(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::floor(v));
}
}  // namespace

std::optional<Point> _map_web_client_to_screen(const SDL_Surface* screen, double client_x,
                                               double client_y, const CanvasMetricsSource* page) {
    const auto metrics = _get_web_canvas_metrics(page);
    if (!metrics || screen == nullptr) return std::nullopt;
    if (!usable_extent(metrics->width) || !usable_extent(metrics->height)) return std::nullopt;
    // Without a numeric origin, or with a pointer position that is no number,
    // there is nothing to map; the caller falls back to the event's own
    // coordinates. (A NaN would otherwise pass _clamp as its upper bound.)
    if (!finite(metrics->left) || !finite(metrics->top)) return std::nullopt;
    if (!std::isfinite(client_x) || !std::isfinite(client_y)) return std::nullopt;
    const double rx = _clamp((client_x - *metrics->left) / *metrics->width, 0.0, 1.0);
    const double ry = _clamp((client_y - *metrics->top) / *metrics->height, 0.0, 1.0);
    return Point{truncate_to_pixel(rx * screen->w), truncate_to_pixel(ry * screen->h)};
}

std::optional<Point> get_touch_pos(const SDL_Event& event, const SDL_Surface* screen,
                                   const CanvasMetricsSource* page) {
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        return Point{event.button.x, event.button.y};
    }
    const bool finger = event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP ||
                        event.type == SDL_FINGERMOTION;
    if (page != nullptr) {
        if (const auto metrics = _get_web_canvas_metrics(page)) {
            if (metrics->clientX && metrics->clientY) {
                if (auto pos = _map_web_client_to_screen(screen, *metrics->clientX,
                                                         *metrics->clientY, page)) {
                    return pos;
                }
            }
            if (finger && usable_extent(metrics->viewportWidth) &&
                usable_extent(metrics->viewportHeight)) {
                if (auto pos = _map_web_client_to_screen(
                        screen, double(event.tfinger.x) * *metrics->viewportWidth,
                        double(event.tfinger.y) * *metrics->viewportHeight, page)) {
                    return pos;
                }
            }
        }
    }
    if (finger && screen != nullptr) {
        const double x = std::isnan(event.tfinger.x) ? 0.0 : _clamp(event.tfinger.x, 0.0, 1.0);
        const double y = std::isnan(event.tfinger.y) ? 0.0 : _clamp(event.tfinger.y, 0.0, 1.0);
        return Point{truncate_to_pixel(x * screen->w), truncate_to_pixel(y * screen->h)};
    }
    return std::nullopt;
}
