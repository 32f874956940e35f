// What the training plan's stages show in the answers log, added up as the
// report's script adds them (report.js, stageFigures): promises kept by
// their kind, and the looks at the hidden question number on the questions
// near a promise tied to a number against the others, so that the report
// can say whether the player keeps time towards a promise.
#pragma once

#include <string>
#include <vector>

#include "log_rows.h"

class StageFigures {
  public:
    // The rows of one file in their order.
    void take(const AnswerRowRead& row);
    // The level in progress is done (a file's end).
    void finish();
    // {"kinds":[[number promised, kept],[topic ...]],"checks":[[near looks,
    // questions],[elsewhere looks, questions]]}
    std::string json() const;

  private:
    struct Question {
        int question = 0;
        int checks = -1;  // -1: the number was shown
        bool number_promise = false;
    };
    std::string session_;
    int level_ = 0;
    std::vector<Question> run_;
    long long kinds_[2][2] = {};
    long long checks_[2][2] = {};
};
