// What SDL leaves to the program on some window systems. On X11: whether a
// window manager takes full screen requests, and a title that every window
// manager reads right. Elsewhere these are answered for SDL's own way.
#pragma once

#include <SDL.h>

#include <string>

// False only on an X server whose window manager (if any) does not support
// full screen windows: the program then covers the display itself.
bool window_manager_does_fullscreen(SDL_Window* window);

// SDL writes the legacy title (WM_NAME) in the locale's encoding, which
// garbles Korean under a C locale; this writes it as UTF-8 text.
void set_legacy_title(SDL_Window* window, const std::string& title);
