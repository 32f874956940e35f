#include "session_rescue.h"

#include <csignal>
#include <cstdio>

#include "app.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define TAMSEL_STOP_SIGNALS 1
#endif

namespace {

// Set by the signal handler; only a lock-free flag may be touched there.
std::atomic<bool> stop_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef TAMSEL_STOP_SIGNALS
extern "C" void on_stop_signal(int) {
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
        action.sa_flags = SA_RESTART;
        sigaction(signal_number, &action, nullptr);
    }
#endif
}

bool stop_signal_pending() {
    return stop_pending.load();
}

void take_stop_signal() {
    stop_pending.store(false);
}

void request_stop_for_tests() {
    stop_pending.store(true);
}

// ---- SessionRescue ------------------------------------------------------------

void SessionRescue::publish(const SessionLogger& logger) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_ || (published_ && revision_ == logger.revision())) return;
    published_ = logger;
    revision_ = logger.revision();
}

void SessionRescue::finish(SessionLogger& logger, const std::function<void()>& ending) {
    std::lock_guard<std::mutex> lock(mutex_);
    // After a rescue the program is about to end; the row is on its way.
    if (done_) return;
    ending();
    published_ = logger;
    revision_ = logger.revision();
}

std::optional<std::string> SessionRescue::rescue() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return std::nullopt;
    done_ = true;
    if (!published_ || (!published_->active() && published_->pending_rows().empty())) {
        return std::nullopt;
    }
    published_->finish("stopped");
    published_->flush_pending();
    return unwritten_sessions_report(*published_);
}

void SessionRescue::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
}

// ---- StopWatchdog -----------------------------------------------------------

StopWatchdog::StopWatchdog(SessionRescue& rescue, std::chrono::milliseconds grace,
                           std::function<void(int)> exit_program)
    : rescue_(rescue), grace_(grace), exit_program_(std::move(exit_program)) {
    thread_ = std::thread([this] { watch(); });
}

StopWatchdog::~StopWatchdog() {
    quit_.store(true);
    if (thread_.joinable()) thread_.join();
}

void StopWatchdog::watch() {
    using clock = std::chrono::steady_clock;
    std::optional<clock::time_point> since;
    while (!quit_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!stop_signal_pending()) {
            since.reset();
            continue;
        }
        if (!since) since = clock::now();
        if (clock::now() - *since < grace_) continue;
        // The loop has not taken the stop: it is stuck. Write the row from
        // what it last published and end here.
        const std::optional<std::string> report = rescue_.rescue();
        if (report && !report->empty()) std::fputs(report->c_str(), stderr);
        std::fflush(stderr);
        exit_program_(report && !report->empty() ? 1 : 0);
        return;
    }
}
