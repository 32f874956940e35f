// Rounded shapes, buttons, word wrapping and wrapped text blocks, drawn on
// a plain software surface with the built-in font.
#include <gtest/gtest.h>

#include "senior_helpers.h"
#include "test_support.h"

namespace {

// Three clearly different colours, so that one pixel tells which part was drawn there. PAPER also
// stands for "nothing drawn" in ink_box, which is why tests paint a part in PAPER to hide it from
// the measurement.
constexpr Color PAPER{10, 20, 30};
constexpr Color INK{250, 240, 230};
constexpr Color EDGE{200, 40, 40};

// Gives each test its own 400 x 300 surface filled with PAPER and the built-in font at size 40.
// Tests that draw more than once call clear between the drawings, or ink_box would measure both
// together.
class Canvas : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGB888);
        // A failed assertion here skips the test body, but TearDown still runs; SDL_FreeSurface
        // accepts the null pointer.
        ASSERT_NE(surface, nullptr);
        clear(surface);
        font = open_builtin_font(40);
        ASSERT_NE(font, nullptr);
    }
    // The surface is a plain pointer and is freed by hand, while the font is released by its
    // FontPtr member.
    void TearDown() override { SDL_FreeSurface(surface); }
    static void clear(SDL_Surface* s) {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, PAPER.r, PAPER.g, PAPER.b));
    }
    // Wrapping limits are measured with the font in use, so the tests do not depend on fixed glyph
    // widths.
    int width_of(const std::string& text) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(font.get(), text.c_str(), &w, &h);
        return w;
    }
    // The smallest rectangle holding every pixel that is not PAPER.
    Rect ink_box() const {
        // The bounds start inside out, so the first inked pixel sets all four. If right is still
        // -1 after the scan, nothing was drawn and the result is the empty Rect.
        int left = surface->w, top = surface->h, right = -1, bottom = -1;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (pixel_at(surface, x, y) == PAPER) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // The bounds are the last inked pixels themselves, hence the + 1: ink from column 100 to
        // 299 is 200 wide.
        return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
    }
    // Walks the fixture surface's size, so the other surface must be at least as large.
    bool same_pixels(SDL_Surface* other) const {
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (!(pixel_at(surface, x, y) == pixel_at(other, x, y))) return false;
            }
        }
        return true;
    }

    SDL_Surface* surface = nullptr;
    FontPtr font;
};

}  // namespace

// ---- Rounded shapes --------------------------------------------------------

TEST_F(Canvas, FilledRoundedRectHasExactStraightEdgesAndSoftCorners) {
    // The right and bottom edges are exclusive: the rect covers columns 50 to 249 and rows 40 to
    // 139. With radius 20 the top edge is straight from column 70 to 229.
    const Rect r{50, 40, 200, 100};
    fill_rounded_rect(surface, r, INK, 20);
    const struct {
        int x, y;
        Color want;
    } probes[] = {
        {150, 90, INK},    {150, 40, INK},  {150, 39, PAPER},  {150, 139, INK},
        {150, 140, PAPER}, {50, 90, INK},   {49, 90, PAPER},   {249, 90, INK},
        {250, 90, PAPER},  {50, 40, PAPER}, {249, 139, PAPER},  // the corners are cut away
        {70, 40, INK},     {50, 60, INK},   {229, 139, INK},    // where the arcs meet the edges
    };
    for (const auto& p : probes)
        EXPECT_EQ(pixel_at(surface, p.x, p.y), p.want) << p.x << "," << p.y;
    // Somewhere on each arc a pixel is a blend of the two colours.
    for (Point corner : {Point{50, 40}, Point{249, 40}, Point{50, 139}, Point{249, 139}}) {
        bool blended = false;
        // Walks inwards along the diagonal from each corner. The arc is crossed about 20 * (1 -
        // 1/sqrt 2) = 6 pixels in, well within the 20 steps.
        for (int d = 0; d < 20 && !blended; ++d) {
            const int x = corner.x + (corner.x == 50 ? d : -d);
            const int y = corner.y + (corner.y == 40 ? d : -d);
            const Color c = pixel_at(surface, x, y);
            blended = !(c == INK) && !(c == PAPER);
        }
        EXPECT_TRUE(blended) << corner.x << "," << corner.y;
    }
}

