/*
 * Talks to the X server directly, over the display connection SDL already holds, to learn whether
 * full screen requests are answered and to store the title as UTF-8. Both public functions first
 * fetch the native handles through one helper; a null display from it means there is no X11
 * window, so they leave matters to SDL. Built without TAMSEL_HAVE_X11, the same two functions just
 * give those fallback answers.
 */
#include "window_system.h"

#ifdef TAMSEL_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

X11Window x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout and refuses the call unless it is set
    // first.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

}  // namespace

bool window_manager_does_fullscreen(SDL_Window* window) {
    const X11Window x = x11_window(window);
    if (x.display == nullptr) return true;
    // A manager that follows the desktop conventions lists what it supports
    // on the root window; no list, or one without full screen, means the
    // request would go unanswered.
    const Atom supported = XInternAtom(x.display, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length is in 32-bit units, so this reads up to 4096 atoms.
    if (XGetWindowProperty(x.display, DefaultRootWindow(x.display), supported, 0, 4096, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands format 32 data back as an array of longs, 8 bytes each on 64-bit Linux,
            // so it must be read as Atom and not as 32-bit integers.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
        }
        XFree(data);
    }
    return found;
}

void set_legacy_title(SDL_Window* window, const std::string& title) {
    const X11Window x = x11_window(window);
    if (x.display == nullptr) return;
    const Atom utf8 = XInternAtom(x.display, "UTF8_STRING", False);
    XChangeProperty(x.display, x.window, XA_WM_NAME, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XChangeProperty(x.display, x.window, XA_WM_ICON_NAME, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    // Requests wait in Xlib's buffer; the flush sends them now.
    XFlush(x.display);
}

#else

bool window_manager_does_fullscreen(SDL_Window*) {
    return true;
}

void set_legacy_title(SDL_Window*, const std::string&) {}

#endif
