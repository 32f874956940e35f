// Reading how far the player has come from the logs on disk, with the
// summary that spares a long history from being read again at every start.
#include "progress_from_logs.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>

#include "log_file_read.h"
#include "rehearsal_log.h"
#include "report_file.h"
#include "shared_session_logger.h"
#include "trial_log.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view SUMMARY_FIRST_LINE = "tamsel_54 progress summary 2";
// How much of the log's start and of the bytes before the summary's offset
// must be as they were for the summary to stand.
constexpr std::size_t FINGERPRINT_BYTES = 4096;
// A summary holds a line for each log, each with the bank items its player
// has seen; no summary of ours comes near this.
constexpr std::size_t SUMMARY_LIMIT = 256 * 1024;
// A summary is written again once this much more was read: a short read
// costs less than a write at every start.
constexpr std::uint64_t SUMMARY_REFRESH_BYTES = 256 * 1024;

// How far one log was read, and what it showed.
struct SummaryEntry {
    std::uint64_t offset = 0;
    std::uint64_t fingerprint = 0;
    int highest = 0;
    // What the programme's history took from it (ProgrammeHistory::text).
    std::string history;
};

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The log's first bytes and the bytes just before `offset`, with the offset
// itself: a log replaced, cut short or rewritten no longer matches.
std::uint64_t fingerprint(LogFileReader& reader, std::uint64_t offset) {
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(offset, FINGERPRINT_BYTES));
    std::uint64_t hash = fnv1a(14695981039346656037ULL, std::to_string(offset));
    hash = fnv1a(hash, reader.bytes_at(0, length));
    return fnv1a(hash, reader.bytes_at(offset - length, length));
}

std::map<std::string, SummaryEntry> read_summary(const fs::path& path) {
    std::map<std::string, SummaryEntry> entries;
    LogFileReader reader(path);
    if (!reader.readable() || reader.size() > SUMMARY_LIMIT) return entries;
    std::istringstream in(reader.bytes_at(0, SUMMARY_LIMIT));
    std::string line;
    if (!std::getline(in, line) || line != SUMMARY_FIRST_LINE) return entries;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        SummaryEntry entry;
        if (fields >> name >> entry.offset >> std::hex >> entry.fingerprint >> std::dec >>
                entry.highest >> entry.history &&
            ProgrammeHistory::from_text(entry.history)) {
            entries[name] = entry;
        }
    }
    return entries;
}

void write_summary(const fs::path& path, const std::map<std::string, SummaryEntry>& entries) {
    std::ostringstream out;
    out << SUMMARY_FIRST_LINE << '\n';
    for (const auto& [name, entry] : entries) {
        out << name << ' ' << entry.offset << ' ' << std::hex << entry.fingerprint << std::dec
            << ' ' << entry.highest << ' ' << entry.history << '\n';
    }
    // Only a shortcut: a folder that refuses it costs a longer read next time.
    write_file_whole(path, out.str());
}

// The first line of the log, which names its columns.
std::string first_line(LogFileReader& reader) {
    std::string head = reader.bytes_at(0, LOG_ROW_LIMIT + 4);
    std::string first;
    bool taken = false;
    for_each_log_line(head, [&](const LogLine& line) {
        if (!taken) first = line.text;
        taken = true;
    });
    return first;
}

struct LogReadOutcome {
    SummaryEntry entry;
    std::uint64_t bytes_read = 0;
};

