// Arrow-key focus movement among an ordered list of rectangles, by
// direction: the half of the keyboard module that needs no SDL, so that a
// game flow can move its focus without knowing where keys come from.
#pragma once

#include <optional>
#include <vector>

#include "geometry.h"

// Other: a key that is no arrow; the focus goes to the bottom row, nearest
// the current box, as a key that points nowhere always has.
enum class FocusStep { Left, Right, Up, Down, Other };

int move_focus_toward(const std::vector<Rect>& rects, std::optional<int> current_index,
                      FocusStep step);
