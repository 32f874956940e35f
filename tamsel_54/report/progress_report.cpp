#include "progress_report.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include "answer_outcome.h"
#include "constants.h"
#include "csv_log_file.h"
#include "json_text.h"
#include "log_file_read.h"
#include "log_rows.h"
#include "page_facts.h"
#include "plan_report.h"
#include "platform_names.h"
#include "platform_paths.h"
#include "platform_process.h"
#include "player_settings.h"
#include "progress_from_logs.h"
#include "rehearsal_log.h"
#include "report_file.h"
#include "shared_session_logger.h"
#include "spreadsheet_words.h"
#include "stage_figures.h"
#include "trial_log.h"
#include "utf8.h"

namespace fs = std::filesystem;

// The page's parts, compiled in (see the CMake file).
extern const unsigned char report_template[];
extern const std::size_t report_template_size;
extern const unsigned char report_style[];
extern const std::size_t report_style_size;
extern const unsigned char report_script[];
extern const std::size_t report_script_size;
extern const unsigned char chart_script[];
extern const std::size_t chart_script_size;
extern const unsigned char chart_style[];
extern const std::size_t chart_style_size;

namespace {

std::string_view embedded(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

void replace_once(std::string& text, std::string_view mark, const std::string& with) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), with);
}

}  // namespace

namespace {

// ---- The history, summarised ---------------------------------------------------
//
// The desktop page is handed what it draws, not the logs: per session its
// row's few figures and its answers added up, so that the page stays small
// however long the history. Rows are kept and skipped by the one set of
// reading rules (log_rows.h), the rules the page's own reading of stored
// logs follows.

// What the page needs of the answer rows of one session (by its start).
struct AnswerTally {
    long long kept = 0, missed = 0, false_alarm = 0, right = 0, wrong = 0;
    int highest = 0;
    // The session's first answer row: its level, and in a session of the
    // training plan the session's number and why its level was chosen.
    int first_level = 0;
    int plan_session = 0;
    std::string level_reason;
    // Response times of the questions not read aloud, and of those read.
    std::vector<int> times;
    std::vector<int> aloud_times;
};

struct HistorySummary {
    bool sessions_found = false;
    bool trials_found = false;
    std::string session_rows;  // JSON array items, comma-separated
    long long sessions_skipped = 0;
    std::map<std::string, long long> session_skipped_by_key;
    std::map<std::string, AnswerTally> tallies;
    long long trials_skipped = 0;
    std::map<std::string, long long> trial_skipped_by_key;
    // The plan's stages past the last level have their places too.
    long long by_level[TOP_STAGE][2] = {};
    StageFigures stages;
    // The spreadsheet copies' text (byte-order mark, the logs' rows).
    std::string sessions_copy;
    std::string trials_copy;
    // The copy's columns once its header is written (the first file's).
    std::vector<std::string> trials_copy_columns;
};

std::uint64_t line_hash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// Where `name` stands in a file whose first line split into `header`; this
// version's place when the file has lost its header (as the row reader).
std::size_t column_at(const std::vector<std::string>& header, bool has_header,
                      const std::vector<std::string>& columns, const std::string& name) {
    if (has_header) {
        const auto at = std::find(header.begin(), header.end(), name);
        return static_cast<std::size_t>(at - header.begin());
    }
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                    columns.begin());
}

// The columns the first line of the log at `path` names, when it is a header
// (every column every version wrote); nothing else.
std::vector<std::string> header_of(const fs::path& path) {
    LogFileReader file(path);
    std::vector<std::string> fields;
    if (!file.readable()) return fields;
    bool first = true;
    for_each_log_line(file.bytes_at(0, LOG_ROW_LIMIT + 4), [&](const LogLine& line) {
        if (!first) return;
        first = false;
        if (line.too_long || !csv_line_fields(line.text, fields)) fields.clear();
    });
    const auto& columns = trial_log_columns();
    const bool header = std::all_of(
        columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(TRIAL_LOG_FIRST_COLUMNS),
        [&](const std::string& c) {
            return std::find(fields.begin(), fields.end(), c) != fields.end();
        });
    if (!header) fields.clear();
    return fields;
}