TEST_F(Canvas, OutlineLiesInsideTheRectAndLeavesTheMiddleAlone) {
    const Rect r{50, 40, 200, 100};
    draw_rounded_outline(surface, r, EDGE, 4, 18);
    // The outline is 4 thick and grows inwards, so steps 0 to 3 from each edge are coloured; row
    // 39 outside and row 44 inside are not.
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(pixel_at(surface, 150, 40 + d), EDGE) << d;
        EXPECT_EQ(pixel_at(surface, 150, 139 - d), EDGE) << d;
        EXPECT_EQ(pixel_at(surface, 50 + d, 90), EDGE) << d;
        EXPECT_EQ(pixel_at(surface, 249 - d, 90), EDGE) << d;
    }
    EXPECT_EQ(pixel_at(surface, 150, 39), PAPER);
    EXPECT_EQ(pixel_at(surface, 150, 44), PAPER);
    EXPECT_EQ(pixel_at(surface, 54, 90), PAPER);
    EXPECT_EQ(pixel_at(surface, 150, 90), PAPER);
    // The ring is continuous round the corner: the diagonal from a corner
    // inwards crosses outline colour.
    bool crossed = false;
    // Only a pure EDGE pixel counts, not a blended one. With outer radius 18 and inner radius 14
    // the diagonal is inside the ring from about 5 to 8 pixels in.
    for (int d = 0; d < 18; ++d) crossed = crossed || pixel_at(surface, 50 + d, 40 + d) == EDGE;
    EXPECT_TRUE(crossed);
}

TEST_F(Canvas, PanelFillsThenOutlines) {
    // The outline has to come after the fill, since both cover the border: columns 20 and 21 show
    // EDGE and column 22 is the first to show INK.
    draw_panel(surface, {20, 20, 300, 200}, INK, EDGE, 24, 2);
    EXPECT_EQ(pixel_at(surface, 20, 120), EDGE);
    EXPECT_EQ(pixel_at(surface, 21, 120), EDGE);
    EXPECT_EQ(pixel_at(surface, 22, 120), INK);
    EXPECT_EQ(pixel_at(surface, 170, 218), EDGE);
    EXPECT_EQ(pixel_at(surface, 170, 217), INK);
    EXPECT_EQ(pixel_at(surface, 170, 220), PAPER);
    EXPECT_EQ(pixel_at(surface, 21, 21), PAPER);
}

TEST_F(Canvas, OddShapesAreSafe) {
    // A radius past half the shorter side, an outline wider than the rect,
    // zero sizes and rectangles hanging off the surface.
    fill_rounded_rect(surface, {10, 10, 30, 20}, INK, 100);
    EXPECT_EQ(pixel_at(surface, 25, 20), INK);
    // An outline of 50 on a rect only 20 high meets itself in the middle, so even the centre is
    // coloured.
    draw_rounded_outline(surface, {100, 10, 30, 20}, EDGE, 50, 5);
    EXPECT_EQ(pixel_at(surface, 115, 20), EDGE);
    draw_panel(surface, {-50, -50, 120, 80}, INK, EDGE);
    draw_panel(surface, {350, 250, 200, 200}, INK, EDGE, 0, 0);
    // A zero width and, below, a negative height must leave the pixel at 200,200 untouched.
    fill_rounded_rect(surface, {200, 200, 0, 10}, INK, 4);
    draw_rounded_outline(surface, {200, 200, 10, -5}, INK, 2, 4);
    EXPECT_EQ(pixel_at(surface, 200, 200), PAPER);
    // With radius 0 and outline 0 the panel is a plain filled rect, clipped at the surface's last
    // pixel.
    EXPECT_EQ(pixel_at(surface, 399, 299), INK);
}

TEST_F(Canvas, LargeRadiiAreRoundToo) {
    // With radius 140 on a side of 300, only columns 140 to 159 of the top and bottom edges are
    // straight; the probes include both ends of that run.
    fill_rounded_rect(surface, {0, 0, 300, 300}, INK, 140);
    for (Point p : {Point{150, 150}, Point{150, 0}, Point{0, 150}, Point{299, 150}, Point{150, 299},
                    Point{140, 0}, Point{159, 299}}) {
        EXPECT_EQ(pixel_at(surface, p.x, p.y), INK) << p.x << "," << p.y;
    }
    // Outside the arcs: the corners and a point just beyond the 45-degree
    // point of the top-left arc, 140 * (1 - 1/sqrt 2) = 41 in from each side.
    for (Point p : {Point{0, 0}, Point{299, 0}, Point{0, 299}, Point{299, 299}, Point{39, 39}}) {
        EXPECT_EQ(pixel_at(surface, p.x, p.y), PAPER) << p.x << "," << p.y;
    }
    // Just inside the same arc: 96 pixels from its centre each way is a distance of about 136,
    // less than 140.
    EXPECT_EQ(pixel_at(surface, 44, 44), INK);
}

