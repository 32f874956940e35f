// SDL events as intents: what an event means, whatever device it came from,
// and never what it does in a state. The game's handlers see only intents.
#pragma once

#include <SDL.h>

#include <optional>

#include "constants.h"
#include "intent.h"
#include "platform_pointer.h"

// How a press's window position reaches the logical frame.
struct PressMapping {
    // The surface the press is read against: the frame itself, or the
    // window's own surface when the frame is shown scaled on it.
    const SDL_Surface* surface = nullptr;
    // The page's canvas metrics in the browser; null on the desktop.
    const CanvasMetricsSource* canvas = nullptr;
    // Where the scaled frame sits in the window; none when `surface` is the
    // frame itself.
    std::optional<Rect> scaled_target = std::nullopt;
};

// What translation needs to know of the window an event came from.
struct EventContext {
    PressMapping presses;
    // F11 and Alt+Return switch a desktop window to full screen; the
    // browser's page keeps those keys for itself.
    bool fullscreen_keys = true;
    // A text field has the focus: Space and letters arrive as text, and
    // Backspace deletes.
    bool text_entry = false;
};

// A press's position on the logical frame; none in a scaled window's margins.
std::optional<Point> press_position(const SDL_Event& event, const PressMapping& mapping);

// The event's meaning, or none for an event the game ignores.
std::optional<Intent> translate_event(const SDL_Event& event, const EventContext& context);
