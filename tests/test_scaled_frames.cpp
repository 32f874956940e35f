// The frame scaled into a window of another size: the scaler gives SDL's
// linear scaling pixel for pixel, scaling only the rows that changed leaves
// the window as a whole scale would, and in seeded play the window always
// shows the frame on display scaled afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "frame_scaler.h"
#include "test_support.h"
#include "window_fit.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr make_surface(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

std::vector<Uint8> bytes_of(const SDL_Surface* s) {
    const size_t row = static_cast<size_t>(s->w) * 4;
    std::vector<Uint8> bytes(row * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(bytes.data() + row * static_cast<size_t>(y),
                    static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    row);
    }
    return bytes;
}

// A picture like the game's: plain bands and panels (rows alike), with
// noise for letters in some places.
void paint_picture(SDL_Surface* s, std::mt19937& rng) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 250, 246, 238));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 6; ++i) {
        SDL_Rect panel{byte(rng) * s->w / 256, byte(rng) * s->h / 256, s->w / 3 + 1, s->h / 4 + 1};
        SDL_FillRect(s, &panel,
                     SDL_MapRGB(s->format, static_cast<Uint8>(byte(rng)),
                                static_cast<Uint8>(byte(rng)), 255));
    }
    for (int y = s->h / 3; y < s->h / 2; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w * 4; ++x) row[x] = static_cast<Uint8>(byte(rng));
    }
}

SurfacePtr sdl_scaled(SDL_Surface* src, int w, int h, const SDL_Rect& target) {
    SurfacePtr out = make_surface(w, h, src->format->format);
    SDL_FillRect(out.get(), nullptr, 0);
    SDL_Rect t = target;
    EXPECT_EQ(SDL_SoftStretchLinear(src, nullptr, out.get(), &t), 0) << SDL_GetError();
    return out;
}

struct Sizes {
    int src_w, src_h, window_w, window_h;
};

const Sizes kSizes[] = {
    {1440, 900, 1920, 1080},  // full HD: 1.2 x with margins
    {1440, 900, 1080, 675},   // smaller than the frame
    {1440, 900, 2880, 1800},  // twice
    {1440, 900, 1437, 899},   // a pixel or three off
    {1100, 740, 1366, 768},   // the narrow layout on a laptop
    {7, 5, 23, 11},           // more window pixels than source pixels on each side
    {5, 9, 3, 4},
};

}  // namespace

TEST(FrameScaler, GivesSdlsLinearScalingPixelForPixel) {
#if !defined(__SSE2__)
    GTEST_SKIP() << "SDL scales with other arithmetic on this processor";
#endif
    std::mt19937 rng(7);
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
        for (const Sizes& c : kSizes) {
            SCOPED_TRACE(std::to_string(c.src_w) + "x" + std::to_string(c.src_h) + " in " +
                         std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
            SurfacePtr src = make_surface(c.src_w, c.src_h, format);
            paint_picture(src.get(), rng);
            const Rect fit = fit_frame(c.window_w, c.window_h, c.src_w, c.src_h);
            const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
            SurfacePtr expected = sdl_scaled(src.get(), c.window_w, c.window_h, target);
            SurfacePtr got = make_surface(c.window_w, c.window_h, format);
            SDL_FillRect(got.get(), nullptr, 0);
            FrameScaler scaler;
            const std::vector<SDL_Rect> rows = scaler.scale(src.get(), got.get(), target, true);
            EXPECT_TRUE(bytes_of(got.get()) == bytes_of(expected.get()));
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].y, target.y);
            EXPECT_EQ(rows[0].h, target.h);
        }
    }
}