TEST(GridRects, CellsRowByRow) {
    // Three cells in two columns need two rows. With the default gap of 16 a cell is (316 - 16) /
    // 2 = 150 wide and (216 - 16) / 2 = 100 high, and the second column starts at 150 + 16 = 166.
    const std::vector<Rect> three = get_grid_rects({0, 0, 316, 216}, 3, 2);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], (Rect{0, 0, 150, 100}));
    EXPECT_EQ(three[1], (Rect{166, 0, 150, 100}));
    EXPECT_EQ(three[2], (Rect{0, 116, 150, 100}));
    // A given cell height overrides the area's 500: the second row starts at 10 + 40 + 5 = 55.
    const std::vector<Rect> fixed = get_grid_rects({10, 10, 100, 500}, 2, 1, 40, 5);
    EXPECT_EQ(fixed[1], (Rect{10, 55, 100, 40}));
    EXPECT_TRUE(get_grid_rects({0, 0, 100, 100}, 0, 2).empty());
}

// ---- Buttons ---------------------------------------------------------------

TEST_F(Canvas, ButtonLabelIsCentredAndNeverClipped) {
    const Rect button{100, 100, 200, 80};
    // The fill is PAPER, so only the EDGE border is measured, and it must reach exactly to the
    // button's edges.
    draw_button(surface, button, "", font.get(), PAPER, EDGE, INK);
    EXPECT_EQ(ink_box(), button);  // the bare panel

    clear(surface);
    // Fill and border are both PAPER here, which leaves the label as the only ink.
    draw_button(surface, button, "가나다", font.get(), PAPER, PAPER, INK);
    Rect box = ink_box();
    EXPECT_NEAR(box.x + box.width / 2.0, button.x + button.width / 2.0, 2.0);
    // The vertical tolerance is wider because glyphs do not fill the font's line height evenly.
    EXPECT_NEAR(box.y + box.height / 2.0, button.y + button.height / 2.0, 8.0);

    clear(surface);
    // Six syllables do not fit in 60 pixels, so the label must stick out past 150 and 210 and stay
    // centred on 180.
    draw_button(surface, {150, 100, 60, 80}, "가나다라마바", font.get(), PAPER, PAPER, INK);
    box = ink_box();
    EXPECT_LT(box.x, 150);
    EXPECT_GT(box.right(), 210);
    EXPECT_NEAR(box.x + box.width / 2.0, 180.0, 2.0);
}

// ---- Word wrapping ---------------------------------------------------------

TEST_F(Canvas, WrapTakesAnExactFitAndBreaksOnePixelShort) {
    const int fit = width_of("가나 다라");
    EXPECT_EQ(wrap_text("가나 다라", font.get(), fit), (std::vector<std::string>{"가나 다라"}));
    EXPECT_EQ(wrap_text("가나 다라", font.get(), fit - 1),
              (std::vector<std::string>{"가나", "다라"}));
}

TEST_F(Canvas, WrapPutsAnOverWideWordAloneOnItsLine) {
    const std::string long_word = "나다라마바사아자차";
    const int max_width = width_of("가 타");
    // The word must really be too wide for the limit, or the test would prove nothing.
    ASSERT_GT(width_of(long_word), max_width);
    EXPECT_EQ(wrap_text("가 " + long_word + " 타", font.get(), max_width),
              (std::vector<std::string>{"가", long_word, "타"}));
    // Even at a limit of 1 the word stays whole, with no empty line put before it.
    EXPECT_EQ(wrap_text(long_word, font.get(), 1), (std::vector<std::string>{long_word}));
}

TEST_F(Canvas, WrapNeverBreaksInsideAQuotedErrand) {
    // Where a plain line would break between "약속" and "확인하기", the
    // quoted errand goes whole to the next line.
    const std::string line = "3번째 문제에서 '약속 확인하기'";
    const int max_width = width_of("3번째 문제에서 '약속");
    // Makes sure the line has to break somewhere.
    ASSERT_LT(max_width, width_of(line));
    EXPECT_EQ(wrap_text(line, font.get(), max_width),
              (std::vector<std::string>{"3번째 문제에서", "'약속 확인하기'"}));
    // A quote that never closes, and a quoted single word, wrap as before.
    EXPECT_EQ(wrap_text("가나 '다라 마바", font.get(), width_of("가나 '다라")),
              (std::vector<std::string>{"가나 '다라", "마바"}));
    EXPECT_EQ(wrap_text("'가나'  다라", font.get(), 10000),
              (std::vector<std::string>{"'가나' 다라"}));
}

