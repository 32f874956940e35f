/*
 * Gets rows still held in memory written when a run ends, even if the game loop hangs. The loop
 * leaves copies of its logs' state in a SessionRescue after each change; a watchdog thread polls
 * the stop requests and, once the loop has taken too long, writes from those copies and ends the
 * program. One mutex guards the copies, and done_, set by whichever ending comes first, turns the
 * other into a no-op.
 */
#include "session_rescue.h"

#include <csignal>
#include <cstdio>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define TAMSEL_STOP_SIGNALS 1
#endif

namespace {

// Set by the signal handler; only lock-free atomics may be touched there.
std::atomic<bool> stop_pending{false};
// Only ever goes up, so a request whose flag the loop has already cleared still shows as a changed
// count.
std::atomic<unsigned> stop_count{0};
// An atomic built on a lock could deadlock if the signal interrupted the thread holding it, so
// such a platform fails to build.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);

#ifdef TAMSEL_STOP_SIGNALS
extern "C" void on_stop_signal(int) {
    // Count before flag: a thread that sees the flag set also sees the raised count.
    stop_count.fetch_add(1);
    stop_pending.store(true);
}
#endif

}  // namespace

void install_stop_signal_handlers() {
#ifdef TAMSEL_STOP_SIGNALS
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (sigaction(signal_number, nullptr, &current) != 0) continue;
        // SIG_IGN stays (nohup); SDL's own handler for SIGINT and SIGTERM is
        // replaced, so that the watchdog knows of every stop request.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        // Without SA_RESTART, a blocking read or write interrupted by the signal could fail with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(signal_number, &action, nullptr);
    }
#endif
}

bool stop_signal_pending() {
    return stop_pending.load();
}

// Clears the flag but not the count: the watchdog's grace timer resets, while its overall limit
// keeps running.
void take_stop_signal() {
    stop_pending.store(false);
}

unsigned stop_signal_count() {
    return stop_count.load();
}

void request_stop_for_tests() {
    stop_count.fetch_add(1);
    stop_pending.store(true);
}

// ---- The end of a run ------------------------------------------------------

std::string end_logs(CsvLogFile& sessions, CsvLogFile& answers,
                     std::optional<std::chrono::steady_clock::time_point> lock_deadline,
                     const std::function<void()>& end_session, CsvLogFile* rehearsals) {
    // The deadlines come first because end_session may itself write and wait for a lock. The
    // reports come last, so they cover only rows that the flushes could not get out.
    sessions.set_lock_deadline(lock_deadline);
    answers.set_lock_deadline(lock_deadline);
    if (rehearsals != nullptr) rehearsals->set_lock_deadline(lock_deadline);
    end_session();
    sessions.flush_pending();
    answers.flush_pending();
    if (rehearsals != nullptr) rehearsals->flush_pending();
    std::string report =
        unwritten_sessions_report(sessions) + unwritten_rows_report(answers, "an answer");
    if (rehearsals != nullptr) report += unwritten_rows_report(*rehearsals, "a rehearsal");
    return report;
}

// ---- SessionRescue ------------------------------------------------------------

void SessionRescue::publish(const SessionLogger& logger, const CsvLogFile& answers,
                            const CsvLogFile* rehearsals) {
    std::lock_guard<std::recursive_timed_mutex> lock(mutex_);
    publish_locked(logger, answers, rehearsals);
}

void SessionRescue::publish_locked(const SessionLogger& logger, const CsvLogFile& answers,
                                   const CsvLogFile* rehearsals) {
    if (done_) return;
    // The log object is copied again only when its place revision changes; the waiting rows follow
    // their own revision below, so a publish with nothing new copies nothing.
    if (!sessions_ || sessions_place_ != logger.file().place_revision()) {
        sessions_ = logger.file();
        sessions_place_ = logger.file().place_revision();
    }
    if (!answers_ || answers_place_ != answers.place_revision()) {
        answers_ = answers;
        answers_place_ = answers.place_revision();
    }
    if (!published_ || revision_ != logger.revision()) {
        open_session_ = logger.open_row();
        session_rows_ = logger.pending_rows();
        revision_ = logger.revision();
    }
    if (!published_ || answers_revision_ != answers.revision()) {
        answer_rows_ = answers.pending_rows();
        answers_revision_ = answers.revision();
    }
    if (rehearsals != nullptr) {
        if (!rehearsals_ || rehearsals_place_ != rehearsals->place_revision()) {
            rehearsals_ = *rehearsals;
            rehearsals_place_ = rehearsals->place_revision();
        }
        if (!published_ || rehearsals_revision_ != rehearsals->revision()) {
            rehearsal_rows_ = rehearsals->pending_rows();
            rehearsals_revision_ = rehearsals->revision();
        }
    }
    published_ = true;
}

