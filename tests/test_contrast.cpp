// Every text colour against every background it is drawn on, by the
// palette: at least 4.5 : 1, large text (the large and medium faces, 38
// pixels and more, bold) at least 3 : 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "constants.h"

namespace {

// Turns an sRGB byte into linear light, since luminances may only be summed linearly. Dark values
// take the straight part of the curve: 10 / 255 = 0.039 is divided by 12.92, while 11 / 255 =
// 0.043 already takes the power.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of the arguments does not matter, as the lighter colour goes on top. Results run from
// 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double contrast(Color a, Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The completion screens' white veil over the plain background.
Color veiled(Color under, int alpha) {
    // Integer division rounds down: 55 under alpha 215 becomes 55 + 200 * 215 / 255 = 55 + 168 =
    // 223.
    auto mix = [alpha](int v) { return v + (255 - v) * alpha / 255; };
    return {static_cast<std::uint8_t>(mix(under.r)), static_cast<std::uint8_t>(mix(under.g)),
            static_cast<std::uint8_t>(mix(under.b))};
}

}  // namespace

TEST(Contrast, EveryTextOnEveryBackgroundItIsDrawnOn) {
    using namespace COLORS;
    // The alphas are written out here, so a change to a screen's veil has to be repeated in these
    // two lines.
    const Color level_veil = veiled(BACKGROUND, 215);
    const Color game_veil = veiled(BACKGROUND, 225);
    struct Case {
        const char* what;
        Color ink;
        Color paper;
        bool large;
    };
    // The table is kept by hand: a text drawn in a new pair of colours is checked only once it has
    // a row here.
    const Case cases[] = {
        {"menu title, start line", BLACK, BACKGROUND, true},
        {"menu subtitle", DARK_GRAY, BACKGROUND, true},
        {"menu lower lines", DARK_GRAY, BACKGROUND, false},
        {"menu notice, guide lines", BLACK, BACKGROUND, false},
        {"records notice", ERROR_INK, BACKGROUND, false},
        {"guide bottom line", DARK_GRAY, BACKGROUND, false},
        {"top bar columns", BLACK, WHITE, false},
        {"top bar centre line (small when narrow)", HEADER, WHITE, false},
        {"question, study lines, options", BLACK, WHITE, true},
        {"study hint (under the board)", BLACK, BACKGROUND, false},
        {"white buttons", BLACK, WHITE, false},
        {"start and go-on buttons", BLACK, ACCENT, false},
        {"the training plan's end button", ERROR_INK, WHITE, false},
        {"the plan's last-day line", ERROR_INK, BACKGROUND, false},
        {"a plan's sign at its limit", DARK_GRAY, BACKGROUND, false},
        {"알림", ALERT_INK, ALERT_FILL, true},
        {"right toast", SUCCESS_INK, WHITE, true},
        {"wrong toast", ERROR_INK, WHITE, true},
        {"level-complete title", SUCCESS_INK, level_veil, true},
        {"level-complete summary", BLACK, level_veil, true},
        {"level-complete bottom line", DARK_GRAY, level_veil, false},
        {"level-complete records notice", ERROR_INK, level_veil, false},
        {"game-complete title", SUCCESS_INK, game_veil, true},
        {"game-complete summary", BLACK, game_veil, true},
        {"game-complete bottom line", DARK_GRAY, game_veil, false},
    };
    for (const Case& c : cases) {
        EXPECT_GE(contrast(c.ink, c.paper), c.large ? 3.0 : 4.5) << c.what;
    }
    // The green once used for the title does not pass even as large text.
    EXPECT_LT(contrast(SUCCESS, WHITE), 3.0);
}
