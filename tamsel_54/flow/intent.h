// What an input means, whatever device it came from: the language in which
// the window's events and the page's actions reach the game flow. Nothing
// here knows of SDL; event_translation turns SDL's events into intents.
#pragma once

#include <optional>
#include <string>

#include "geometry.h"
#include "rect_focus.h"
#include "trial_log.h"

// The keys that move or scroll, named by what they do.
enum class NavKey { None, Left, Right, Up, Down, PageUp, PageDown, Home, End };

// Each kind has one handler that keys, presses and the page's actions
// share; the device a press came from travels with it.
struct Intent {
    enum Kind {
        Quit,
        Confirm,  // Space, Return, a press or a tap (with where it landed)
        Back,     // Escape
        OpenGuide,
        MoveFocus,  // an arrow key
        Scroll,     // the wheel
        ScrollKey,  // PageUp, PageDown, Home or End
        ToggleFullscreen,
        WindowShown,
        WindowResized,
        DisplayChanged,  // a display's size, or the window's display
        // "몇 번째?": the C key, its button, the page's `peek`
        CheckCounter,
        // While a text field has the focus: committed text (UTF-8), the
        // input method's syllable as it is being composed (empty when
        // done), and Backspace.
        TextInput,
        TextEditing,
        DeleteBack,
    };
    Kind kind = Quit;
    std::optional<Point> at = std::nullopt;
    NavKey key = NavKey::None;
    long long amount = 0;
    InputDevice device = InputDevice::Key;
    // TextInput's and TextEditing's text.
    std::string text = {};

    bool operator==(const Intent&) const = default;
};

// The focus's step for an arrow; any other key is no direction.
constexpr FocusStep focus_step(NavKey key) {
    switch (key) {
        case NavKey::Left:
            return FocusStep::Left;
        case NavKey::Right:
            return FocusStep::Right;
        case NavKey::Up:
            return FocusStep::Up;
        case NavKey::Down:
            return FocusStep::Down;
        default:
            return FocusStep::Other;
    }
}