// Reads one log from where `known` left it (or from its start), taking each
// kept row into `tally`.
LogReadOutcome read_log(LogFileReader& reader, LogKind kind, const std::string& game_key,
                        const std::optional<SummaryEntry>& known, ProgressTally& tally,
                        ProgrammeHistory& history) {
    LogRowReader rows(kind, game_key);
    ProgressTally own;
    ProgrammeHistory own_history;
    std::uint64_t from = 0;
    if (known && known->offset <= reader.size() &&
        fingerprint(reader, known->offset) == known->fingerprint) {
        rows.take(first_line(reader));
        own.take_level(known->highest);
        own_history = ProgrammeHistory::from_text(known->history).value_or(ProgrammeHistory{});
        from = known->offset;
    }
    LogReadOutcome outcome;
    outcome.entry.offset = from;
    reader.read_lines(from, [&](const LogLine& line) {
        if (line.terminated) outcome.entry.offset = line.end;
        if (rows.take(line) != LogRowReader::Taken::Row) return;
        if (kind == LogKind::Sessions) {
            own.take(rows.session());
        } else {
            own.take(rows.answer());
            own_history.take(rows.answer());
        }
    });
    outcome.bytes_read = outcome.entry.offset - from;
    outcome.entry.highest = own.highest();
    outcome.entry.history = own_history.text();
    history.merge(own_history);
    outcome.entry.fingerprint = fingerprint(reader, outcome.entry.offset);
    tally.take_level(own.highest());
    return outcome;
}

// The rehearsals log, read whole at every start and past the summary: it
// grows by a few rows a session (some hundreds over a whole plan and its
// boosters), and all the programme needs of it is each plan's last session
// and whether a choice in it was wrong, which a start reads in no time.
void read_rehearsals(const fs::path& folder, const std::string& game_key, ProgrammeHistory& history,
                     std::vector<std::string>& unreadable) {
    for (const fs::path& path : log_generation_paths(folder, rehearsal_log_file_name(game_key))) {
        LogFileReader reader(path);
        if (!reader.found()) continue;
        RehearsalRowsReader rows(history);
        reader.read_lines(0, [&](const LogLine& line) { rows.take(line); });
        if (!reader.readable()) {
            unreadable.push_back(utf8_from_path(path) + " cannot be read (" +
                                 reader.error().value_or("a read failed") + ")");
        }
    }
}

}  // namespace

ProgressFromLogs read_progress_from_folders(const std::vector<std::string>& dirs,
                                            const std::string& game_key) {
    ProgressFromLogs result;
    ProgressTally tally;
    std::vector<fs::path> seen;
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        std::error_code ec;
        const fs::path folder = fs::weakly_canonical(path_from_utf8(dir), ec);
        if (ec || std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
        seen.push_back(folder);
        const fs::path summary_path = folder / path_from_utf8(progress_summary_file_name(game_key));
        auto summary = read_summary(summary_path);
        bool refresh = false;
        // The answers log's later generations after the first, each read
        // by its own header and summed up under its own name.
        std::vector<std::pair<fs::path, LogKind>> logs{
            {folder / path_from_utf8(session_log_file_name(game_key)), LogKind::Sessions}};
        for (const fs::path& path : log_generation_paths(folder, trial_log_file_name(game_key))) {
            logs.emplace_back(path, LogKind::Answers);
        }
        for (const auto& [path, kind] : logs) {
            const std::string name = utf8_from_path(path.filename());
            LogFileReader reader(path);
            if (!reader.found()) continue;
            std::optional<SummaryEntry> known;
            if (const auto found = summary.find(name); found != summary.end()) {
                known = found->second;
            }
            LogReadOutcome outcome;
            if (reader.readable()) {
                outcome = read_log(reader, kind, game_key, known, tally, result.history);
            }
            if (!reader.readable()) {
                result.unreadable.push_back(utf8_from_path(path) + " cannot be read (" +
                                            reader.error().value_or("a read failed") + ")");
                continue;
            }
            refresh = refresh || outcome.bytes_read >= SUMMARY_REFRESH_BYTES;
            summary[name] = outcome.entry;
        }
        if (refresh) write_summary(summary_path, summary);
        read_rehearsals(folder, game_key, result.history, result.unreadable);
    }
    result.highest = tally.highest();
    return result;
}

std::string progress_summary_file_name(const std::string& game_key) {
    return game_key + "_progress_summary.txt";
}