// Reads one log file into the summary. `seen` holds the hashes of the rows
// of the same log in a folder read before (sorted), each taken at most once
// by `taken`: a row present in both folders is one row. Throws with a
// reason a person can read when the file cannot be read.
void summarise_log(const fs::path& path, LogKind kind, HistorySummary& summary,
                   const std::vector<std::uint64_t>* seen, std::vector<bool>* taken,
                   std::vector<std::uint64_t>* hashes) {
    LogFileReader file(path);
    if (!file.found()) return;
    auto unreadable = [&path, &file] {
        return std::runtime_error(utf8_from_path(path) + ": " + *file.error());
    };
    if (file.error()) throw unreadable();
    const bool sessions = kind == LogKind::Sessions;
    (sessions ? summary.sessions_found : summary.trials_found) = true;
    std::string& copy = sessions ? summary.sessions_copy : summary.trials_copy;
    const std::vector<std::string>& columns =
        sessions ? session_log_columns() : trial_log_columns();
    // A header names at least the columns every version wrote.
    const auto required_end =
        columns.begin() +
        static_cast<std::ptrdiff_t>(sessions ? columns.size() : TRIAL_LOG_FIRST_COLUMNS);
    LogRowReader rows(kind, std::string(GAME_SESSION_NAME));
    std::vector<std::string> fields;
    std::vector<std::string> header;
    bool first = true;
    bool has_header = false;
    std::size_t key_at = 0;
    const bool copy_empty = copy.empty();
    if (copy_empty) copy = "\xEF\xBB\xBF";
    // Where each of the copy's columns stands in this file's rows, when the
    // file's header is not the copy's: an older generation's rows are put
    // under the copy's header, a column they lack empty.
    std::vector<std::size_t> copy_from;
    // One line into the copy, its codes in words (spreadsheet_words.h):
    // a row under the copy's columns, a repeated header as the header, a
    // row of another width as it is; a line whose quoting is broken
    // (damage) whole in one quoted cell, so that its open quote does not
    // swallow the lines after it in a spreadsheet program.
    auto copy_line = [&](std::string_view text) {
        if (!csv_line_fields(text, fields)) {
            copy += csv_row({std::string(text)});
        } else if (!copy_from.empty() && fields.size() == header.size()) {
            std::vector<std::string> placed;
            for (const std::size_t at : copy_from) {
                placed.push_back(at < fields.size() ? fields[at] : std::string());
            }
            copy += csv_row(spreadsheet_fields(summary.trials_copy_columns, placed));
        } else if (has_header && fields == header) {
            copy += csv_row(spreadsheet_header(header));
        } else if (has_header ? fields.size() == header.size() : fields.size() <= columns.size()) {
            copy += csv_row(spreadsheet_fields(has_header ? header : columns, fields));
        } else {
            copy += text;
            copy += "\r\n";
        }
    };
    const bool ok = file.read_lines(0, [&](const LogLine& line) {
        if (first) {
            first = false;
            has_header = !line.too_long && csv_line_fields(line.text, header) &&
                         std::all_of(columns.begin(), required_end, [&](const std::string& c) {
                             return std::find(header.begin(), header.end(), c) != header.end();
                         });
            key_at = column_at(header, has_header, columns,
                               sessions ? "started_at" : "session_started_at");
            if (has_header && !sessions) {
                // The copy's header is the newest generation's (found before
                // the reading), else the first file's.
                if (copy_empty && summary.trials_copy_columns.empty()) {
                    summary.trials_copy_columns = header;
                }
                if (header != summary.trials_copy_columns) {
                    for (const std::string& name : summary.trials_copy_columns) {
                        copy_from.push_back(static_cast<std::size_t>(
                            std::find(header.begin(), header.end(), name) - header.begin()));
                    }
                    if (copy_empty) {
                        copy += csv_row(spreadsheet_header(summary.trials_copy_columns));
                    }
                }
            }
            // The copy keeps one header, the first file's, in words.
            if (has_header) {
                if (copy_empty && copy_from.empty()) copy += csv_row(spreadsheet_header(header));
                rows.take(line);
                return;
            }
        } else if (!line.too_long && (seen != nullptr || hashes != nullptr)) {
            const std::uint64_t h = line_hash(line.text);
            if (hashes != nullptr) hashes->push_back(h);
            if (seen != nullptr) {
                auto at = std::lower_bound(seen->begin(), seen->end(), h);
                for (; at != seen->end() && *at == h; ++at) {
                    const auto index = static_cast<std::size_t>(at - seen->begin());
                    if (!(*taken)[index]) {
                        (*taken)[index] = true;
                        return;
                    }
                }
            }
        }
        if (!line.too_long && !line.text.empty()) copy_line(line.text);
        const LogRowReader::Taken got = rows.take(line);
        if (got == LogRowReader::Taken::NotARow) return;
        if (got == LogRowReader::Taken::Skipped) {
            (sessions ? summary.sessions_skipped : summary.trials_skipped)++;
            // Counted under its session too, when its key still reads.
            const bool split = !line.too_long && csv_line_fields(line.text, fields);
            if (split && key_at < fields.size() && is_log_timestamp(fields[key_at])) {
                (sessions ? summary.session_skipped_by_key
                          : summary.trial_skipped_by_key)[fields[key_at]]++;
            }
            return;
        }
        if (sessions) {
            const SessionRowRead& row = rows.session();
            if (!summary.session_rows.empty()) summary.session_rows += ',';
            summary.session_rows +=
                "[\"" + row.started_at + "\",\"" + (row.completed ? "completed" : "stopped") +
                "\"," + std::to_string(row.duration_seconds) + "," +
                std::to_string(row.levels_cleared) + "," + std::to_string(row.answers) + "]";
            return;
        }
        const AnswerRowRead& row = rows.answer();
        AnswerTally& tally = summary.tallies[row.session_started_at];
        // The reader keeps only rows whose outcome it knows.
        const AnswerOutcomeKind& outcome = *outcome_named(row.outcome);
        switch (outcome.outcome) {
            case AnswerOutcome::PromiseKept:
                ++tally.kept;
                break;
            case AnswerOutcome::PromiseMissed:
                ++tally.missed;
                break;
            case AnswerOutcome::FalseAlarm:
                ++tally.false_alarm;
                break;
            case AnswerOutcome::Right:
                ++tally.right;
                break;
            case AnswerOutcome::QuizSlip:
                ++tally.wrong;
                break;
        }
        tally.highest = std::max(tally.highest, row.level);
        if (tally.first_level == 0) {
            tally.first_level = row.level;
            tally.plan_session = row.plan_session;
            tally.level_reason = row.level_reason;
        }
        if (row.response_ms)
            (row.read_aloud ? tally.aloud_times : tally.times).push_back(*row.response_ms);
        if (outcome.promise) {
            summary.by_level[row.level - 1][0]++;
            if (outcome.correct) summary.by_level[row.level - 1][1]++;
        }
        summary.stages.take(row);
    });
    if (!sessions) summary.stages.finish();
    if (!ok && file.error()) throw unreadable();
}

