// Rounded rectangles, panels, buttons and the grid layout.
//
// Corners are rasterised with coverage: each pixel on an arc is blended
// against what lies beneath by the share of its square inside the shape, so
// the curves look smooth. Every straight edge lies on whole pixel boundaries
// and is painted with full coverage, pixel-exact.
#include "senior_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "render_cache.h"

namespace {

// Sub-columns per pixel when integrating a pixel square against a disk; the
// vertical extent of each sub-column is taken exactly.
constexpr int COVERAGE_SUBCOLUMNS = 16;

// The share of the pixel square [px, px+1] x [py, py+1] that lies inside the
// disk around (cx, cy) of radius `r`.
double disk_coverage(int px, int py, double cx, double cy, double r) {
    const double nearest_x = std::clamp(cx, double(px), double(px + 1));
    const double nearest_y = std::clamp(cy, double(py), double(py + 1));
    const double near_dx = nearest_x - cx;
    const double near_dy = nearest_y - cy;
    if (near_dx * near_dx + near_dy * near_dy >= r * r) return 0.0;
    const double far_dx = std::max(std::abs(px - cx), std::abs(px + 1 - cx));
    const double far_dy = std::max(std::abs(py - cy), std::abs(py + 1 - cy));
    if (far_dx * far_dx + far_dy * far_dy <= r * r) return 1.0;

    double covered = 0.0;
    for (int i = 0; i < COVERAGE_SUBCOLUMNS; ++i) {
        const double dx = px + (i + 0.5) / COVERAGE_SUBCOLUMNS - cx;
        if (std::abs(dx) >= r) continue;
        const double half = std::sqrt(r * r - dx * dx);
        const double top = std::max(double(py), cy - half);
        const double bottom = std::min(double(py + 1), cy + half);
        if (bottom > top) covered += bottom - top;
    }
    return covered / COVERAGE_SUBCOLUMNS;
}

// Coverage of the pixels of a top-left corner square of radius `r`, row by
// row; the other three corners are its mirror images.
std::vector<float> make_corner_table(int r) {
    std::vector<float> table(static_cast<size_t>(r) * static_cast<size_t>(r));
    for (int j = 0; j < r; ++j) {
        for (int i = 0; i < r; ++i) {
            table[static_cast<size_t>(j * r + i)] =
                static_cast<float>(disk_coverage(i, j, r, r, r));
        }
    }
    return table;
}

// The tables are pure geometry, so those of the usual small radii are worked
// out once and kept; a larger one is made for the call.
constexpr int LARGEST_KEPT_RADIUS = 128;

const std::vector<float>& corner_table(int r, std::vector<float>& scratch) {
    if (r > LARGEST_KEPT_RADIUS) return scratch = make_corner_table(r);
    static std::map<int, std::vector<float>> kept;
    auto found = kept.find(r);
    if (found == kept.end()) found = kept.emplace(r, make_corner_table(r)).first;
    return found->second;
}

// Direct pixel access for any packed format of one to four bytes.
class PixelAccess {
  public:
    explicit PixelAccess(SDL_Surface* surface) : surface_(surface) {
        locked_ = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    }
    ~PixelAccess() {
        if (locked_) SDL_UnlockSurface(surface_);
    }
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

    Color get(int x, int y) const {
        Uint32 value = 0;
        if (bytes() == 4) {
            std::memcpy(&value, address(x, y), 4);
        } else {
            std::memcpy(&value, address(x, y), bytes());
        }
        Uint8 r, g, b;
        SDL_GetRGB(value, surface_->format, &r, &g, &b);
        return {r, g, b};
    }
    Uint32 map(Color c) const { return SDL_MapRGB(surface_->format, c.r, c.g, c.b); }
    void put(int x, int y, Uint32 value) {
        // Four bytes a pixel is the window's usual format: a fixed-size copy
        // the compiler turns into one store.
        if (bytes() == 4) {
            std::memcpy(address(x, y), &value, 4);
        } else {
            std::memcpy(address(x, y), &value, bytes());
        }
    }
    // A block of one colour: columns [x0, x1) of rows [y0, y1).
    void block(int x0, int x1, int y0, int y1, Uint32 value) {
        if (x1 <= x0 || y1 <= y0) return;
        SDL_Rect run{x0, y0, x1 - x0, y1 - y0};
        SDL_FillRect(surface_, &run, value);
    }

