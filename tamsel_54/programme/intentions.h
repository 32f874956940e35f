// The training plan's when-then intentions: each promise said as "when the
// moment comes, then I do this" on the study screen, the rehearsal of each
// pairing before the first question, and when the right errand is shown
// from the start (errorless learning) rather than only after a slip.
// Pure parts: texts, the options drawn, the rule; the flow runs the screen.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levels.h"

namespace INTENTION_TEXTS {
inline constexpr std::string_view PICTURE_IT = "그 장면을 잠시 눈앞에 그려 보세요.";
inline constexpr std::string_view REHEARSAL_TITLE = "약속 연습";
inline constexpr std::string_view RIGHT = "맞습니다.";
inline constexpr std::string_view TRY_AGAIN = "다시 한 번 골라 보세요.";
// Put before the right errand's label while it is marked, so that the
// marking is read as well as seen.
inline constexpr std::string_view MARK = "정답: ";
}  // namespace INTENTION_TEXTS

// Tries a rehearsal allows before the pairing is shown a last time and the
// level goes on.
inline constexpr int REHEARSAL_TRIES = 3;

// When a promise falls due: at a question's number, or when a question of a
// topic comes (`topic` its name; empty for a number).
struct PromiseCue {
    int question = 0;  // 1-based
    std::string topic;
};

// "3번째 문제가 나오면, '알림'을 누르고 약 먹기를 떠올리세요."
std::string intention_line(int question, std::string_view errand);
// The same in the study screen's two lines, the moment and the action
// ("3번째 문제가 나오면, '알림'을 누르고") and the errand ("약 먹기를
// 떠올리세요."): each fits a line of the study board at every size, where
// the whole would wrap into the next promise's.
std::pair<std::string, std::string> intention_lines(int question, std::string_view errand);
// The same for either kind of cue: "음식에 관한 문제가 나오면, '알림'을 누르고".
std::pair<std::string, std::string> intention_lines(const PromiseCue& cue, std::string_view errand);
// The cue of each promise of a level (`promises` as the level keeps them:
// 0-based question, errand): its number, or for the one at `cue_slot` the
// topic named `topic`.
std::vector<PromiseCue> promise_cues(const std::vector<std::pair<int, std::string>>& promises,
                                     std::optional<int> cue_slot, std::string_view topic);
// The level's study screen in a session of the plan: the two lines of each
// promise's intention, those tied to a number in their order and the one
// tied to a topic last (its place would give the question away), then the
// line that asks the player to picture it.
std::vector<StudyScreen> intention_study_screens(
    const std::vector<std::pair<int, std::string>>& promises,
    std::optional<int> cue_slot = std::nullopt, std::string_view topic = {});

// "3번째 문제에서 하실 일은 무엇인가요?"
std::string rehearsal_question(int question);
std::string rehearsal_question(const PromiseCue& cue);
// "3번째 문제에서는 '약 먹기'를 하시기로 했습니다."
std::string rehearsal_pairing(int question, std::string_view errand);
std::string rehearsal_pairing(const PromiseCue& cue, std::string_view errand);
// The four errands a rehearsal offers: `errand` and three others of
// ERRANDS and `own_errands` (the player's own) together, in an order drawn
// from `rng`; with no own errands, drawn as from ERRANDS alone.
std::vector<std::string> rehearsal_options(std::string_view errand, std::mt19937_64& rng,
                                           const std::vector<std::string>& own_errands = {});

// Whether a session marks the right errand from the start: the first three
// sessions of a plan always (errorless), later ones when the session before
// had a wrong rehearsal; otherwise the marking comes only after a slip.
bool rehearsal_marked_from_start(int plan_session, bool last_session_had_wrong);
