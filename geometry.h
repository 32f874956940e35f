// The plain types every game of the family draws with: an RGB colour, a
// point and an integer rectangle in screen pixels (y grows downwards), and
// where an image goes when placed by one of its anchors.
#pragma once

#include <cstdint>

struct Color {
    std::uint8_t r, g, b;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Point {
    int x;
    int y;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    // Floor division so that odd and negative sizes follow the same rule.
    int centerx() const { return x + floor_half(width); }
    int centery() const { return y + floor_half(height); }
    bool contains(int px, int py) const {
        return x <= px && px < right() && y <= py && py < bottom();
    }
    bool contains(Point p) const { return contains(p.x, p.y); }
    // Halves truncated toward zero: inflate(-56, -56) shrinks by 28 per side.
    Rect inflate(int dx, int dy) const { return {x - dx / 2, y - dy / 2, width + dx, height + dy}; }

    friend bool operator==(const Rect&, const Rect&) = default;

    static int floor_half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
};

// Top-left corner of an image of size (w, h) placed by one of its anchors.
inline Point place_center(int w, int h, int cx, int cy) {
    return {cx - Rect::floor_half(w), cy - Rect::floor_half(h)};
}
inline Point place_midtop(int w, int cx, int y) {
    return {cx - Rect::floor_half(w), y};
}
inline Point place_topright(int w, int rx, int y) {
    return {rx - w, y};
}
