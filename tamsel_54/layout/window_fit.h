// How the logical frame reaches a window of any size: scaled to fit with its
// aspect kept and centred, the margins left in the background colour; and
// how a pointer position in the window maps back onto the frame.
#pragma once

#include <optional>

#include "constants.h"

// The rectangle of a `window_w` x `window_h` window that shows a
// `frame_w` x `frame_h` frame: as large as fits, aspect kept, centred.
Rect fit_frame(int window_w, int window_h, int frame_w, int frame_h);

// The frame position under the window position `at`, for a frame shown in
// `target`; nothing in the margins.
std::optional<Point> window_to_frame(Point at, const Rect& target, int frame_w, int frame_h);

// The first window's size: the logical size, or smaller with its aspect kept
// where the display's usable area (less the title bar) is smaller.
ScreenSize first_window_size(ScreenSize logical, std::optional<ScreenSize> usable);

// The smallest window in which a text of `smallest_text` pixels on the
// logical frame still shows at `readable` pixels or more.
ScreenSize minimum_window_size(ScreenSize logical, int smallest_text, int readable = 16);

// A window moved onto `usable` when it sticks out of it, made smaller (its
// aspect kept, not below `minimum` unless the area itself is smaller) when
// it does not fit; a window that fits stays as it is.
Rect refit_window(const Rect& window, const Rect& usable, ScreenSize minimum);