// Changes of every kind one after another (a pixel, a band, a block moved
// along its rows, the picture put back): each time the window equals the
// whole picture scaled afresh, and only rows the change reaches are sent.
TEST(FrameScaler, ScalingTheChangedRowsLeavesTheWindowAsAWholeScale) {
    std::mt19937 rng(11);
    for (const Sizes& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
        SurfacePtr src = make_surface(c.src_w, c.src_h);
        paint_picture(src.get(), rng);
        const std::vector<Uint8> first_picture = bytes_of(src.get());
        const Rect fit = fit_frame(c.window_w, c.window_h, c.src_w, c.src_h);
        const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
        SurfacePtr window = make_surface(c.window_w, c.window_h);
        SDL_FillRect(window.get(), nullptr, 0);
        FrameScaler scaler;
        scaler.scale(src.get(), window.get(), target, true);
        EXPECT_TRUE(scaler.scale(src.get(), window.get(), target, false).empty()) << "unchanged";

        Uint32* pixels = static_cast<Uint32*>(src->pixels);
        const int pitch = src->pitch / 4;
        std::uniform_int_distribution<int> column(0, c.src_w - 1), row(0, c.src_h - 1);
        const std::function<void()> changes[] = {
            [&] { pixels[row(rng) * pitch + column(rng)] ^= 0x00010000u; },
            [&] {
                SDL_Rect band{0, row(rng), c.src_w, 1 + c.src_h / 10};
                SDL_FillRect(src.get(), &band, SDL_MapRGB(src->format, 255, 255, 255));
            },
            [&] {
                // The noisy rows shifted right by a pixel.
                for (int y = c.src_h / 3; y < c.src_h / 2; ++y) {
                    Uint32* r = pixels + y * pitch;
                    std::memmove(r + 1, r, static_cast<size_t>(c.src_w - 1) * 4);
                }
            },
            [&] {
                for (int y = 0; y < c.src_h; ++y) {
                    std::memcpy(static_cast<Uint8*>(src->pixels) + y * src->pitch,
                                first_picture.data() + static_cast<size_t>(y * c.src_w) * 4,
                                static_cast<size_t>(c.src_w) * 4);
                }
            },
        };
        for (size_t i = 0; i < std::size(changes); ++i) {
            SCOPED_TRACE("change " + std::to_string(i));
            const std::vector<Uint8> before = bytes_of(window.get());
            changes[i]();
            const std::vector<SDL_Rect> rows = scaler.scale(src.get(), window.get(), target, false);
            SurfacePtr whole = make_surface(c.window_w, c.window_h);
            SDL_FillRect(whole.get(), nullptr, 0);
            FrameScaler fresh;
            fresh.scale(src.get(), whole.get(), target, true);
            const std::vector<Uint8> after = bytes_of(window.get());
            ASSERT_TRUE(after == bytes_of(whole.get()));
            // Every window row that differs from before lies in a row sent.
            const size_t row_bytes = static_cast<size_t>(c.window_w) * 4;
            for (int y = 0; y < c.window_h; ++y) {
                const size_t at = static_cast<size_t>(y) * row_bytes;
                if (std::memcmp(before.data() + at, after.data() + at, row_bytes) == 0) continue;
                bool sent = false;
                for (const SDL_Rect& r : rows) sent = sent || (r.y <= y && y < r.y + r.h);
                EXPECT_TRUE(sent) << "window row " << y;
            }
        }
    }
}

namespace {

// Whether the window shows the margins in the background colour and the
// frame on display scaled whole; `expected` is scratch space of the
// window's size, reused because a fresh one each frame costs more than the
// frame.
bool shows_frame_scaled_whole(Game& game, SurfacePtr& expected) {
    SDL_Surface* window = game.window_surface();
    if (!expected || expected->w != window->w || expected->h != window->h) {
        expected = make_surface(window->w, window->h, window->format->format);
    }
    const Rect& t = game.present_target();
    const Color bg = COLORS::BACKGROUND;
    SDL_FillRect(expected.get(), nullptr, SDL_MapRGB(expected->format, bg.r, bg.g, bg.b));
    FrameScaler scaler;
    scaler.scale(game.screen, expected.get(), SDL_Rect{t.x, t.y, t.width, t.height}, true);
    for (int y = 0; y < window->h; ++y) {
        if (std::memcmp(static_cast<const Uint8*>(window->pixels) + y * window->pitch,
                        static_cast<const Uint8*>(expected->pixels) + y * expected->pitch,
                        static_cast<size_t>(window->w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

class ScaledPlay : public GameTest<::testing::TestWithParam<ScreenSize>> {};

}  // namespace

// Seeded play in a scaled window, keys, presses and the wheel: after every
// painted frame the window shows the frame scaled whole.
TEST_P(ScaledPlay, TheWindowAlwaysShowsTheFrameScaledWhole) {
    SDL_SetWindowSize(game->window(), GetParam().width, GetParam().height);
    game->step_frame();
    ASSERT_NE(game->screen, game->window_surface());
    std::mt19937 rng(20261216);
    long long painted = 0;
    std::set<std::string> states;
    SurfacePtr expected;
    for (int frame = 0; frame < 1500; ++frame) {
        push_random_input(*game, rng, GetParam());
        const long long before = game->presented_frames;
        ASSERT_TRUE(game->step_frame());
        states.insert(game->state);
        // A kept frame touches neither the frame nor the window.
        if (game->presented_frames == before) continue;
        ++painted;
        ASSERT_TRUE(shows_frame_scaled_whole(*game, expected))
            << "frame " << frame << ", state " << game->state;
    }
    EXPECT_GT(painted, 50);
    EXPECT_EQ(states.count(std::string(GAME_STATES::FEEDBACK)), 1u);
    EXPECT_EQ(states.count(std::string(GAME_STATES::LICENSE)), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledPlay,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{1080, 675}),
                         [](const auto& param_info) {
                             return std::to_string(param_info.param.width) + "x" +
                                    std::to_string(param_info.param.height);
                         });
