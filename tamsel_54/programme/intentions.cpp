#include "intentions.h"

#include <algorithm>

#include "constants.h"
#include "utf8.h"

namespace {

// 을 after a final consonant, 를 after a vowel (or anything not Hangul).
std::string_view object_particle(std::string_view word) {
    char32_t last = 0;
    for (size_t i = 0; i < word.size();) last = decode_utf8(word, i);
    const bool syllable = last >= 0xAC00 && last <= 0xD7A3;
    return syllable && (last - 0xAC00) % 28 != 0 ? "을" : "를";
}

}  // namespace

std::pair<std::string, std::string> intention_lines(int question, std::string_view errand) {
    return {std::to_string(question) + "번째 문제가 나오면, '" + REMINDER_OPTION + "'을 누르고",
            std::string(errand) + std::string(object_particle(errand)) + " 떠올리세요."};
}

std::string intention_line(int question, std::string_view errand) {
    const auto [when, then] = intention_lines(question, errand);
    return when + " " + then;
}

std::vector<StudyScreen> intention_study_screens(
    const std::vector<std::pair<int, std::string>>& promises) {
    StudyScreen study{STUDY_TITLE, {}};
    for (const auto& [slot, errand] : promises) {
        auto [when, then] = intention_lines(slot + 1, errand);
        study.lines.push_back(std::move(when));
        study.lines.push_back(std::move(then));
    }
    study.lines.emplace_back("");
    study.lines.emplace_back(INTENTION_TEXTS::PICTURE_IT);
    return {study};
}

std::string rehearsal_question(int question) {
    return std::to_string(question) + "번째 문제에서 하실 일은 무엇인가요?";
}

std::string rehearsal_pairing(int question, std::string_view errand) {
    return std::to_string(question) + "번째 문제에서는 '" + std::string(errand) + "'" +
           std::string(object_particle(errand)) + " 하시기로 했습니다.";
}

std::vector<std::string> rehearsal_options(std::string_view errand, std::mt19937_64& rng,
                                           const std::vector<std::string>& own_errands) {
    std::vector<std::string> others;
    for (std::string_view candidate : ERRANDS) {
        if (candidate != errand) others.emplace_back(candidate);
    }
    for (const std::string& candidate : own_errands) {
        if (candidate != errand) others.push_back(candidate);
    }
    // Three others drawn without repeats, then the four in a drawn order
    // (Fisher-Yates on the generator's own numbers, the same on every
    // standard library).
    const auto draw_below = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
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
    return plan_session <= 3 || last_session_had_wrong;
}
