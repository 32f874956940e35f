// Pointer presses resolved to screen positions, on the desktop and through
// the browser page's canvas metrics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Plays the browser page: hands out the record a test has put in and counts how often it was
// asked. The counter is mutable because read() is const.
class FakeCanvasMetrics : public CanvasMetricsSource {
  public:
    // Empty stands for a page that offers no metrics at all.
    std::optional<CanvasMetrics> metrics;
    mutable int reads = 0;
    std::optional<CanvasMetrics> read() const override {
        ++reads;
        return metrics;
    }
};

// The 1440 x 900 canvas shown at half size, 100 from the left, 50 from the top.
CanvasMetrics half_size_canvas() {
    // Pointer and viewport stay unset here, so each case adds just the ones its rule needs.
    CanvasMetrics m;
    m.left = 100;
    m.top = 50;
    m.width = 720;
    m.height = 450;
    return m;
}

// Takes the record by value, so calls can be nested and the caller's own record stays as it was.
CanvasMetrics with_pointer(CanvasMetrics m, double x, double y) {
    m.clientX = x;
    m.clientY = y;
    return m;
}

CanvasMetrics with_viewport(CanvasMetrics m, double w, double h) {
    m.viewportWidth = w;
    m.viewportHeight = h;
    return m;
}

// A field that is present but not a number, as opposed to one that has been reset.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

// Runs one table through get_touch_pos. The canvas is at half size, so a client position maps back
// as (x - 100) * 2 and (y - 50) * 2: the pointer at 460, 275 gives 720, 450. Where a finger's own
// fractions would lead elsewhere, the result shows which rule decided.
TEST(TouchPos, ResolvesByTheFirstRuleThatGivesAPosition) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> screen(
        SDL_CreateRGBSurfaceWithFormat(0, 1440, 900, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_NE(screen, nullptr);

    // Has a viewport, so only the missing left edge keeps rule 2.2 from answering. The event's
    // fractions then apply to the whole screen: 0.5 * 1440 = 720 and 0.5 * 900 = 450.
    CanvasMetrics no_left = with_viewport(half_size_canvas(), 800, 500);
    no_left.left.reset();
    CanvasMetrics nan_top = with_pointer(half_size_canvas(), 460, 275);
    nan_top.top = NaN;
    // Both pointer and viewport are there, yet neither can be used, since mapping has to divide by
    // the canvas width.
    CanvasMetrics zero_width = with_viewport(with_pointer(half_size_canvas(), 460, 275), 800, 500);
    zero_width.width = 0;
    // One coordinate alone does not count as a pointer. The viewport decides: 0.5 * 800 = 400 and
    // 0.5 * 500 = 250 in the page, then (400 - 100) * 2 = 600 and (250 - 50) * 2 = 400 on the
    // screen.
    CanvasMetrics only_client_x = with_viewport(half_size_canvas(), 800, 500);
    only_client_x.clientX = 460;

    struct Case {
        const char* what;
        SDL_Event event;
        std::optional<CanvasMetrics> page;  // absent: the desktop
        bool browser;
        std::optional<Point> expected;
    };
    // Clamping goes up to the full size, 1440 and 900, one past the last pixel. Truncation shows
    // in the pointer at 100.9: 0.9 * 2 = 1.8 becomes 1.
    const Case cases[] = {
        // Rule 1: a mouse press keeps its own position in both builds.
        {"desktop mouse", mouse_event(300, 500), std::nullopt, false, Point{300, 500}},
        {"browser mouse", mouse_event(300, 500), with_pointer(half_size_canvas(), 460, 275), true,
         Point{300, 500}},
        {"mouse off the surface", mouse_event(2000, -5), std::nullopt, false, Point{2000, -5}},
        // Rule 3 on the desktop: normalised, clamped, truncated.
        {"desktop finger", finger_event(0.5f, 0.25f), std::nullopt, false, Point{720, 225}},
        {"desktop finger past the edges", finger_event(1.3f, -0.2f), std::nullopt, false,
         Point{1440, 0}},
        // Rule 2.1: the page's last pointer position, not the event's.
        {"browser finger at the pointer", finger_event(0.0f, 0.0f),
         with_pointer(half_size_canvas(), 460, 275), true, Point{720, 450}},
        {"pointer left of and above the canvas", finger_event(0.9f, 0.9f),
         with_pointer(half_size_canvas(), 40, 10), true, Point{0, 0}},
        {"pointer still at the page origin", finger_event(0.7f, 0.7f),
         with_pointer(half_size_canvas(), 0, 0), true, Point{0, 0}},
        {"pointer past the canvas", finger_event(0.1f, 0.1f),
         with_pointer(half_size_canvas(), 5000, 5000), true, Point{1440, 900}},
        {"fractional pointer truncates", finger_event(0.0f, 0.0f),
         with_pointer(half_size_canvas(), 100.9, 50.9), true, Point{1, 1}},
        // Rule 2.2: no pointer position; the event's fractions of the viewport.
        {"no clientX, viewport", finger_event(0.5f, 0.5f),
         with_viewport(half_size_canvas(), 800, 500), true, Point{600, 400}},
        {"only clientX, viewport", finger_event(0.5f, 0.5f), only_client_x, true, Point{600, 400}},
        // Rule 3 when the page's record cannot map anything.
        {"zero width", finger_event(0.5f, 0.5f), zero_width, true, Point{720, 450}},
        {"no left", finger_event(0.5f, 0.5f), no_left, true, Point{720, 450}},
        {"NaN top", finger_event(0.25f, 0.5f), nan_top, true, Point{360, 450}},
        {"NaN pointer", finger_event(0.25f, 0.5f), with_pointer(half_size_canvas(), NaN, 275), true,
         Point{360, 450}},
        {"no metrics object", finger_event(0.5f, 0.5f), std::nullopt, true, Point{720, 450}},
        // Rule 4: nothing to resolve.
        {"a key is no press", SDL_Event{SDL_KEYDOWN}, std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeCanvasMetrics page;
        page.metrics = c.page;
        // A null source is what marks the desktop; a browser case without metrics still passes a
        // source, which then reads as empty.
        const CanvasMetricsSource* source = c.browser ? &page : nullptr;
        const auto pos = get_touch_pos(c.event, screen.get(), source);
        // Has to stop the test on a mismatch, because the lines below read the expected point
        // whenever a position came back.
        ASSERT_EQ(pos.has_value(), c.expected.has_value()) << c.what;
        if (pos) {
            EXPECT_EQ(pos->x, c.expected->x) << c.what;
            EXPECT_EQ(pos->y, c.expected->y) << c.what;
        }
    }
}

TEST(TouchPos, MappingNeedsAUsableSizeAndANumericOrigin) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> screen(
        SDL_CreateRGBSurfaceWithFormat(0, 1440, 900, 32, SDL_PIXELFORMAT_RGB888));
    FakeCanvasMetrics page;
    EXPECT_FALSE(_map_web_client_to_screen(screen.get(), 460, 275, &page));  // no object
    page.metrics = half_size_canvas();
    const auto mapped = _map_web_client_to_screen(screen.get(), 460, 275, &page);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->x, 720);
    EXPECT_EQ(mapped->y, 450);

    // Each call starts from a good record and spoils one field, so a refusal can only come from
    // that field.
    const auto broken = [&](auto change) {
        FakeCanvasMetrics p;
        p.metrics = half_size_canvas();
        change(*p.metrics);
        return _map_web_client_to_screen(screen.get(), 460, 275, &p).has_value();
    };
    EXPECT_FALSE(broken([](CanvasMetrics& m) { m.height = 0; }));
    EXPECT_FALSE(broken([](CanvasMetrics& m) { m.width.reset(); }));
    EXPECT_FALSE(broken([](CanvasMetrics& m) { m.top.reset(); }));
    EXPECT_FALSE(broken([](CanvasMetrics& m) { m.left = NaN; }));
    // Infinity is greater than zero, so a check for a positive width alone would let it through.
    EXPECT_FALSE(broken([](CanvasMetrics& m) { m.width = INFINITY; }));
    // Asking without a source yields no metrics, the same answer as a page that has none.
    EXPECT_EQ(_get_web_canvas_metrics(nullptr), std::nullopt);
}