TEST_F(Canvas, WrapTurnsEveryWhiteSpaceRunIntoOneSpace) {
    const struct {
        const char* text;
        std::vector<std::string> want;
    } cases[] = {
        {"가나  다라", {"가나 다라"}},
        {"가나\n다라", {"가나 다라"}},
        {"  가나 \t\r\n 다라\n\n", {"가나 다라"}},
        {"가나\u3000다라\u00a0마\u2028바\u202f사", {"가나 다라 마 바 사"}},
        {"", {""}},
        {" \n\t\u3000", {""}},
    };
    // The limit of 10000 rules out line breaks, so only the white space can change. Blank text
    // still gives one empty line, not an empty list.
    for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, font.get(), 10000), c.want) << c.text;
}

// ---- Wrapped text blocks ---------------------------------------------------

namespace {

// Where draw_wrapped_text puts each line: rendered and copied by hand.
void draw_lines_by_hand(SDL_Surface* target, const std::vector<std::string>& lines, TTF_Font* font,
                        const Rect& rect, int first_top, int pitch, bool left) {
    int y = first_top;
    for (const std::string& line : lines) {
        // render_text gives null for an empty line; the pitch is added all the same, so such a
        // line keeps its height.
        if (SDL_Surface* image = render_text(font, line, INK)) {
            blit_text(target, image, {left ? rect.x : rect.centerx() - image->w / 2, y});
            SDL_FreeSurface(image);
        }
        y += pitch;
    }
}

}  // namespace

TEST_F(Canvas, WrappedBlockIsCentredWithTheOddPixelRoundedDown) {
    const int pitch = TTF_FontLineSkip(font.get()) + 8;
    // Two lines have one gap between them, so the 8 after the last line is taken off again.
    const int block = 2 * pitch - 8;
    // The rect is 13 higher than the block. Half of that rounds down to 6, the offset expected for
    // the first line below.
    const Rect rect{100, 20, width_of("가나다") + 4, block + 13};
    draw_wrapped_text(surface, "가나다 라마바", font.get(), INK, rect);

    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGB888);
    clear(expected);
    draw_lines_by_hand(expected, {"가나다", "라마바"}, font.get(), rect, rect.y + 6, pitch, false);
    EXPECT_TRUE(same_pixels(expected));
    SDL_FreeSurface(expected);
}

TEST_F(Canvas, TallBlockStartsAtTheTopAndHangsBelow) {
    const int pitch = TTF_FontLineSkip(font.get()) + 3;
    // Too low for three lines: centring would give a negative offset, so the block must start at
    // rect.y instead.
    const Rect rect{10, 30, width_of("가나") + 2, 20};
    draw_wrapped_text(surface, "가나 다라 마바", font.get(), INK, rect, 3, TextAlign::Left);

    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGB888);
    clear(expected);
    draw_lines_by_hand(expected, {"가나", "다라", "마바"}, font.get(), rect, rect.y, pitch, true);
    EXPECT_TRUE(same_pixels(expected));
    SDL_FreeSurface(expected);
    // The lines past the bottom edge are really drawn, not cut off at the rect.
    EXPECT_GT(ink_box().bottom(), rect.bottom() + pitch);
}

TEST_F(Canvas, OverWideWordOverhangsBothSidesWhenCentredAndTheRightWhenLeft) {
    const Rect rect{180, 100, 40, 100};
    draw_wrapped_text(surface, "가나다라마바", font.get(), INK, rect);
    Rect box = ink_box();
    // Centred, the word sticks out equally on both sides, give or take the blank margins within
    // the glyphs.
    EXPECT_NEAR(rect.x - box.x, box.right() - rect.right(), 3);
    EXPECT_GT(rect.x - box.x, 20);

    clear(surface);
    draw_wrapped_text(surface, "가나다라마바", font.get(), INK, rect, 8, TextAlign::Left);
    box = ink_box();
    EXPECT_GE(box.x, rect.x);
    EXPECT_LE(box.x, rect.x + 4);
    EXPECT_GT(box.right(), rect.right() + 100);
}

TEST_F(Canvas, EmptyOrBlankTextDrawsNothing) {
    draw_wrapped_text(surface, "", font.get(), INK, {0, 0, 400, 300});
    draw_wrapped_text(surface, " \n ", font.get(), INK, {0, 0, 400, 300});
    // Callers must check for this null before they use the image.
    EXPECT_EQ(render_text(font.get(), "", INK), nullptr);
    EXPECT_EQ(ink_box(), Rect{});
}
