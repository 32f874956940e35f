/*
 * Maps one SDL event to at most one intent, keeping no state between calls. What the answer
 * depends on, besides the event, comes in through the context: whether a text field has the focus,
 * whether the full-screen keys are taken, and how window positions map to the frame. Key presses
 * pass through a chain of tests whose order decides the meaning, while clicks and finger presses
 * share one path through press_position.
 */
#include "event_translation.h"

#include "window_fit.h"

namespace {

// None means "not an arrow", which lets the caller test the result and go on to the next group of
// keys.
NavKey arrow_key(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return NavKey::Left;
        case SDLK_RIGHT:
            return NavKey::Right;
        case SDLK_UP:
            return NavKey::Up;
        case SDLK_DOWN:
            return NavKey::Down;
        default:
            return NavKey::None;
    }
}

NavKey scroll_key(SDL_Keycode key) {
    switch (key) {
        case SDLK_PAGEUP:
            return NavKey::PageUp;
        case SDLK_PAGEDOWN:
            return NavKey::PageDown;
        case SDLK_HOME:
            return NavKey::Home;
        case SDLK_END:
            return NavKey::End;
        default:
            return NavKey::None;
    }
}

}  // namespace

std::optional<Point> press_position(const SDL_Event& event, const PressMapping& mapping) {
    // The position is first read against the surface. Without a scaled target that is already the
    // frame's own position and is returned as it is; otherwise it is still in window terms and
    // needs the second step.
    const auto at = get_touch_pos(event, mapping.surface, mapping.canvas);
    if (!at || !mapping.scaled_target) return at;
    return window_to_frame(*at, *mapping.scaled_target, SCREEN_WIDTH, SCREEN_HEIGHT);
}

std::optional<Intent> translate_event(const SDL_Event& event, const EventContext& context) {
    switch (event.type) {
        case SDL_QUIT:
            return Intent{Intent::Quit};
        case SDL_TEXTINPUT:
            // Without a focused field typed text is dropped here, and the same key acts through
            // its SDL_KEYDOWN instead.
            if (!context.text_entry) return std::nullopt;
            return Intent{.kind = Intent::TextInput, .text = event.text.text};
        case SDL_TEXTEDITING:
            if (!context.text_entry) return std::nullopt;
            return Intent{.kind = Intent::TextEditing, .text = event.edit.text};
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            // Held down, Backspace goes on deleting, as in any text field.
            if (context.text_entry && key == SDLK_BACKSPACE) return Intent{Intent::DeleteBack};
            // A held key repeats; only its first press counts.
            if (event.key.repeat != 0) return std::nullopt;
            // KMOD_ALT covers both the left and the right Alt key.
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            // This has to come before the Return test below, or Alt+Return would confirm. When the
            // page keeps these keys, Alt+Return does go on to Confirm and F11 ends with no intent.
            if (context.fullscreen_keys && (key == SDLK_F11 || (key == SDLK_RETURN && alt))) {
                return Intent{Intent::ToggleFullscreen};
            }
            // Escape is tested before the text-field branch, so it also leads back while a field
            // has the focus.
            if (key == SDLK_ESCAPE) return Intent{Intent::Back};
            // In a text field Return still confirms (it adds what was
            // written), and Space and letters come as text.
            if (key == SDLK_RETURN || (context.text_entry && key == SDLK_KP_ENTER)) {
                return Intent{Intent::Confirm};
            }
            // The branch ends here for a focused field, so typing "i" or "c" cannot also open the
            // guide or check the counter. Arrows still move the focus; Page Up, Page Down, Home
            // and End do nothing.
            if (context.text_entry) {
                if (const NavKey arrow = arrow_key(key); arrow != NavKey::None) {
                    return Intent{Intent::MoveFocus, std::nullopt, arrow};
                }
                return std::nullopt;
            }
            if (key == SDLK_SPACE) return Intent{Intent::Confirm};
            if (key == SDLK_i) return Intent{Intent::OpenGuide};
            if (key == SDLK_c) return Intent{Intent::CheckCounter};
            if (const NavKey arrow = arrow_key(key); arrow != NavKey::None) {
                return Intent{Intent::MoveFocus, std::nullopt, arrow};
            }
            if (const NavKey scroll = scroll_key(key); scroll != NavKey::None) {
                return Intent{Intent::ScrollKey, std::nullopt, scroll};
            }
            return std::nullopt;
        }
        case SDL_MOUSEBUTTONDOWN:
            // A touch screen sends each tap twice: as a finger and as a
            // made-up mouse click. The finger is the press; counting the
            // click too would skip the study screen on the first tap.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            }
            // A real left click goes on into the finger's case, and event.type still tells the two
            // apart there.
            [[fallthrough]];
        case SDL_FINGERDOWN:
            // A press that lands on no part of the frame, such as a scaled window's margin, gives
            // no intent rather than a Confirm without a position.
            if (const auto at = press_position(event, context.presses)) {
                const InputDevice device =
                    event.type == SDL_FINGERDOWN ? InputDevice::Touch : InputDevice::Mouse;
                return Intent{Intent::Confirm, at, NavKey::None, 0, device};
            }
            return std::nullopt;
        case SDL_MOUSEWHEEL:
            // SDL's sign is passed on unchanged: positive is away from the user. A purely sideways
            // wheel gives a scroll of 0.
            return Intent{Intent::Scroll, std::nullopt, NavKey::None, event.wheel.y};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_RESTORED) {
                return Intent{Intent::WindowShown};
            }
            // SDL sends SIZE_CHANGED for any change of size, including one the program makes
            // itself, while RESIZED follows only outside changes.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                return Intent{Intent::WindowResized};
            }
            if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                return Intent{Intent::DisplayChanged};
            }
            return std::nullopt;
        // A change among the displays themselves is treated like the window's move to another
        // display.
        case SDL_DISPLAYEVENT:
            return Intent{Intent::DisplayChanged};
        default:
            return std::nullopt;
    }
}