// In the game: the browser build places a finger press where the page saw
// the pointer; the right mouse button is no press.
TEST(TouchPos, TheGameChoosesTheOptionUnderThePagesPointer) {
    const fs::path log_dir = make_temp_dir("touch");
    // Declared before the game, which is given its address, so that it outlives the game even if
    // the test stops early.
    FakeCanvasMetrics page;
    TestGameOptions options;
    options.web = true;
    options.canvas_metrics = &page;
    auto game = make_test_game(log_dir, options);
    reach_first_question(*game);

    const Rect target = game->option_rects[static_cast<size_t>(right_option(*game))];
    // Aimed at the right answer's centre, so only the button can be the reason that the question
    // stays open.
    push_mouse(target.centerx(), target.centery(), SDL_BUTTON_RIGHT);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);

    // The canvas at half size: client = 100 + x / 2, 50 + y / 2.
    page.metrics =
        with_pointer(half_size_canvas(), 100 + target.centerx() / 2.0, 50 + target.centery() / 2.0);
    // A centre at x = 401 is client 300.5, and (300.5 - 100) * 2 gives 401 again; dividing by 2.0
    // keeps that half.
    push_finger(0.0f, 0.0f);  // the event's own place is the top-left corner
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    // The point proves that the press landed on the right option and not merely on some option.
    EXPECT_EQ(game->total_score, 1);
    EXPECT_GE(page.reads, 1);
    // The game goes first, since its log lies in the folder removed next.
    game.reset();
    fs::remove_all(log_dir);
}
