/*
 * Works out the window size from the display and holds the question and errand tables with the
 * counts for each level. The measuring function only asks SDL; the arithmetic is kept apart and
 * needs no display.
 */
#include "constants.h"

#include <SDL.h>

#include <algorithm>

ScreenSize screen_size_for_display(bool have_mode, int display_w, int display_h) {
    if (!have_mode) return FULL_SCREEN_SIZE;
    // The lower bound wins over the display: 1280 x 800 gives 1220 x 740, since 800 - 90 = 710 is
    // too low.
    return {std::min(FULL_SCREEN_SIZE.width, std::max(1100, display_w - 60)),
            std::min(FULL_SCREEN_SIZE.height, std::max(740, display_h - 90))};
}

ScreenSize measure_screen_size() {
    if constexpr (IS_WEB_PLATFORM) {
        return FULL_SCREEN_SIZE;
    } else {
        // The desktop mode can be read only once video runs; video already started is left alone.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
            return screen_size_for_display(false, 0, 0);
        }
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return screen_size_for_display(false, 0, 0);
        return screen_size_for_display(true, mode.w, mode.h);
    }
}

const std::array<FillerItem, 12> FILLERS{{
    {"사과는 무슨 색인가요?", "빨간색", {"파란색", "보라색", "검은색"}},
    {"삼 더하기 넷은 얼마인가요?", "일곱", {"여섯", "여덟", "아홉"}},
    {"일 년은 몇 달인가요?", "열두 달", {"열 달", "열네 달", "여덟 달"}},
    {"봄 다음 계절은 무엇인가요?", "여름", {"가을", "겨울", "장마"}},
    {"해가 뜨는 쪽은 어느 쪽인가요?", "동쪽", {"서쪽", "남쪽", "북쪽"}},
    {"겨울에 내리는 것은 무엇인가요?", "눈", {"꽃", "잎", "모래"}},
    {"밥을 담는 그릇을 무엇이라 하나요?", "밥그릇", {"국자", "주전자", "냄비"}},
    {"하루는 몇 시간인가요?", "스물네 시간", {"열두 시간", "열여덟 시간", "서른 시간"}},
    {"발에 신는 것은 무엇인가요?", "양말", {"장갑", "모자", "목도리"}},
    {"열에서 셋을 빼면 얼마인가요?", "일곱", {"여섯", "여덟", "다섯"}},
    {"바나나는 무슨 색인가요?", "노란색", {"초록색", "붉은색", "흰색"}},
    {"글씨를 쓸 때 쓰는 것은 무엇인가요?", "연필", {"숟가락", "빗자루", "열쇠"}},
}};

const std::array<std::string_view, 8> ERRANDS{
    "약 먹기",         "물 마시기",       "창문 닫기", "가스 잠그기",
    "딸에게 전화하기", "우편함 확인하기", "빨래 걷기", "약속 확인하기",
};

LevelConfig get_level_config(int level_index) {
    // Each bound is inclusive: 5 gives {1, 6} and 6 gives {2, 8}. Everything above 16 shares the
    // last row.
    if (level_index <= 5) return {1, 6};
    if (level_index <= 11) return {2, 8};
    if (level_index <= 16) return {2, 10};
    return {3, 12};
}
