// The browser build's frame pacing: at most 60 game frames a second on any
// display, every frame on a 60 Hz one, driven here by made-up animation-frame
// time stamps.
#include <gtest/gtest.h>

#include <cmath>

#include "frame_pacer.h"

namespace {

struct PacedRun {
    int game_frames = 0;
    int longest_skip = 0;  // most display frames in a row without a game frame
};

// `seconds` of a display at `hz`, its time stamps wandering by up to
// `jitter_ms` either way, as a browser's do.
PacedRun run_display(double hz, double seconds, double jitter_ms = 0.0) {
    TamselFramePacer pacer;
    tamsel_frame_pacer_init(&pacer, 60.0);
    PacedRun run;
    int skipped = 0;
    const int frames = static_cast<int>(std::lround(hz * seconds));
    for (int i = 0; i < frames; ++i) {
        const double wobble = jitter_ms * std::sin(i * 1.7);
        if (tamsel_frame_pacer_due(&pacer, 1000.0 + i * 1000.0 / hz + wobble)) {
            ++run.game_frames;
            skipped = 0;
        } else {
            run.longest_skip = std::max(run.longest_skip, ++skipped);
        }
    }
    return run;
}

}  // namespace

TEST(FramePacer, SixtyGameFramesASecondWhateverTheDisplay) {
    struct Case {
        double hz;
        double jitter_ms;
        int longest_skip;
    };
    const Case cases[] = {
        {60, 0, 0},  {60, 0.8, 0},   // every display frame, jitter or not
        {120, 0, 1}, {120, 0.8, 1},  // every other one
        {144, 0, 2}, {144, 0.8, 2}, {240, 0, 3},
    };
    for (const Case& c : cases) {
        const PacedRun run = run_display(c.hz, 10.0, c.jitter_ms);
        EXPECT_NEAR(run.game_frames, 600, 1) << c.hz << " Hz, jitter " << c.jitter_ms;
        EXPECT_LE(run.longest_skip, c.longest_skip) << c.hz << " Hz, jitter " << c.jitter_ms;
    }
}

TEST(FramePacer, ASlowDisplayRunsEveryFrameAndAStallDoesNotRace) {
    EXPECT_EQ(run_display(50, 10.0).game_frames, 500);
    TamselFramePacer pacer;
    tamsel_frame_pacer_init(&pacer, 60.0);
    EXPECT_TRUE(tamsel_frame_pacer_due(&pacer, 0.0));
    // A hidden tab: no animation frames for five seconds. Afterwards the game
    // goes on at its rate instead of running the missed frames back to back.
    EXPECT_TRUE(tamsel_frame_pacer_due(&pacer, 5000.0));
    EXPECT_FALSE(tamsel_frame_pacer_due(&pacer, 5000.0 + 1000.0 / 144));
    EXPECT_TRUE(tamsel_frame_pacer_due(&pacer, 5000.0 + 1000.0 / 60));
}
