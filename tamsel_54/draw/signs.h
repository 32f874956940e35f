// Small signs drawn from shapes, as the built-in face has no glyphs for
// them: the toast's mark of a right or a wrong answer, and the bell that
// marks the "알림" option.
#pragma once

#include <SDL.h>

#include "geometry.h"
#include "toast_kind.h"

// A disc in `color` filling `box`, with a white check (right) or a white
// exclamation mark (wrong) in it.
void draw_toast_sign(SDL_Surface* screen, const Rect& box, Color color, ToastKind kind);

// A bell in `color` filling `box`: knob, dome, rim and clapper.
void draw_bell(SDL_Surface* screen, const Rect& box, Color color);

// Where an option's bell goes: a square at the option's left, upright
// centred, sized from the option's height.
Rect bell_box(const Rect& option);
