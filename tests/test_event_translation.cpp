// SDL events translated into intents, with the device a press came from, on
// a window showing the frame itself, a scaled window and the browser's page.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "event_translation.h"
#include "scenario.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr make_surface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
}

SDL_Event key_event(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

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
    event.button.which = SDL_TOUCH_MOUSEID;
    return event;
}

std::string describe(const std::optional<Intent>& intent) {
    if (!intent) return "none";
    std::ostringstream out;
    out << "kind " << intent->kind << ", device " << input_device_name(intent->device);
    if (intent->at) out << ", at " << intent->at->x << "," << intent->at->y;
    if (intent->key != NavKey::None) out << ", key " << static_cast<int>(intent->key);
    if (intent->amount != 0) out << ", amount " << intent->amount;
    return out.str();
}

Intent intent(Intent::Kind kind, std::optional<Point> at = std::nullopt,
              InputDevice device = InputDevice::Key, NavKey key = NavKey::None,
              long long amount = 0) {
    return Intent{kind, at, key, amount, device};
}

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
    const Rect target{0, 75, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};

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
        EventContext context;
        context.presses.surface = frame.get();
        if (c.window == Window::Scaled) {
            context.presses.surface = window.get();
            context.presses.scaled_target = target;
        }
        context.fullscreen_keys = c.window != Window::Browser;
        EXPECT_EQ(describe(translate_event(c.event, context)), describe(c.expected)) << c.name;
    }
}
