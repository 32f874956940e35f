// The session's records: the running totals, one row per answer with its
// response time, and the hand-off of both logs to the rescue. The game flow
// says what happened; this keeps the counts, the session log's counters and
// the answer rows in step, so that each is counted in one place.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "rehearsal_log.h"
#include "session_rescue.h"
#include "shared_session_logger.h"
#include "trial_log.h"

class SessionRecords {
  public:
    // Both logs belong to the game (they keep its names) and write through
    // their sinks; `rescue` is null in tests and in the browser.
    // `rehearsals`, where the game keeps the rehearsals log, goes as the
    // answers log does.
    SessionRecords(SessionLogger& logger, CsvLogFile& answers, SessionClock clock,
                   SessionRescue* rescue, CsvLogFile* rehearsals = nullptr);

    // Opens a session unless one is open; closes the open one.
    void start_session(const std::string& language);
    void finish_session(const std::string& status);
    bool session_open() const { return logger_.active(); }

    // A new game: the running totals start again.
    void reset_totals();
    int score() const { return score_; }
    int trials() const { return trials_; }

    // A question is on screen from now on; its answer's response time counts
    // from the first such call. `question_hidden` forgets it, for the next.
    void question_shown();
    void question_hidden() { question_shown_at_.reset(); }
    // The local time on the records' clock, as the logs write it.
    std::string local_now() const { return format_local_timestamp(clock_.wall()); }
    // The answer clock stands still from `pause_clock` to `resume_clock`.
    void pause_clock();
    void resume_clock();

    // An answer: the totals, the session log's counters and, when given,
    // the answer's row (stamped here with the session, the time and the
    // response time) change together; the answer to a level's last question
    // counts the level as cleared.
    void answer(bool right, std::optional<TrialAnswer> row);
    // A rehearsal choice: its row (stamped with the session and the time),
    // nothing counted; nothing where the game keeps no rehearsals log.
    void rehearsal(const RehearsalAnswer& row);

    // The loop's view of both logs, for the endings it cannot run itself.
    void publish();

    // The run's last writes, however it ended (see end_logs): the open
    // session ends "stopped" and every row held is written, no lock waited
    // for past `lock_deadline`. Gives the lines to print for the rows that
    // could not be written.
    std::string end_run(std::optional<std::chrono::steady_clock::time_point> lock_deadline);

  private:
    // The rows held by the answers and rehearsals logs go out.
    void flush_rows();
    // Runs a change to the logs, through the rescue when there is one.
    void change(const std::function<void()>& change);

    SessionLogger& logger_;
    CsvLogFile& answers_;
    CsvLogFile* rehearsals_;
    SessionClock clock_;
    SessionRescue* rescue_;
    int score_ = 0;
    int trials_ = 0;
    std::optional<std::chrono::steady_clock::time_point> question_shown_at_;
    std::optional<std::chrono::steady_clock::time_point> paused_at_;
};
