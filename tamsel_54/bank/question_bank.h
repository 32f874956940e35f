// The training programme's question bank: easy four-option questions, each
// with one right answer and more wrong candidates than a question shows, so
// that the programme can draw three of them afresh each time and a player
// cannot learn a question by its options. The plain game keeps its twelve
// fillers (FILLERS in constants.h); only the programme draws from here.
// Plain data: no SDL, no game logic.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class QuizTopic { Season, Food, Family, Places, Money, Health, Counting, Everyday };

inline constexpr std::array<QuizTopic, 8> QUIZ_TOPICS{
    QuizTopic::Season, QuizTopic::Food,   QuizTopic::Family,   QuizTopic::Places,
    QuizTopic::Money,  QuizTopic::Health, QuizTopic::Counting, QuizTopic::Everyday};

// A question shows three wrong options; five candidates leave the draw room.
inline constexpr size_t BANK_WRONG_COUNT = 5;

struct BankItem {
    std::string_view question;
    std::string_view answer;
    std::array<std::string_view, BANK_WRONG_COUNT> wrong;
    QuizTopic topic;
    // 1 is obvious at a glance, 2 takes a little thought, 3 needs a moment.
    int difficulty;
};

std::span<const BankItem> question_bank();
// The topic's name as the player reads it.
std::string_view topic_name(QuizTopic topic);
