#include "bank_draw.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "constants.h"
#include "question_bank.h"

int bank_difficulty_for_level(int level) {
    if (level <= 7) return 1;
    if (level <= 14) return 2;
    return 3;
}

std::vector<QuizQuestion> draw_bank_questions(int level, int count, const std::vector<int>& seen,
                                              std::set<int>& used, std::mt19937_64& rng,
                                              const std::function<bool(QuizTopic)>& allowed) {
    const std::span<const BankItem> bank = question_bank();
    const int size = static_cast<int>(bank.size());
    // When each item was last seen: never (first), or its place in `seen`.
    std::map<int, int> last_seen;
    for (size_t i = 0; i < seen.size(); ++i) last_seen[seen[i]] = static_cast<int>(i);
    const int wanted = bank_difficulty_for_level(level);
    auto order = [&](int id) {
        const auto found = last_seen.find(id);
        const int distance = std::abs(bank[static_cast<size_t>(id)].difficulty - wanted);
        return std::pair{distance, found == last_seen.end() ? -1 : found->second};
    };
    // The items not asked in the session, the nearest difficulty and the
    // longest unseen first, equals in a random order.
    auto takes = [&](int id) { return !allowed || allowed(bank[static_cast<size_t>(id)].topic); };
    auto ranked = [&] {
        std::vector<int> candidates;
        for (int id = 0; id < size; ++id) {
            if (!used.contains(id) && takes(id)) candidates.push_back(id);
        }
        std::shuffle(candidates.begin(), candidates.end(), rng);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](int a, int b) { return order(a) < order(b); });
        return candidates;
    };

    std::vector<int> chosen = ranked();
    if (static_cast<int>(chosen.size()) >= count) {
        chosen.resize(static_cast<size_t>(count));
    } else {
        // The session has asked every item it may: the rest of them first,
        // then those start over without them (the items `allowed` leaves
        // out stay as used as they were).
        std::erase_if(used, takes);
        used.insert(chosen.begin(), chosen.end());
        for (const int id : ranked()) {
            if (static_cast<int>(chosen.size()) >= count) break;
            chosen.push_back(id);
        }
        std::erase_if(used, takes);
    }
    std::vector<QuizQuestion> questions;
    for (const int id : chosen) {
        const BankItem& item = bank[static_cast<size_t>(id)];
        QuizQuestion question{std::string(item.question), std::string(item.answer), {}, id};
        for (const std::string_view wrong : item.wrong) question.wrong.emplace_back(wrong);
        questions.push_back(std::move(question));
        used.insert(id);
    }
    return questions;
}

CuedQuestions draw_cued_bank_questions(int level, int count, const std::vector<int>& seen,
                                       std::set<int>& used, std::mt19937_64& rng) {
    CuedQuestions drawn;
    drawn.topic = QUIZ_TOPICS[static_cast<size_t>(rng() % QUIZ_TOPICS.size())];
    const QuizTopic topic = drawn.topic;
    drawn.cue = draw_bank_questions(level, 1, seen, used, rng, [topic](QuizTopic t) {
                    return t == topic;
                }).front();
    drawn.others = draw_bank_questions(level, count - 1, seen, used, rng,
                                       [topic](QuizTopic t) { return t != topic; });
    return drawn;
}
