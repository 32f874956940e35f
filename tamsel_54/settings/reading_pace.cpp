/*
 * Maps paces to their stored keys and back by searching FEEDBACK_PACES, and stretches frame counts
 * in whole-number arithmetic.
 */
#include "reading_pace.h"

std::string_view pace_key(FeedbackPace pace) {
    for (const PaceChoice& choice : FEEDBACK_PACES) {
        if (choice.pace == pace) return choice.key;
    }
    return FEEDBACK_PACES.front().key;
}

std::optional<FeedbackPace> pace_from_key(std::string_view key) {
    for (const PaceChoice& choice : FEEDBACK_PACES) {
        if (choice.key == key) return choice.pace;
    }
    return std::nullopt;
}

int paced_frames(FeedbackPace pace, int frames) {
    switch (pace) {
        case FeedbackPace::Normal:
            return frames;
        case FeedbackPace::Slower:
            // Adding 1 before halving rounds an odd product up: 3 frames give 10 / 2 = 5, 4 give
            // 13 / 2 = 6.
            return (frames * 3 + 1) / 2;
        case FeedbackPace::Slowest:
        case FeedbackPace::UntilPress:
            return frames * 2;
    }
    return frames;
}