// The median as the page computes it: the middle value, or the mean of
// the two middle ones.
std::string median_json(std::vector<int>& values) {
    if (values.empty()) return "null";
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    if (values.size() % 2 == 1) return std::to_string(values[mid]);
    const long long sum = static_cast<long long>(values[mid - 1]) + values[mid];
    if (sum % 2 == 0) return std::to_string(sum / 2);
    return std::to_string(sum / 2) + ".5";
}

std::string counts_json(const std::map<std::string, long long>& counts) {
    std::string out = "{";
    for (const auto& [key, n] : counts) {
        if (out.size() > 1) out += ',';
        out += script_json_string(key) + ":" + std::to_string(n);
    }
    return out + "}";
}

}  // namespace

std::string script_json_string(std::string_view utf8) {
    // json_string gives pure ASCII, so these three bytes only ever stand for
    // themselves.
    const std::string json = json_string(utf8);
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// The page around its data: the template with the style, the data block and
// the scripts put in.
std::string page_with_data(const std::string& data_json) {
    std::string page(embedded(report_template, report_template_size));
    std::string styles = "<style>\n";
    styles += embedded(chart_style, chart_style_size);
    styles += "\n</style>\n<style>\n";
    styles += embedded(report_style, report_style_size);
    styles += "\n</style>";
    const std::string data =
        "<script type=\"application/json\" id=\"report-data\">" + data_json + "</script>";
    std::string scripts = "<script>\n";
    scripts += embedded(chart_script, chart_script_size);
    scripts += "\n</script>\n<script>\n";
    // The report's script reads the game's facts as it starts.
    scripts += page_facts_script();
    scripts += embedded(report_script, report_script_size);
    scripts += "\n</script>";
    replace_once(page, "<!--@STYLES@-->", styles);
    replace_once(page, "<!--@DATA@-->", data);
    replace_once(page, "<!--@SCRIPTS@-->", scripts);
    return page;
}

// The spreadsheet copies beside the page (the browser's report names its
// own downloads the same, from the facts).
constexpr std::string_view SESSIONS_COPY = SPREADSHEET_COPIES::SESSIONS;
constexpr std::string_view TRIALS_COPY = SPREADSHEET_COPIES::TRIALS;

// A spreadsheet copy this report wrote starts with a byte-order mark.
bool looks_like_spreadsheet_copy(std::string_view head) {
    return head.substr(0, 3) == "\xEF\xBB\xBF";
}

}  // namespace

