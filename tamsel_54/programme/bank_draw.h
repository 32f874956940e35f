// The questions a level of the training plan asks, drawn from the question
// bank: of the difficulty the level calls for, none twice in a session, and
// those the player has not seen (or saw longest ago) first, so that every
// item is seen before one comes back. Each question's wrong options are
// drawn afresh when the level begins.
#pragma once

#include <functional>
#include <random>
#include <set>
#include <vector>

#include "levels.h"
#include "question_bank.h"

// 1 for the first levels, 2 for the middle ones, 3 for the last (1-based).
int bank_difficulty_for_level(int level);

// `count` questions for `level`. `seen` lists bank items from the longest
// ago seen to the latest (what the records show); `used` holds the
// session's items so far and takes these. When the level's difficulty has
// too few left, the nearest difficulty gives the rest; when the whole bank
// is used in the session, it starts over. Only items whose topic `allowed`
// takes are drawn (all when it is empty).
std::vector<QuizQuestion> draw_bank_questions(int level, int count, const std::vector<int>& seen,
                                              std::set<int>& used, std::mt19937_64& rng,
                                              const std::function<bool(QuizTopic)>& allowed = {});

// A level with a promise tied to what a question is about: a topic drawn,
// one question of it (the cue) and `count` - 1 others of none of it, so that
// the topic comes exactly once, where the promise falls.
struct CuedQuestions {
    QuizTopic topic = QuizTopic::Season;
    QuizQuestion cue;
    std::vector<QuizQuestion> others;
};
CuedQuestions draw_cued_bank_questions(int level, int count, const std::vector<int>& seen,
                                       std::set<int>& used, std::mt19937_64& rng);
