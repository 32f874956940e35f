// One CSV row per rehearsal choice in a session of the training plan, beside
// the session and answers logs: which promise was rehearsed, what the player
// chose, whether the right errand was marked then and which try it was. The
// next session reads whether the last one had a wrong choice.
#pragma once

#include <string>
#include <vector>

#include "csv_log_file.h"

struct RehearsalAnswer {
    int level = 1;  // 1-based
    std::string plan_begun;
    int plan_session = 0;
    // The promised question (1-based) and its errand.
    int promise_question = 0;
    std::string errand;
    std::string chosen;
    bool correct = false;
    // The right errand was marked while the player chose.
    bool marked = false;
    int attempt = 1;
};

const std::vector<std::string>& rehearsal_log_columns();
// The file name of a game's rehearsal log.
std::string rehearsal_log_file_name(const std::string& game_key);
// One row; `session_started_at` is the session row's own `started_at`.
std::string rehearsal_row(const std::string& session_started_at, const std::string& chosen_at,
                          const RehearsalAnswer& answer);
