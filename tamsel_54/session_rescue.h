// Every way the desktop program can end writes the open session's row.
//
// The frame loop ends a session itself when it can: a window close, Escape,
// a stop signal that it handles between frames. Two endings pass it by:
//   - the loop is stuck (a flood of input, a stalled call) when a stop signal
//     arrives: the watchdog writes the row after a grace period and ends the
//     program;
//   - the display goes away: Xlib ends the program with exit() from inside
//     an SDL call; the exit handler writes the row.
// Both write from the last state the loop published, under the same lock
// that the loop's own session ending takes, so a row is written once.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "../shared_session_logger.h"

// ---- Stop signals -----------------------------------------------------------

// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the game to stop, as closing the
// window does. A signal that the starter left ignored (nohup) stays ignored.
// POSIX desktop only; elsewhere nothing is installed.
void install_stop_signal_handlers();
// Whether a stop signal has arrived and the loop has not yet taken it.
bool stop_signal_pending();
// The loop has taken the stop (it ends the session itself).
void take_stop_signal();
// As if a stop signal had arrived; for tests.
void request_stop_for_tests();

// ---- The rescue -------------------------------------------------------------

class SessionRescue {
  public:
    // The loop's view of the session after a frame; cheap when unchanged.
    void publish(const SessionLogger& logger);
    // Runs the loop's own session ending, unless the rescue has written the
    // row already, and publishes what it left.
    void finish(SessionLogger& logger, const std::function<void()>& ending);
    // Writes the last published open session as "stopped", after any rows
    // still pending; once. Gives the lines to print for rows still
    // unwritten (empty when all are on disk), or nothing when there was
    // nothing to write.
    std::optional<std::string> rescue();
    // The program has ended every session itself: nothing is left to rescue.
    void close();

  private:
    std::mutex mutex_;
    std::optional<SessionLogger> published_;
    unsigned long long revision_ = 0;
    bool done_ = false;
};

// Watches for a stop signal that the loop does not take within `grace`,
// then rescues the session, prints what could not be written and ends the
// program through `exit_program` (status 0 when the rows are on disk,
// else 1).
class StopWatchdog {
  public:
    StopWatchdog(SessionRescue& rescue, std::chrono::milliseconds grace,
                 std::function<void(int status)> exit_program);
    ~StopWatchdog();
    StopWatchdog(const StopWatchdog&) = delete;
    StopWatchdog& operator=(const StopWatchdog&) = delete;

  private:
    void watch();
    SessionRescue& rescue_;
    std::chrono::milliseconds grace_;
    std::function<void(int)> exit_program_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};
