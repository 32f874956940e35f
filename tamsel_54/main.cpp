// Program start: the desktop entry, or in the browser the browser entry.
#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "plan_calendar_command.h"
#include "platform_utils.h"
#include "progress_report.h"

// Reads every option first, then checks how they combine, and only then starts one of the three
// modes, so a bad command line has no effect beyond its message. Usage errors return 2.
int main(int argc, char* argv[]) {
#ifdef __EMSCRIPTEN__
    (void)argc;
    (void)argv;
    return run_web();
#else
#ifdef _WIN32
    prepare_console_output();
#endif
    const std::vector<std::string> args = utf8_arguments(argc, argv);
    DesktopOptions options;
    ReportOptions report;
    bool make_report = false;
    bool report_only_option = false;
    std::optional<std::string> plan_calendar;
    // Starts at 1 because the first argument is the program's own name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The options that take a value name it in the next argument.
        const bool has_value = i + 1 < args.size();
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--report") {
            make_report = true;
        } else if (arg == "--no-open") {
            report.open = false;
            report_only_option = true;
        } else if ((arg == "--report-out" || arg == "--logs") && has_value) {
            (arg == "--logs" ? report.logs_dir : report.out) = args[++i];
            // Noted separately so that the check after the loop can tell these options from
            // --report itself. Without a value, --report-out or --logs falls through to the error
            // below.
            report_only_option = true;
        } else if (arg == "--plan-calendar" && has_value) {
            plan_calendar = args[++i];
        } else if (arg == "--help" || arg == "-h") {
            // Answers at once, so whatever follows --help is not looked at, while an unknown
            // option before it has already ended the program.
            std::fputs(desktop_usage().c_str(), stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tamsel_54: unknown option or missing value: '%s' (try --help)\n",
                         args[i].c_str());
            return 2;
        }
    }
    // Checked after the loop so that the order is free: `--no-open --report` is as good as
    // `--report --no-open`.
    if (report_only_option && !make_report) {
        std::fputs("tamsel_54: --report-out, --logs and --no-open go with --report (try --help)\n",
                   stderr);
        return 2;
    }
    if (plan_calendar && (make_report || report_only_option || options.fullscreen)) {
        std::fputs("tamsel_54: --plan-calendar goes alone (try --help)\n", stderr);
        return 2;
    }
    // At most one of these two holds by now, and --fullscreen next to --report is accepted but has
    // no effect.
    if (plan_calendar) return run_plan_calendar(*plan_calendar);
    if (make_report) return run_report(report);
    return run_desktop(options);
#endif
}