  private:
    size_t bytes() const {
        return static_cast<size_t>(std::min<int>(surface_->format->BytesPerPixel, 4));
    }
    Uint8* address(int x, int y) const {
        return static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch +
               x * surface_->format->BytesPerPixel;
    }

    SDL_Surface* surface_;
    bool locked_ = false;
};

std::uint8_t mix_channel(double beneath, double border, double fill, double border_share,
                         double fill_share) {
    const double value =
        beneath * (1.0 - border_share - fill_share) + border * border_share + fill * fill_share;
    return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

// One pass over a rounded rectangle with an optional fill and an optional
// outline `border_width` thick lying inside it. The outline is the outer
// shape less the inner one: `rect` shrunk by the width on every side, with
// the radius shrunk by the same amount around the same corner centres.
void paint_rounded(SDL_Surface* screen, const Rect& rect, int radius, const Color* fill,
                   const Color* border, int border_width) {
    if (screen == nullptr || rect.width <= 0 || rect.height <= 0) return;
    if (fill == nullptr && (border == nullptr || border_width <= 0)) return;

    const int r = std::clamp(radius, 0, std::min(rect.width, rect.height) / 2);
    const int bw = border == nullptr ? 0 : std::max(0, border_width);
    const int inner_r = std::max(0, r - bw);
    const Rect inner{rect.x + bw, rect.y + bw, rect.width - 2 * bw, rect.height - 2 * bw};

    SDL_Rect clip;
    SDL_GetClipRect(screen, &clip);
    const int x0 = std::max(rect.x, clip.x);
    const int x1 = std::min(rect.right(), clip.x + clip.w);
    const int y0 = std::max(rect.y, clip.y);
    const int y1 = std::min(rect.bottom(), clip.y + clip.h);
    if (x0 >= x1 || y0 >= y1) return;

    const Color border_color = border != nullptr ? *border : Color{};
    const Color fill_color = fill != nullptr ? *fill : Color{};
    PixelAccess pixels(screen);
    const Uint32 border_value = pixels.map(border_color);
    const Uint32 fill_value = pixels.map(fill_color);

    // A pixel on an arc: `outer` and `in` are the shares of its square inside
    // the outer and the inner shape.
    auto blend = [&](int px, int py, double outer, double in) {
        const double border_share = outer - in;
        const double fill_share = fill != nullptr ? in : 0.0;
        if (border_share + fill_share <= 0.0) return;
        if (fill_share >= 1.0) return pixels.put(px, py, fill_value);
        if (border_share >= 1.0) return pixels.put(px, py, border_value);
        const Color under = pixels.get(px, py);
        pixels.put(
            px, py,
            pixels.map(
                {mix_channel(under.r, border_color.r, fill_color.r, border_share, fill_share),
                 mix_channel(under.g, border_color.g, fill_color.g, border_share, fill_share),
                 mix_channel(under.b, border_color.b, fill_color.b, border_share, fill_share)}));
    };
    // Whole pixels on a straight part of rows [py0, py1): outline where they
    // lie outside the inner rectangle, fill inside it. The rows must all lie
    // inside the inner rectangle's rows or all outside them.
    const int inner_x0 = inner.x;
    const int inner_x1 = std::max(inner.x, inner.right());
    auto straight = [&](int from, int to, int py0, int py1) {
        auto run = [&](int a, int b, bool is_fill) {
            a = std::max(a, x0);
            b = std::min(b, x1);
            if (!is_fill) {
                pixels.block(a, b, py0, py1, border_value);
            } else if (fill != nullptr) {
                pixels.block(a, b, py0, py1, fill_value);
            }
        };
        if (bw == 0) return run(from, to, true);
        const bool rows_in_inner = py0 >= inner.y && py0 < inner.bottom();
        run(from, std::min(to, inner_x0), false);
        run(std::max(from, inner_x0), std::min(to, inner_x1), rows_in_inner);
        run(std::max(from, inner_x1), to, false);
    };

    std::vector<float> outer_scratch;
    std::vector<float> inner_scratch;
    const std::vector<float>& outer_table = corner_table(r, outer_scratch);
    const std::vector<float>& inner_table = corner_table(inner_r, inner_scratch);
    for (int py = y0; py < y1; ++py) {
        const bool top_band = py < rect.y + r;
        const bool bottom_band = py >= rect.bottom() - r;
        if (!top_band && !bottom_band) {
            // Rows between the corners are alike as long as they stay on the
            // same side of the inner rectangle's top and bottom edges: paint
            // them as one block.
            int end = std::min(y1, rect.bottom() - r);
            for (int edge : {inner.y, inner.bottom()}) {
                if (edge > py && edge < end) end = edge;
            }
            straight(rect.x, rect.right(), py, end);
            py = end - 1;
            continue;
        }
        // The middle of a corner row lies between the two arcs: straight edge.
        straight(rect.x + r, rect.right() - r, py, py + 1);
        // Row and column offsets into the top-left corner's square.
        const int j = top_band ? py - rect.y : rect.bottom() - 1 - py;
        for (int side = 0; side < 2; ++side) {
            const int from = std::max(side == 0 ? rect.x : rect.right() - r, x0);
            const int to = std::min(side == 0 ? rect.x + r : rect.right(), x1);
            for (int px = from; px < to; ++px) {
                const int i = side == 0 ? px - rect.x : rect.right() - 1 - px;
                const double outer = outer_table[static_cast<size_t>(j * r + i)];
                double in = 0.0;
                if (bw == 0) {
                    in = outer;
                } else if (inner_r > 0 && i >= bw && j >= bw) {
                    in = inner_table[static_cast<size_t>((j - bw) * inner_r + (i - bw))];
                }
                blend(px, py, outer, in);
            }
        }
    }
}

}  // namespace

void fill_rounded_rect(SDL_Surface* screen, const Rect& rect, Color color, int radius) {
    paint_rounded(screen, rect, radius, &color, nullptr, 0);
}

void draw_rounded_outline(SDL_Surface* screen, const Rect& rect, Color color, int width,
                          int radius) {
    paint_rounded(screen, rect, radius, nullptr, &color, width);
}

void draw_panel(SDL_Surface* screen, const Rect& rect, Color fill_color, Color border_color,
                int radius, int border_width) {
    // Fill and outline in one pass, so that the arc pixels blend the two
    // colours with the background once instead of letting the fill bleed
    // through the outline's soft edge.
    paint_rounded(screen, rect, radius, &fill_color, &border_color, border_width);
}

void draw_button(SDL_Surface* screen, const Rect& rect, const std::string& label, TTF_Font* font,
                 Color fill_color, Color border_color, Color text_color) {
    draw_panel(screen, rect, fill_color, border_color, 18, 3);
    const TextImage image = text_image(font, label, text_color);
    if (!image) return;
    blit_text(screen, image.get(),
              place_center(image->w, image->h, rect.centerx(), rect.centery()));
}

std::vector<Rect> get_grid_rects(const Rect& area_rect, int count, int columns,
                                 std::optional<int> item_height, int gap) {
    std::vector<Rect> rects;
    if (count <= 0) return rects;
    columns = std::max(1, columns);
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int cell_width = (area_rect.width - gap * (columns - 1)) / columns;
    const int cell_height =
        item_height ? *item_height : (area_rect.height - gap * (rows - 1)) / rows;
    rects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        rects.push_back({area_rect.x + column * (cell_width + gap),
                         area_rect.y + row * (cell_height + gap), cell_width, cell_height});
    }
    return rects;
}
