// How long the feedback's toast and the study screen's guard last, as the
// player sets it: the build's own length or a slower one, or a toast that
// stays until a press. Frames stay the unit, so every length is an exact
// count of frames.
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class FeedbackPace { Normal, Slower, Slowest, UntilPress };

struct PaceChoice {
    FeedbackPace pace;
    // Its name where it is stored, in the settings file and the page's store.
    std::string_view key;
    // What the settings screen calls it.
    std::string_view label;
};

inline constexpr std::array<PaceChoice, 4> FEEDBACK_PACES{{
    {FeedbackPace::Normal, "1", "보통 (1배)"},
    {FeedbackPace::Slower, "1.5", "조금 천천히 (1.5배)"},
    {FeedbackPace::Slowest, "2", "천천히 (2배)"},
    {FeedbackPace::UntilPress, "press", "누를 때까지"},
}};

std::string_view pace_key(FeedbackPace pace);
std::optional<FeedbackPace> pace_from_key(std::string_view key);

// `frames` (the build's own length) at `pace`: 1, 1.5 or 2 times as many,
// a half frame rounded up. A toast that waits for a press still lasts at
// least twice its length before a press is needed, and the study screen's
// guard is then twice its own.
int paced_frames(FeedbackPace pace, int frames);