void SessionRescue::change(SessionLogger& logger, CsvLogFile& answers,
                           const std::function<void()>& change, const CsvLogFile* rehearsals) {
    std::lock_guard<std::recursive_timed_mutex> lock(mutex_);
    // After a rescue the program is about to end; its rows are on their way.
    if (done_) return;
    // The change and its publication share one lock, so a rescue sees the state before both or
    // after both. The mutex is recursive, so a change that publishes again on the same thread does
    // not block itself.
    change();
    publish_locked(logger, answers, rehearsals);
}

void SessionRescue::close(const std::function<int()>& ending) {
    // The lock is held for the whole ending, so a rescue that starts meanwhile waits, then finds
    // done_ set and writes nothing.
    std::lock_guard<std::recursive_timed_mutex> lock(mutex_);
    if (done_) return;
    status_.store(ending());
    done_ = true;
}

std::optional<std::string> SessionRescue::rescue(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::recursive_timed_mutex> lock(mutex_, deadline);
    if (!lock.owns_lock()) {
        // The loop is stuck inside a write (a disk that does not answer):
        // what it holds cannot be read safely.
        status_.store(1);
        return std::string(
            "tamsel_54: the logs were still being written when the game had to end; the game in "
            "progress and its last answers may not be logged\n");
    }
    if (done_) return std::nullopt;
    done_ = true;
    if (!open_session_ && session_rows_.empty() && answer_rows_.empty() &&
        rehearsal_rows_.empty()) {
        return std::nullopt;
    }
    // Rows or an open session can only have come from publish_locked, which fills sessions_ and
    // answers_ first, so both hold a value here.
    sessions_->hold(std::move(session_rows_));
    answers_->hold(std::move(answer_rows_));
    if (rehearsals_) rehearsals_->hold(std::move(rehearsal_rows_));
    const std::string report = end_logs(
        *sessions_, *answers_, deadline,
        [&] {
            // The row is closed on the copies; the loop's own logger is not touched, as its thread
            // may still be running.
            if (open_session_) sessions_->append(open_session_->finish("stopped"));
        },
        rehearsals_ ? &*rehearsals_ : nullptr);
    if (!report.empty()) status_.store(1);
    return report;
}

// ---- StopWatchdog -----------------------------------------------------------

StopWatchdog::StopWatchdog(SessionRescue& rescue, EndingLimits limits,
                           std::function<void(int)> exit_program)
    : rescue_(rescue),
      limits_(limits),
      exit_program_(std::move(exit_program)),
      stops_before_(stop_signal_count()) {
    // Started in the constructor's body, after the initializers have set what watch() reads.
    thread_ = std::thread([this] { watch(); });
}

StopWatchdog::~StopWatchdog() {
    quit_.store(true);
    if (thread_.joinable()) thread_.join();
}

void StopWatchdog::watch() {
    using clock = std::chrono::steady_clock;
    // pending_since restarts whenever the flag is cleared; stopped_at is set once and stays. With
    // a grace of 2 s and a limit of 10 s, say, a loop that takes the signal after 1 s is not
    // stuck, but is overdue if still running at 10 s.
    std::optional<clock::time_point> pending_since;
    std::optional<clock::time_point> stopped_at;
    while (!quit_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const clock::time_point now = clock::now();
        if (!stop_signal_pending()) {
            pending_since.reset();
        } else if (!pending_since) {
            pending_since = now;
        }
        // Stops counted before this watchdog was made do not start the limit.
        if (!stopped_at && stop_signal_count() != stops_before_) stopped_at = now;
        const bool stuck = pending_since && now - *pending_since >= limits_.grace;
        const bool overdue = stopped_at && now - *stopped_at >= limits_.limit;
        if (!stuck && !overdue) continue;
        // Write the rows from what the loop last published and end here:
        // nothing on this road calls the window system, which may be what
        // hangs.
        const std::optional<std::string> report = rescue_.rescue(now + limits_.rescue_time);
        if (report && !report->empty()) std::fputs(report->c_str(), stderr);
        std::fflush(stderr);
        // Should exit_program_ come back, the return keeps the next pass from calling it again.
        exit_program_(rescue_.exit_status());
        return;
    }
}