std::string progress_report_html(const ReportSources& sources, const std::string& generated_at) {
    auto text_or_null = [](const std::optional<std::string>& text) {
        return text ? script_json_string(*text) : std::string("null");
    };
    return page_with_data("{\"sessions\": " + text_or_null(sources.sessions) +
                          ", \"trials\": " + text_or_null(sources.trials) +
                          ", \"generated_at\": " + script_json_string(generated_at) + "}");
}

namespace {

// The rehearsals log's files in every folder, each generation a text of its
// own (the page reads each under its own header): a few rows a session, so
// handed over as they are rather than summed up. A line too long to be a
// row is left out; a file that cannot be read is none.
std::string rehearsals_json_of(const std::vector<std::string>& folders) {
    std::string json = "[";
    const std::string name = rehearsal_log_file_name(std::string(GAME_SESSION_NAME));
    for (const std::string& folder : folders) {
        for (const fs::path& path : log_generation_paths(path_from_utf8(folder), name)) {
            LogFileReader reader(path);
            if (!reader.found()) continue;
            std::string text;
            const bool read = reader.read_lines(0, [&](const LogLine& line) {
                if (!line.too_long) text.append(line.text).append("\r\n");
            });
            if (!read) continue;
            if (json.size() > 1) json += ',';
            json += script_json_string(text);
        }
    }
    return json + "]";
}

std::string progress_report_summary_html(const std::vector<std::string>& folders,
                                         HistorySummary& summary, const std::string& generated_at,
                                         bool copies, const std::string& plan_json) {
    std::string json = "{\"format\":2,\"generated_at\":" + script_json_string(generated_at);
    json += ",\"plan\":" + plan_json;
    json += ",\"rehearsals\":" + rehearsals_json_of(folders);
    json += ",\"folders\":[";
    for (size_t i = 0; i < folders.size(); ++i) {
        json += (i ? "," : "") + script_json_string(folders[i]);
    }
    json += "],\"sessions\":{\"found\":" + std::string(summary.sessions_found ? "true" : "false");
    json += ",\"rows\":[" + summary.session_rows +
            "],\"skipped\":" + std::to_string(summary.sessions_skipped) +
            ",\"skippedByKey\":" + counts_json(summary.session_skipped_by_key) + "}";
    json += ",\"trials\":{\"found\":" + std::string(summary.trials_found ? "true" : "false");
    json += ",\"groups\":[";
    bool any = false;
    for (auto& [key, t] : summary.tallies) {
        json += any ? ",[" : "[";
        any = true;
        json += script_json_string(key) + "," + std::to_string(t.kept) + "," +
                std::to_string(t.missed) + "," + std::to_string(t.false_alarm) + "," +
                std::to_string(t.right) + "," + std::to_string(t.wrong) + "," +
                std::to_string(t.highest) + "," + median_json(t.times) + "," +
                median_json(t.aloud_times) + "," + std::to_string(t.first_level) + "," +
                std::to_string(t.plan_session) + "," + script_json_string(t.level_reason) + "]";
        std::vector<int>().swap(t.times);
        std::vector<int>().swap(t.aloud_times);
    }
    json += "],\"byLevel\":[";
    for (int l = 0; l < TOP_STAGE; ++l) {
        json += (l ? ",[" : "[") + std::to_string(summary.by_level[l][0]) + "," +
                std::to_string(summary.by_level[l][1]) + "]";
    }
    json += "],\"stages\":" + summary.stages.json();
    json += ",\"skipped\":" + std::to_string(summary.trials_skipped) +
            ",\"skippedByKey\":" + counts_json(summary.trial_skipped_by_key) + "}";
    json +=
        ",\"files\":{\"sessions\":" +
        (copies && summary.sessions_found ? script_json_string(SESSIONS_COPY)
                                          : std::string("null")) +
        ",\"trials\":" +
        (copies && summary.trials_found ? script_json_string(TRIALS_COPY) : std::string("null")) +
        "}}";
    return page_with_data(json);
}

}  // namespace

