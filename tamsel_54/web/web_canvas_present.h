// Browser only: puts a finished frame on the page's canvas.
#pragma once

struct SDL_Surface;

// Shows `frame` at the canvas's top left when its pixels are 32 bits with red
// in the lowest byte (the format SDL gives a browser window); their fourth
// byte is set opaque on the way. False for any other frame, which is left to
// SDL's own presentation.
bool present_to_page_canvas(SDL_Surface* frame) noexcept;
