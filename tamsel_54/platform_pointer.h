// Pointer positions: a press's place on the frame, the page's canvas metrics
// in the browser.
// Part of platform_utils (platform_utils.h holds every subject).
#pragma once

#include <SDL.h>

#include <optional>

#include "geometry.h"

// ---- Pointer positions -----------------------------------------------------

// The page's record of where the canvas lies and where the pointer last was.
// A member that the page leaves out, or that is not a number, is absent.
struct CanvasMetrics {
    std::optional<double> left, top, width, height;
    std::optional<double> clientX, clientY;
    std::optional<double> viewportWidth, viewportHeight;
};

// Reads the page's canvas metrics afresh at every call.
class CanvasMetricsSource {
  public:
    virtual ~CanvasMetricsSource() = default;
    virtual std::optional<CanvasMetrics> read() const = 0;
};

// The page's metrics in the browser build; null on the desktop.
const CanvasMetricsSource* platform_canvas_metrics();

double _clamp(double value, double minimum, double maximum);
std::optional<CanvasMetrics> _get_web_canvas_metrics(const CanvasMetricsSource* page);
std::optional<Point> _map_web_client_to_screen(const SDL_Surface* screen, double client_x,
                                               double client_y, const CanvasMetricsSource* page);
// `page` is the browser page's metrics source, or null outside the browser.
std::optional<Point> get_touch_pos(const SDL_Event& event, const SDL_Surface* screen,
                                   const CanvasMetricsSource* page);
