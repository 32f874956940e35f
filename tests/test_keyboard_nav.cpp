/*
 * Checks how move_rect_focus picks the next focused rectangle for an arrow key, from a plain grid
 * through empty lists and unusable indexes to ties.
 */
#include <gtest/gtest.h>

#include "keyboard_nav.h"

namespace {
const std::vector<Rect> GRID{
    {160, 436, 548, 126}, {732, 436, 548, 126}, {160, 586, 548, 126}, {732, 586, 548, 126}};
const SDL_Keycode KEYS[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
}  // namespace

TEST(MoveRectFocus, TwoByTwoGrid) {
    // Rows are the starting index, columns follow the order of KEYS. A move off the edge keeps the
    // index: row 0 stays 0 for left and up, and goes to 1 for right and 2 for down.
    const int expected[4][4] = {{0, 1, 0, 2}, {0, 1, 1, 3}, {2, 3, 0, 2}, {2, 3, 1, 3}};
    for (int from = 0; from < 4; ++from) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(move_rect_focus(GRID, from, KEYS[k]), expected[from][k]) << from << " " << k;
        }
    }
}

TEST(MoveRectFocus, DegenerateListsAndIndexes) {
    for (SDL_Keycode key : KEYS) {
        // An empty list also gives 0, which is no valid index there.
        EXPECT_EQ(move_rect_focus({}, 0, key), 0);
        EXPECT_EQ(move_rect_focus({}, std::nullopt, key), 0);
        EXPECT_EQ(move_rect_focus({Rect{0, 0, 10, 10}}, 0, key), 0);
    }
    // Same as row 0 of the grid table: an index out of range or absent counts as 0.
    const int from_zero[4] = {0, 1, 0, 2};
    for (std::optional<int> index :
         {std::optional<int>(7), std::optional<int>(-1), std::optional<int>()}) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(move_rect_focus(GRID, index, KEYS[k]), from_zero[k]);
    }
}

TEST(MoveRectFocus, TiesGoToTheLowerIndex) {
    // 1 above and 2 below the current rectangle, equally far along the axis
    // and across it: for RIGHT, both lie 100 to the right.
    const std::vector<Rect> rects{{0, 100, 10, 10}, {100, 50, 10, 10}, {100, 150, 10, 10}};
    EXPECT_EQ(move_rect_focus(rects, 0, SDLK_RIGHT), 1);
    const std::vector<Rect> reversed{{0, 100, 10, 10}, {100, 150, 10, 10}, {100, 50, 10, 10}};
    EXPECT_EQ(move_rect_focus(reversed, 0, SDLK_RIGHT), 1);
}

TEST(MoveRectFocus, EarlierRectangleWithTheSameCentreWinsAtTheEdge) {
    // Rectangles 0 and 2 share the centre (10, 10).
    const std::vector<Rect> rects{{0, 0, 20, 20}, {500, 0, 20, 20}, {4, 4, 12, 12}};
    EXPECT_EQ(move_rect_focus(rects, 2, SDLK_LEFT), 0);
    EXPECT_EQ(move_rect_focus(rects, 2, SDLK_UP), 0);
    EXPECT_EQ(move_rect_focus(rects, 2, SDLK_RIGHT), 1);
}
