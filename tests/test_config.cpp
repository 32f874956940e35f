/*
 * Checks the layout rules and content tables against exact numbers. A display size picks the
 * logical screen size, and fixing that size sets the global font sizes, so the test that switches
 * to the small layout has to put the full one back. The remaining tests cover integer rectangle
 * arithmetic, the level bands and the texts that must stay distinct.
 */
#include <gtest/gtest.h>

#include <set>

#include "constants.h"
#include "screen_layout.h"

TEST(ScreenSize, DesktopRuleAndFallBack) {
    struct Case {
        int w, h, want_w, want_h;
    };
    // The rows agree with margins of 60 and 90 and limits of 1100 to 1440 by 740 to 900: 1366 - 60
    // = 1306, while 768 - 90 = 678 is raised to 740.
    for (const Case& c : {Case{1920, 1080, 1440, 900}, Case{1366, 768, 1306, 740},
                          Case{1600, 900, 1440, 810}, Case{1024, 768, 1100, 740}}) {
        const ScreenSize size = screen_size_for_display(true, c.w, c.h);
        EXPECT_EQ(size.width, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.want_h) << c.w << "x" << c.h;
    }
    const ScreenSize fallback = screen_size_for_display(false, 800, 600);
    EXPECT_EQ(fallback.width, 1440);
    EXPECT_EQ(fallback.height, 900);
}

TEST(ScreenSize, FontSizesFollowTheHeight) {
    fix_screen_size({1440, 900});
    EXPECT_EQ(FONT_SIZE_LARGE, 67);
    EXPECT_EQ(FONT_SIZE_MEDIUM, 49);
    EXPECT_EQ(FONT_SIZE_SMALL, 34);
    fix_screen_size({1100, 740});
    EXPECT_EQ(FONT_SIZE_LARGE, 55);
    EXPECT_EQ(FONT_SIZE_MEDIUM, 40);
    EXPECT_EQ(FONT_SIZE_SMALL, 28);
    // The sizes are globals, so later tests in this process would otherwise see the small layout.
    fix_screen_size({1440, 900});
}

TEST(RectRules, EdgesCentresContainsAndInflate) {
    const Rect r{10, 20, 5, 7};
    EXPECT_EQ(r.right(), 15);
    EXPECT_EQ(r.bottom(), 27);
    // Halves round down: 10 + 5 / 2 = 12 and 20 + 7 / 2 = 23.
    EXPECT_EQ(r.centerx(), 12);
    EXPECT_EQ(r.centery(), 23);
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_FALSE(r.contains(15, 20));
    EXPECT_FALSE(r.contains(10, 27));
    EXPECT_EQ((Rect{160, 130, 1120, 280}.inflate(-56, -56)), (Rect{188, 158, 1064, 224}));
    EXPECT_EQ((Rect{160, 436, 548, 126}.inflate(12, 12)), (Rect{154, 430, 560, 138}));
    // Odd amounts: the halves are truncated toward zero.
    EXPECT_EQ((Rect{0, 0, 10, 10}.inflate(-3, 3)), (Rect{1, -1, 7, 13}));
    EXPECT_EQ(place_center(101, 50, 720, 120), (Point{670, 95}));
    EXPECT_EQ(place_topright(100, 1400, 30), (Point{1300, 30}));
}

TEST(LevelConfigTable, BandsAndBorders) {
    struct Case {
        int index, reminders, total;
    };
    // Bands start at 6, 12 and 17; indexes outside the table act like its ends.
    for (const Case& c :
         {Case{-3, 1, 6}, Case{0, 1, 6}, Case{5, 1, 6}, Case{6, 2, 8}, Case{11, 2, 8},
          Case{12, 2, 10}, Case{16, 2, 10}, Case{17, 3, 12}, Case{19, 3, 12}, Case{40, 3, 12}}) {
        const LevelConfig config = get_level_config(c.index);
        EXPECT_EQ(config.reminders, c.reminders) << c.index;
        EXPECT_EQ(config.total, c.total) << c.index;
    }
}

TEST(ContentTables, FillersAreConsistent) {
    for (const FillerItem& item : FILLERS) {
        std::set<std::string_view> texts{item.a, item.w[0], item.w[1], item.w[2]};
        EXPECT_EQ(texts.size(), 4u) << item.q;
        EXPECT_EQ(texts.count("알림"), 0u);
    }
}

TEST(ContentTables, ErrandsAreDistinctAndNamed) {
    // A level draws its promises' errands without repeats, so two equal
    // errands would show one promise twice on the study screen.
    const std::set<std::string_view> distinct(ERRANDS.begin(), ERRANDS.end());
    EXPECT_EQ(distinct.size(), ERRANDS.size());
    for (std::string_view errand : ERRANDS) EXPECT_FALSE(errand.empty());
}
