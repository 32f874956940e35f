// Every way the desktop program can end writes the open session's row.
//
// The frame loop ends a session itself when it can: a window close, Escape,
// a stop signal that it handles between frames. Two endings pass it by:
//   - the loop is stuck (a flood of input, a stalled call) when a stop signal
//     arrives: the watchdog writes the row after a grace period and ends the
//     program;
//   - the display goes away: Xlib ends the program with exit() from inside
//     an SDL call; the exit handler writes the row.
// Both write what the loop last published (the open session's row but for
// its end, and the rows of both logs held in memory), under the same lock
// that the loop's own writes take, so a row is written once. The watchdog also ends a program whose
// own ending hangs (a display that no longer answers): every stop signal ends the program within
// two seconds.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "shared_session_logger.h"

// ---- Stop signals -----------------------------------------------------------

// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the game to stop, as closing the
// window does. A signal that the starter left ignored (nohup) stays ignored.
// POSIX desktop only; elsewhere nothing is installed.
void install_stop_signal_handlers();
// Whether a stop signal has arrived and the loop has not yet taken it.
bool stop_signal_pending();
// The loop has taken the stop (it ends the session itself).
void take_stop_signal();
// How many stop signals have arrived so far, taken or not.
unsigned stop_signal_count();
// As if a stop signal had arrived; for tests.
void request_stop_for_tests();

// ---- The end of a run ------------------------------------------------------

// The one clean-up at the end of a run, whatever ended it (the loop, a
// failure, the page closing, a rescue): from now on no write waits for a
// lock past `lock_deadline` (none: LOG_LOCK_WAIT); `end_session` ends the
// open session, its row "stopped"; then every row still held in either log
// is written. Gives the lines to print for the rows that could not be
// (empty when all were taken). `rehearsals`, where the game keeps one, is
// treated as the answers log is.
std::string end_logs(CsvLogFile& sessions, CsvLogFile& answers,
                     std::optional<std::chrono::steady_clock::time_point> lock_deadline,
                     const std::function<void()>& end_session, CsvLogFile* rehearsals = nullptr);

// ---- The rescue -------------------------------------------------------------

class SessionRescue {
  public:
    // Takes what the loop holds for both logs: the open session's row but
    // for its end, and the rows not yet written; cheap when unchanged.
    // The rehearsals log, where there is one, goes as the answers do.
    void publish(const SessionLogger& logger, const CsvLogFile& answers,
                 const CsvLogFile* rehearsals = nullptr);
    // Makes a change to the logs (a session start, an answer, a session end)
    // under the rescue's lock and publishes what it left, so that a rescued
    // session row counts exactly the answers on disk or held. Does nothing
    // once the rescue has run: the program is then about to end.
    void change(SessionLogger& logger, CsvLogFile& answers, const std::function<void()>& change,
                const CsvLogFile* rehearsals = nullptr);
    // The program's own last writes: `ending` runs as a change does and gives
    // the status the program will end with; nothing is left to rescue after.
    void close(const std::function<int()>& ending = [] { return 0; });
    // Writes the last published open session as "stopped", and every row
    // still held in either log; once. Neither the rescue's own lock nor a
    // log file's is waited for past `deadline`. Gives the lines to print for
    // rows not written (empty when all are on disk), or nothing when there
    // was nothing to write.
    std::optional<std::string> rescue(std::chrono::steady_clock::time_point deadline);
    // What the program ends with now: 1 after a rescue that lost a row,
    // else what close() was given (0 before it).
    int exit_status() const { return status_.load(); }

  private:
    void publish_locked(const SessionLogger& logger, const CsvLogFile& answers,
                        const CsvLogFile* rehearsals);

    // Recursive: the program's ending (close) ends the session through
    // change(). Timed: a rescue does not wait for ever.
    std::recursive_timed_mutex mutex_;
    // The rows published.
    std::optional<OpenSessionRow> open_session_;
    std::vector<std::string> session_rows_;
    std::vector<std::string> answer_rows_;
    std::vector<std::string> rehearsal_rows_;
    // Where they go: copies of the logs, taken again only when a log's place
    // changes (a folder move, a generation), so that the rescue's writes
    // never touch the loop's.
    std::optional<CsvLogFile> sessions_;
    std::optional<CsvLogFile> answers_;
    std::optional<CsvLogFile> rehearsals_;
    bool published_ = false;
    unsigned long long revision_ = 0;
    unsigned long long answers_revision_ = 0;
    unsigned long long sessions_place_ = 0;
    unsigned long long answers_place_ = 0;
    unsigned long long rehearsals_revision_ = 0;
    unsigned long long rehearsals_place_ = 0;
    bool done_ = false;
    std::atomic<int> status_{0};
};

// How long the endings of a stop signal may take.
struct EndingLimits {
    // A stop the loop has not taken by then: the loop is stuck.
    std::chrono::milliseconds grace{1000};
    // The program still runs this long after a stop: its ending is stuck (a
    // display that no longer answers, a log locked elsewhere).
    std::chrono::milliseconds limit{1400};
    // What the rescue then has for the logs, waits for locks included.
    std::chrono::milliseconds rescue_time{300};
};

// Watches for a stop signal that does not end the program in time: the loop
// does not take it within `grace`, or the program has not ended `limit`
// after it. Then rescues the session, prints what could not be written and
// ends the program through `exit_program` with SessionRescue::exit_status(),
// without a call into the window system.
class StopWatchdog {
  public:
    StopWatchdog(SessionRescue& rescue, EndingLimits limits,
                 std::function<void(int status)> exit_program);
    ~StopWatchdog();
    StopWatchdog(const StopWatchdog&) = delete;
    StopWatchdog& operator=(const StopWatchdog&) = delete;

  private:
    void watch();
    SessionRescue& rescue_;
    EndingLimits limits_;
    std::function<void(int)> exit_program_;
    // Stops before this watchdog began are none of its business.
    unsigned stops_before_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};