namespace {

// The plan in the player's settings beside the logs, and how far the logs
// show it has come.
std::string plan_json_of(const std::vector<std::string>& folders,
                         std::chrono::system_clock::time_point now) {
    const TrainingPlan plan = load_settings(folders).settings.plan;
    if (!plan.running()) return "null";
    const ProgressFromLogs progress =
        read_progress_from_folders(folders, std::string(GAME_SESSION_NAME));
    const PlanDate today = plan_date_from_text(format_local_timestamp(now)).value_or(PlanDate{});
    // The page's data sits in a script element: no '<', '>' or '&' in it.
    std::string json = plan_report_json(plan, progress.history.plan_progress(plan), today,
                                        std::chrono::floor<std::chrono::seconds>(now));
    std::string safe;
    for (const char c : json) {
        if (c == '<') {
            safe += "\\u003c";
        } else if (c == '>') {
            safe += "\\u003e";
        } else if (c == '&') {
            safe += "\\u0026";
        } else {
            safe += c;
        }
    }
    return safe;
}

// The folder `--logs` names, which must exist: a mistyped name is said at
// once, and nothing is made for it. Gives why not, or nothing.
std::optional<std::string> given_folder_problem(const std::string& dir) {
    std::error_code ec;
    const fs::file_status status = fs::status(path_from_utf8(dir), ec);
    if (fs::is_directory(status)) return std::nullopt;
    if (fs::exists(status)) return "is not a folder";
    if (ec && ec != std::errc::no_such_file_or_directory)
        return "cannot be read (" + ec.message() + ")";
    return "does not exist";
}

// The path as given, made absolute; links are kept, so that the paths
// printed are the ones the player knows.
std::string absolute_dir(const std::string& dir) {
    std::error_code ec;
    const fs::path path = fs::absolute(path_from_utf8(dir), ec);
    return dir.empty() || ec ? dir : utf8_from_path(path);
}

}  // namespace

namespace {

#if !defined(_WIN32)
// Starts the system's opener on the page and waits a moment for its answer:
// an opener that fails (no browser, a browser that refuses to run as root
// without its sandbox) says so within that moment; one still running has
// handed the page to a browser that stays open.
bool open_and_confirm(const std::string& path) {
    const char* opener = is_macos() ? "open" : "xdg-open";
    std::string program = opener;
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0) return true;  // reaped elsewhere: it was started
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return true;
}
#else
bool open_and_confirm(const std::string& path) {
    return open_in_browser(path);
}
#endif

}  // namespace

