#include "rect_focus.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

Point _rect_center(const Rect& rect) {
    return {rect.centerx(), rect.centery()};
}

bool _direction_matches(int dx, int dy, FocusStep key) {
    switch (key) {
        case FocusStep::Left:
            return dx < 0;
        case FocusStep::Right:
            return dx > 0;
        case FocusStep::Up:
            return dy < 0;
        case FocusStep::Down:
            return dy > 0;
        default:
            return false;
    }
}

int _primary_delta(int dx, int dy, FocusStep key) {
    switch (key) {
        case FocusStep::Left:
            return -dx;
        case FocusStep::Right:
            return dx;
        case FocusStep::Up:
            return -dy;
        default:
            return dy;
    }
}

int _secondary_delta(int dx, int dy, FocusStep key) {
    return (key == FocusStep::Left || key == FocusStep::Right) ? std::abs(dy) : std::abs(dx);
}

}  // namespace

int move_focus_toward(const std::vector<Rect>& rects, std::optional<int> current_index,
                      FocusStep key) {
    const int count = static_cast<int>(rects.size());
    if (count == 0) return 0;
    int current = current_index.value_or(0);
    if (current < 0 || current >= count) current = 0;
    const Rect& from = rects[static_cast<size_t>(current)];
    const Point c = _rect_center(from);
    const bool across = key == FocusStep::Left || key == FocusStep::Right;

    // A box in line with the current one (their spans across the key's
    // direction overlap) comes first: Right in a row of buttons stays in
    // that row even when a wider box above is a little nearer.
    std::optional<std::tuple<int, int, int, double, int>> best;
    for (int i = 0; i < count; ++i) {
        if (i == current) continue;
        const Point p = _rect_center(rects[static_cast<size_t>(i)]);
        const int dx = p.x - c.x;
        const int dy = p.y - c.y;
        if (!_direction_matches(dx, dy, key)) continue;
        const Rect& to = rects[static_cast<size_t>(i)];
        const bool in_line = across ? to.y < from.bottom() && from.y < to.bottom()
                                    : to.x < from.right() && from.x < to.right();
        const auto score = std::make_tuple(in_line ? 0 : 1, _primary_delta(dx, dy, key),
                                           _secondary_delta(dx, dy, key),
                                           std::sqrt(double(dx) * dx + double(dy) * dy), i);
        if (!best || score < *best) best = score;
    }
    if (best) return std::get<4>(*best);

    // Nothing lies that way: stay in the extreme column or row, nearest to
    // the current centre across the axis; the first in the list wins a tie.
    const bool horizontal = key == FocusStep::Left || key == FocusStep::Right;
    int extreme = horizontal ? _rect_center(rects[0]).x : _rect_center(rects[0]).y;
    for (const Rect& r : rects) {
        const Point p = _rect_center(r);
        const int v = horizontal ? p.x : p.y;
        if ((key == FocusStep::Left || key == FocusStep::Up) ? v < extreme : v > extreme)
            extreme = v;
    }
    int result = current;
    int best_offset = -1;
    for (int i = 0; i < count; ++i) {
        const Point p = _rect_center(rects[static_cast<size_t>(i)]);
        if ((horizontal ? p.x : p.y) != extreme) continue;
        const int offset = horizontal ? std::abs(p.y - c.y) : std::abs(p.x - c.x);
        if (best_offset < 0 || offset < best_offset) {
            best_offset = offset;
            result = i;
        }
    }
    return result;
}
