/*
 * Puts promises into Korean sentences: when a given question comes up, press the reminder option
 * and recall the errand. A promise's moment is a PromiseCue, named by question number or, when its
 * topic is not empty, by topic alone. promise_cues builds these cues from zero-based slots, and
 * the study screen, rehearsal question and pairing take their wording from them. The overloads
 * taking an int wrap it in a cue with an empty topic, so both forms share one wording. Nothing is
 * kept between calls; only the caller's generator advances.
 */
#include "intentions.h"

#include <algorithm>

#include "constants.h"
#include "utf8.h"

namespace {

// 을 after a final consonant, 를 after a vowel (or anything not Hangul).
std::string_view object_particle(std::string_view word) {
    char32_t last = 0;
    // decode_utf8 moves i forward, so the loop ends with the last code point; an empty word leaves
    // 0 and gets 를.
    for (size_t i = 0; i < word.size();) last = decode_utf8(word, i);
    const bool syllable = last >= 0xAC00 && last <= 0xD7A3;
    // Hangul syllables run in blocks of 28, the first of each block without a final consonant. 약
    // is 0xC57D: 6525 % 28 = 1, so 을; 과 is 0xACFC: 252 % 28 = 0, so 를.
    return syllable && (last - 0xAC00) % 28 != 0 ? "을" : "를";
}

// "3번째 문제가 나오면" or "음식에 관한 문제가 나오면".
std::string cue_moment(const PromiseCue& cue) {
    std::string moment = cue.topic.empty() ? std::to_string(cue.question) + "번째" : cue.topic;
    if (!cue.topic.empty()) moment += "에 관한";
    moment += " 문제가 나오면";
    return moment;
}

}  // namespace

std::pair<std::string, std::string> intention_lines(const PromiseCue& cue,
                                                    std::string_view errand) {
    std::string when = cue_moment(cue);
    when += ", '";
    when += REMINDER_OPTION;
    when += "'을 누르고";
    return {when, std::string(errand) + std::string(object_particle(errand)) + " 떠올리세요."};
}

std::pair<std::string, std::string> intention_lines(int question, std::string_view errand) {
    return intention_lines(PromiseCue{question, {}}, errand);
}

std::vector<PromiseCue> promise_cues(const std::vector<std::pair<int, std::string>>& promises,
                                     std::optional<int> cue_slot, std::string_view topic) {
    std::vector<PromiseCue> cues;
    for (const auto& [slot, errand] : promises) {
        // Slot 2 becomes question 3. An empty cue_slot equals no slot, so every cue then goes by
        // number.
        cues.push_back({slot + 1, cue_slot == slot ? std::string(topic) : std::string()});
    }
    return cues;
}

std::string intention_line(int question, std::string_view errand) {
    const auto [when, then] = intention_lines(question, errand);
    return when + " " + then;
}

std::vector<StudyScreen> intention_study_screens(
    const std::vector<std::pair<int, std::string>>& promises, std::optional<int> cue_slot,
    std::string_view topic) {
    StudyScreen study{STUDY_TITLE, {}};
    const std::vector<PromiseCue> cues = promise_cues(promises, cue_slot, topic);
    // Two passes put the numbered promises before the topic one; cues[i] and promises[i] must stay
    // in step.
    for (const bool by_topic : {false, true}) {
        for (size_t i = 0; i < promises.size(); ++i) {
            if (cues[i].topic.empty() == by_topic) continue;
            auto [when, then] = intention_lines(cues[i], promises[i].second);
            study.lines.push_back(std::move(when));
            study.lines.push_back(std::move(then));
        }
    }
    study.lines.emplace_back("");
    study.lines.emplace_back(INTENTION_TEXTS::PICTURE_IT);
    return {study};
}

std::string rehearsal_question(const PromiseCue& cue) {
    if (!cue.topic.empty()) return cue_moment(cue) + " 하실 일은 무엇인가요?";
    return std::to_string(cue.question) + "번째 문제에서 하실 일은 무엇인가요?";
}

std::string rehearsal_question(int question) {
    return rehearsal_question(PromiseCue{question, {}});
}

std::string rehearsal_pairing(const PromiseCue& cue, std::string_view errand) {
    std::string pairing =
        cue.topic.empty() ? std::to_string(cue.question) + "번째 문제에서는" : cue_moment(cue);
    pairing += " '";
    pairing += errand;
    pairing += "'";
    // The particle follows the closing quote but is chosen by the errand's own last syllable.
    pairing += object_particle(errand);
    pairing += " 하시기로 했습니다.";
    return pairing;
}

std::string rehearsal_pairing(int question, std::string_view errand) {
    return rehearsal_pairing(PromiseCue{question, {}}, errand);
}

std::vector<std::string> rehearsal_options(std::string_view errand, std::mt19937_64& rng,
                                           const std::vector<std::string>& own_errands) {
    std::vector<std::string> others;
    for (std::string_view candidate : ERRANDS) {
        // The right answer is left out here and added once below.
        if (candidate != errand) others.emplace_back(candidate);
    }
    for (const std::string& candidate : own_errands) {
        if (candidate != errand) others.push_back(candidate);
    }
    // Three others drawn without repeats, then the four in a drawn order
    // (Fisher-Yates on the generator's own numbers, the same on every
    // standard library).
    const auto draw_below = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
    // With five others the draws are below 5, 4 and 3. The size check also keeps draw_below from
    // dividing by zero.
    for (size_t i = 0; i < 3 && i < others.size(); ++i) {
        std::swap(others[i], others[i + draw_below(others.size() - i)]);
    }
    std::vector<std::string> options(
        others.begin(), others.begin() + std::min<std::ptrdiff_t>(3, std::ssize(others)));
    options.emplace_back(errand);
    for (size_t i = options.size(); i > 1; --i) std::swap(options[i - 1], options[draw_below(i)]);
    return options;
}

bool rehearsal_marked_from_start(int plan_session, bool last_session_had_wrong) {
    // Session 3 is marked regardless; from session 4 on, only after a wrong answer.
    return plan_session <= 3 || last_session_had_wrong;
}