ReportResult make_report(const ReportOptions& options) {
    // A file-size limit fails the write like any other cause instead of
    // ending the program.
    prepare_process();
    ReportResult result;
    const std::string game_key(GAME_SESSION_NAME);
    const std::string sessions_file = session_log_file_name(game_key);
    const std::string trials_file = trial_log_file_name(game_key);
    std::string dir;
    std::string fallback;
    if (options.logs_dir) {
        if (const auto problem = given_folder_problem(*options.logs_dir)) {
            std::fprintf(stderr, "tamsel_54: the log folder %s %s (--logs)\n",
                         options.logs_dir->c_str(), problem->c_str());
            result.status = 2;
            return result;
        }
        dir = absolute_dir(*options.logs_dir);
    } else {
        // The folder the game writes to, its fallback included.
        const std::string first = absolute_dir(session_log_directory());
        fallback = absolute_dir(session_log_fallback_directory());
        if (first.empty()) {
            std::fprintf(stderr,
                         "tamsel_54: the report was not made: an installed copy keeps its logs in "
                         "the player's own data folder, and there is none: %s\n",
                         no_data_folder_reason().c_str());
            return result;
        }
        dir = log_folder_in_use(first, fallback, {sessions_file, trials_file});
    }
    // The folders read: the one in use first, then the other one the game
    // may have written before it moved (or moves back to).
    std::vector<std::string> folders{dir};
    if (!options.logs_dir) {
        const std::string first = absolute_dir(session_log_directory());
        for (const std::string& other : {first, fallback}) {
            std::error_code exists_ec;
            if (other.empty() || other == dir) continue;
            const fs::path at = path_from_utf8(other);
            if (fs::exists(fs::symlink_status(at / sessions_file, exists_ec)) ||
                !log_generation_paths(at, trials_file).empty()) {
                folders.push_back(other);
            }
        }
    }
    const fs::path folder = path_from_utf8(dir);
    TargetRules rules;
    for (const std::string& read : folders) {
        rules.keep.push_back(path_from_utf8(read) / sessions_file);
        // Every generation of the answers log.
        for (const fs::path& generation : log_generation_paths(path_from_utf8(read), trials_file)) {
            rules.keep.push_back(generation);
        }
        rules.keep.push_back(path_from_utf8(read) / trials_file);
    }
    TargetRules copy_rules = rules;
    copy_rules.replaceable = looks_like_spreadsheet_copy;
    copy_rules.replaceable_kind = "a spreadsheet copy of this game's logs";

    // The targets are checked before anything is read or made.
    fs::path out = options.out ? path_from_utf8(*options.out) : folder / "report.html";
    const char* given = options.out ? " (--report-out)" : "";
    auto copies_beside = [](const fs::path& page) {
        const fs::path at = page.has_parent_path() ? page.parent_path() : fs::path(".");
        return std::pair{at / path_from_utf8(SESSIONS_COPY), at / path_from_utf8(TRIALS_COPY)};
    };
    auto refused = [&](const fs::path& page) -> std::optional<std::string> {
        if (auto problem = report_target_problem(page, rules)) return problem;
        const auto [sessions_copy, trials_copy] = copies_beside(page);
        if (auto problem = report_target_problem(sessions_copy, copy_rules)) return problem;
        return report_target_problem(trials_copy, copy_rules);
    };
    if (const auto problem = refused(out)) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s%s\n", problem->c_str(), given);
        result.status = 2;
        return result;
    }

    HistorySummary summary;
    try {
        // Rows of the second folder that the first holds too count once.
        for (const LogKind kind : {LogKind::Sessions, LogKind::Answers}) {
            const std::string& name = kind == LogKind::Sessions ? sessions_file : trials_file;
            std::vector<std::uint64_t> hashes;
            for (size_t i = 0; i < folders.size(); ++i) {
                const bool more = i + 1 < folders.size();
                std::vector<std::uint64_t> seen = std::move(hashes);
                std::sort(seen.begin(), seen.end());
                std::vector<bool> taken(seen.size(), false);
                hashes.clear();
                // The answers log's generations in the order written, each
                // under its own header.
                const std::vector<fs::path> paths =
                    kind == LogKind::Sessions
                        ? std::vector<fs::path>{path_from_utf8(folders[i]) / name}
                        : log_generation_paths(path_from_utf8(folders[i]), name);
                if (i == 0 && paths.size() > 1) {
                    summary.trials_copy_columns = header_of(paths.back());
                }
                for (const fs::path& path : paths) {
                    summarise_log(path, kind, summary, i > 0 ? &seen : nullptr,
                                  i > 0 ? &taken : nullptr, more ? &hashes : nullptr);
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s\n", error.what());
        return result;
    }
    const auto now = std::chrono::system_clock::now();
    const std::string page = progress_report_summary_html(
        folders, summary, format_local_timestamp(now), true, plan_json_of(folders, now));

    // The page and its spreadsheet copies beside it: the copies first, so
    // that the page never links a copy that is not there.
    // A failure takes away the copies it made new, and a folder made for
    // them.
    auto write_all_three = [&](const fs::path& page_path) -> std::optional<WriteProblem> {
        const auto [sessions_copy, trials_copy] = copies_beside(page_path);
        const fs::path at = sessions_copy.parent_path();
        std::error_code ec;
        const bool folder_there = at.empty() || fs::exists(at, ec);
        std::vector<fs::path> made;
        std::optional<WriteProblem> problem;
        for (const auto& [found, copy_path, text] :
             {std::tuple{summary.sessions_found, sessions_copy, &summary.sessions_copy},
              std::tuple{summary.trials_found, trials_copy, &summary.trials_copy}}) {
            if (!found || problem) continue;
            const bool existed = fs::exists(fs::symlink_status(copy_path, ec));
            problem = write_file_whole(copy_path, *text, copy_rules);
            if (!problem && !existed) made.push_back(copy_path);
        }
        if (!problem) problem = write_file_whole(page_path, page, rules);
        if (problem) {
            for (const fs::path& copy_path : made) fs::remove(copy_path, ec);
            if (!folder_there) fs::remove(at, ec);
        }
        return problem;
    };
    std::optional<WriteProblem> error = write_all_three(out);
    if (error && !error->refused && !options.out && !fallback.empty() && dir != fallback) {
        // The logs' folder is read-only: the player's own folder takes it.
        out = path_from_utf8(fallback) / "report.html";
        if (!refused(out)) error = write_all_three(out);
    }
    if (error) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s%s\n", error->text.c_str(),
                     error->refused ? given : "");
        result.status = error->refused ? 2 : 1;
        return result;
    }
    std::error_code ec;
    result.path = utf8_from_path(fs::absolute(out, ec));
    result.status = 0;
    std::string read = folders.front();
    for (size_t i = 1; i < folders.size(); ++i) read += " and in " + folders[i];
    std::fprintf(stderr, "tamsel_54: the report is made from the logs in %s\n", read.c_str());
    if (options.open) {
        result.opened = open_and_confirm(result.path);
        if (!result.opened) {
            std::fprintf(stderr,
                         "tamsel_54: no web browser could be started; open the report yourself: "
                         "%s\n",
                         result.path.c_str());
        }
    }
    return result;
}

