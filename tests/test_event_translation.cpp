// SDL events translated into intents, with the device a press came from, on
// a window showing the frame itself, a scaled window and the browser's page.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "event_translation.h"
#include "scenario.h"

namespace {

// Lets unique_ptr release surfaces, so a failed ASSERT that leaves the test early does not leak
// them.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr make_surface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
}

// Only the key code, modifiers and repeat flag are set; the rest of the event is zero. SDL marks
// the events of a held key with a repeat that is not 0.
SDL_Event key_event(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

// In SDL a positive y scrolls away from the user, so the -3 used below scrolls towards the user;
// the sign is passed on unchanged as the amount.
SDL_Event wheel_event(Sint32 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return event;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event quit_event() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// The click SDL makes up for a finger on a touch screen.
SDL_Event touch_mouse_event(int x, int y) {
    SDL_Event event = mouse_event(x, y);
    // This id is how SDL marks such clicks. They must give no intent, because the finger event
    // already gives a Confirm and one tap would otherwise count twice.
    event.button.which = SDL_TOUCH_MOUSEID;
    return event;
}

// Puts an intent into words, both for comparing and for failure messages. Fields at their defaults
// are left out, and the text is not included, which is why the text field test compares the
// intents themselves.
std::string describe(const std::optional<Intent>& intent) {
    if (!intent) return "none";
    std::ostringstream out;
    out << "kind " << intent->kind << ", device " << input_device_name(intent->device);
    if (intent->at) out << ", at " << intent->at->x << "," << intent->at->y;
    if (intent->key != NavKey::None) out << ", key " << static_cast<int>(intent->key);
    if (intent->amount != 0) out << ", amount " << intent->amount;
    return out.str();
}

// The parameters are ordered for the table below and differ from the order of Intent's own
// members, where key and amount come before device.
Intent intent(Intent::Kind kind, std::optional<Point> at = std::nullopt,
              InputDevice device = InputDevice::Key, NavKey key = NavKey::None,
              long long amount = 0) {
    return Intent{kind, at, key, amount, device};
}

// Selects how the loop below sets up the context: presses taken on the frame itself, presses
// mapped back from a scaled picture, or fullscreen keys switched off.
enum class Window { Frame, Scaled, Browser };

struct Case {
    const char* name;
    Window window;
    SDL_Event event;
    std::optional<Intent> expected;
};

}  // namespace

TEST(EventTranslation, EachEventBecomesItsIntentWithTheDeviceItCameFrom) {
    // The logical frame, and a 720 x 600 window showing it at half size
    // 75 from the top (the margins above and below hit nothing).
    const SurfacePtr frame = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    const SurfacePtr window = make_surface(SCREEN_WIDTH / 2, 600);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(window, nullptr);
    // The picture is 450 high in a window of 600, which leaves 75 above and below. A click at
    // 50,100 therefore maps to 50 * 2 = 100 and (100 - 75) * 2 = 50, while one at y 20 lies in the
    // margin.
    const Rect target{0, 75, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};

    // Finger positions are fractions of the window, mouse positions are pixels. In the scaled
    // window a finger at 0.5,0.5 is pixel 360,300 and maps to 720,450, the middle of the frame.
    const std::vector<Case> cases = {
        {"Space", Window::Frame, key_event(SDLK_SPACE), intent(Intent::Confirm)},
        {"Return", Window::Frame, key_event(SDLK_RETURN), intent(Intent::Confirm)},
        {"a held Space repeating", Window::Frame, key_event(SDLK_SPACE, KMOD_NONE, 1),
         std::nullopt},
        {"Escape", Window::Frame, key_event(SDLK_ESCAPE), intent(Intent::Back)},
        {"i", Window::Frame, key_event(SDLK_i), intent(Intent::OpenGuide)},
        {"an arrow", Window::Frame, key_event(SDLK_DOWN),
         intent(Intent::MoveFocus, std::nullopt, InputDevice::Key, NavKey::Down)},
        {"a key with no meaning", Window::Frame, key_event(SDLK_q), std::nullopt},
        {"F11 on the desktop", Window::Frame, key_event(SDLK_F11),
         intent(Intent::ToggleFullscreen)},
        {"Alt+Return on the desktop", Window::Scaled, key_event(SDLK_RETURN, KMOD_LALT),
         intent(Intent::ToggleFullscreen)},
        {"Alt+Return in the browser", Window::Browser, key_event(SDLK_RETURN, KMOD_LALT),
         intent(Intent::Confirm)},
        {"F11 in the browser", Window::Browser, key_event(SDLK_F11), std::nullopt},
        {"a left click on the frame", Window::Frame, mouse_event(100, 200),
         intent(Intent::Confirm, Point{100, 200}, InputDevice::Mouse)},
        {"a right click", Window::Frame, mouse_event(100, 200, SDL_BUTTON_RIGHT), std::nullopt},
        {"the click made up for a finger", Window::Frame, touch_mouse_event(100, 200),
         std::nullopt},
        {"a finger on the frame", Window::Frame, finger_event(0.5f, 0.25f),
         intent(Intent::Confirm, Point{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 4}, InputDevice::Touch)},
        {"a click in a scaled window", Window::Scaled, mouse_event(50, 100),
         intent(Intent::Confirm, Point{100, 50}, InputDevice::Mouse)},
        {"a click in a scaled window's margin", Window::Scaled, mouse_event(50, 20), std::nullopt},
        {"a finger in a scaled window", Window::Scaled, finger_event(0.5f, 0.5f),
         intent(Intent::Confirm, Point{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2}, InputDevice::Touch)},
        {"the wheel", Window::Frame, wheel_event(-3),
         intent(Intent::Scroll, std::nullopt, InputDevice::Key, NavKey::None, -3)},
        {"the window exposed", Window::Frame, window_event(SDL_WINDOWEVENT_EXPOSED),
         intent(Intent::WindowShown)},
        {"the window restored", Window::Frame, window_event(SDL_WINDOWEVENT_RESTORED),
         intent(Intent::WindowShown)},
        {"the window resized", Window::Frame, window_event(SDL_WINDOWEVENT_SIZE_CHANGED),
         intent(Intent::WindowResized)},
        {"the window moved", Window::Frame, window_event(SDL_WINDOWEVENT_MOVED), std::nullopt},
        {"the window closed", Window::Frame, quit_event(), intent(Intent::Quit)},
    };
    for (const Case& c : cases) {
        // A fresh context for each case, so that a scaled target does not carry over to the next
        // one.
        EventContext context;
        // The context only borrows the surface; the unique_ptrs above keep it alive until the test
        // ends.
        context.presses.surface = frame.get();
        if (c.window == Window::Scaled) {
            context.presses.surface = window.get();
            context.presses.scaled_target = target;
        }
        // Without these keys F11 means nothing and Alt+Return falls back to what Return does
        // alone, a Confirm.
        context.fullscreen_keys = c.window != Window::Browser;
        EXPECT_EQ(describe(translate_event(c.event, context)), describe(c.expected)) << c.name;
    }
}

// While a text field has the focus the keyboard writes: committed text and
// the input method's composition come through, Space and letters are text,
// Backspace deletes (held down too), Return still confirms and Escape and
// the arrows keep their meaning. Without a field the text events are none.
TEST(EventTranslation, ATextFieldTakesTextAndTheKeysThatEditIt) {
    // Committed and composed text lie in different members of the event union, so the type decides
    // which buffer is filled. snprintf cuts the text to the buffer size, counted in bytes: a
    // Hangul syllable takes three in UTF-8.
    const auto text_event = [](Uint32 type, const char* text) {
        SDL_Event event{};
        event.type = type;
        std::snprintf(type == SDL_TEXTINPUT ? event.text.text : event.edit.text,
                      SDL_TEXTINPUTEVENT_TEXT_SIZE, "%s", text);
        return event;
    };
    // Sets only the kind and the text, so the other members keep Intent's defaults.
    const auto with_text = [](Intent::Kind kind, const char* text) {
        Intent made{kind};
        made.text = text;
        return made;
    };
    // Space and i give nothing while a field has the focus, because their characters arrive
    // separately as SDL_TEXTINPUT. The last rows show that the keypad's Enter and Backspace have a
    // meaning only with a field.
    const struct {
        const char* name;
        bool field;
        SDL_Event event;
        std::optional<Intent> expected;
    } cases[] = {
        {"text", true, text_event(SDL_TEXTINPUT, "혈압약"), with_text(Intent::TextInput, "혈압약")},
        {"a syllable composed", true, text_event(SDL_TEXTEDITING, "혀"),
         with_text(Intent::TextEditing, "혀")},
        {"the composition done", true, text_event(SDL_TEXTEDITING, ""),
         with_text(Intent::TextEditing, "")},
        {"Space", true, key_event(SDLK_SPACE), std::nullopt},
        {"i", true, key_event(SDLK_i), std::nullopt},
        {"Backspace", true, key_event(SDLK_BACKSPACE), Intent{Intent::DeleteBack}},
        {"Backspace held", true, key_event(SDLK_BACKSPACE, KMOD_NONE, 1),
         Intent{Intent::DeleteBack}},
        {"Return", true, key_event(SDLK_RETURN), Intent{Intent::Confirm}},
        {"the keypad's Enter", true, key_event(SDLK_KP_ENTER), Intent{Intent::Confirm}},
        {"Escape", true, key_event(SDLK_ESCAPE), Intent{Intent::Back}},
        {"an arrow", true, key_event(SDLK_DOWN),
         Intent{Intent::MoveFocus, std::nullopt, NavKey::Down}},
        {"F11", true, key_event(SDLK_F11), Intent{Intent::ToggleFullscreen}},
        {"text without a field", false, text_event(SDL_TEXTINPUT, "a"), std::nullopt},
        {"a composition without a field", false, text_event(SDL_TEXTEDITING, "혀"), std::nullopt},
        {"Backspace without a field", false, key_event(SDLK_BACKSPACE), std::nullopt},
        {"the keypad's Enter without a field", false, key_event(SDLK_KP_ENTER), std::nullopt},
    };
    for (const auto& c : cases) {
        EventContext context;
        // No surface is set, as no case here is a press with a position.
        context.text_entry = c.field;
        const std::optional<Intent> got = translate_event(c.event, context);
        // Compares every member that Intent's equality covers, so the device of a key event must
        // match the default left in the expected intents.
        EXPECT_EQ(got, c.expected) << c.name << ": " << describe(got);
    }
}