int run_report(const ReportOptions& options) {
    // Standard output carries the page's path alone, for whoever started
    // the command to open, as soon as it is written; the person reading is
    // told on standard error where the logs were.
    ReportOptions quiet = options;
    quiet.open = false;
    const ReportResult result = make_report(quiet);
    if (result.status != 0) return result.status;
    std::printf("%s\n", result.path.c_str());
    std::fflush(stdout);
    if (options.open && !open_and_confirm(result.path)) {
        std::fprintf(stderr,
                     "tamsel_54: no web browser could be started; open the report yourself\n");
    }
    return 0;
}

std::string records_notice(const ReportResult& result) {
    if (result.status != 0) return "기록 보고서를 만들지 못했습니다. 기록은 그대로 있습니다.";
    if (result.opened) return {};
    return "브라우저를 열 수 없어 기록 보고서를 보여 드리지 못했습니다. 이 파일을 열어 주세요: " +
           result.path;
}

BackgroundReport::~BackgroundReport() {
    if (worker_.joinable()) worker_.join();
}

bool BackgroundReport::start(ReportOptions options) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    worker_ = std::thread([this, options = std::move(options)] {
        ReportResult result = make_report(options);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = std::move(result);
        }
        running_ = false;
    });
    return true;
}

std::optional<ReportResult> BackgroundReport::take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<ReportResult> result = std::move(done_);
    done_.reset();
    return result;
}
