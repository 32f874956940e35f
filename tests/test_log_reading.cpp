// Reading the logs back: the one set of rules (the table of cases the
// report's script reads too), reading a file as safely as it is written, in
// bounded pieces, and the summary that spares a long history a second read.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "level_rule.h"
#include "log_file_read.h"
#include "log_rows.h"
#include "progress_from_logs.h"
#include "shared_session_logger.h"
#include "test_support.h"
#include "trial_log.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME_KEY = "tamsel_54_time_based_prospective";
const std::string SESSIONS = session_log_file_name(GAME_KEY);
const std::string ANSWERS = trial_log_file_name(GAME_KEY);

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void append_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

struct Read {
    std::vector<std::string> kept;
    // The answers read aloud among them.
    std::vector<std::string> aloud;
    // Each answer with what the training programme wrote of it:
    // [answered_at, plan_begun, plan_session, level_reason, bank_item], an
    // empty number as null.
    nlohmann::json programme = nlohmann::json::array();
    // And what the stages wrote: [answered_at, level, counter_checks,
    // promise_kind].
    nlohmann::json stages = nlohmann::json::array();
    long long skipped = 0;
};

// The rows one log gives, named by their own time stamps: its generations'
// texts in order, each read under its own header.
Read read_texts(const std::vector<std::optional<std::string>>& texts, LogKind kind) {
    Read read;
    for (const std::optional<std::string>& text : texts) {
        if (!text) continue;
        LogRowReader reader(kind, GAME_KEY);
        for_each_log_line(*text, [&](const LogLine& line) {
            if (reader.take(line) != LogRowReader::Taken::Row) return;
            if (kind == LogKind::Sessions) {
                read.kept.push_back(reader.session().started_at);
                return;
            }
            read.kept.push_back(reader.answer().answered_at);
            const AnswerRowRead& row = reader.answer();
            if (row.read_aloud) read.aloud.push_back(row.answered_at);
            read.programme.push_back(
                {row.answered_at, row.plan_begun,
                 row.plan_session > 0 ? nlohmann::json(row.plan_session) : nlohmann::json(),
                 row.level_reason,
                 row.bank_item ? nlohmann::json(*row.bank_item) : nlohmann::json()});
            read.stages.push_back(
                {row.answered_at, row.level,
                 row.counter_checks ? nlohmann::json(*row.counter_checks) : nlohmann::json(),
                 row.promise_kind});
        });
        read.skipped += reader.skipped();
    }
    return read;
}

nlohmann::json log_cases() {
    std::ifstream in(fs::path(TAMSEL_TEST_FIXTURES) / "log_reading.json", std::ios::binary);
    nlohmann::json table = nlohmann::json::parse(in);
    const std::string long_line(table["long_line_bytes"].get<size_t>(), 'x');
    for (auto& c : table["cases"]) {
        auto expand = [&long_line](nlohmann::json& value) {
            if (!value.is_string()) return;
            std::string text = value.get<std::string>();
            for (size_t at; (at = text.find("@LONG@")) != std::string::npos;)
                text.replace(at, 6, long_line);
            value = text;
        };
        for (const char* log : {"sessions", "answers"}) {
            if (c[log].is_array()) {
                for (auto& generation : c[log]) expand(generation);
            } else {
                expand(c[log]);
            }
        }
    }
    return table["cases"];
}

std::optional<std::string> text_of(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// A log of the table: one text, or its generations' texts in order (an
// array), or nothing (null).
std::vector<std::optional<std::string>> generations_of(const nlohmann::json& value) {
    if (!value.is_array()) return {text_of(value)};
    std::vector<std::optional<std::string>> texts;
    for (const auto& generation : value) texts.push_back(text_of(generation));
    return texts;
}

// A history of `games` whole games, each session row with its 170 answer
// rows, the last level of each finished.
struct History {
    std::string sessions =
        "game,status,started_at,ended_at,duration_seconds,language,"
        "levels_cleared,correct_actions,wrong_actions,hints_used,restarts,"
        "score\r\n";
    std::string answers =
        "session_started_at,answered_at,level,question,questions_in_level,"
        "promise,errand,expected,chosen,correct,outcome,response_ms,input\r\n";
};

std::string answer_row(int level, int question, int in_level, int day = 1) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2026-10-%02dT10:%02d:%02d", day, question % 60, level % 60);
    return std::string("2026-10-01T10:00:00,") + stamp + "," + std::to_string(level) + "," +
           std::to_string(question) + "," + std::to_string(in_level) +
           ",0,,여름,여름,1,answer_right,1800,key\r\n";
}

// Answer rows up to level `up_to`, each level of 8 questions, finished.
std::string levels_played(int up_to, int day = 1) {
    std::string rows;
    for (int level = 1; level <= up_to; ++level) {
        for (int q = 1; q <= 8; ++q) rows += answer_row(level, q, 8, day);
    }
    return rows;
}

const std::string ANSWERS_HEADER = History{}.answers;

}  // namespace

// ---- One set of rules ------------------------------------------------------------

TEST(LogRules, EveryCaseOfTheSharedTableReadsAsTheReportReadsIt) {
    for (const auto& c : log_cases()) {
        const std::string what = c["what"].get<std::string>();
        for (const auto& [log, kind] :
             {std::pair{"sessions", LogKind::Sessions}, std::pair{"answers", LogKind::Answers}}) {
            const Read read = read_texts(generations_of(c[log]), kind);
            EXPECT_EQ(read.kept, c["kept"][log].get<std::vector<std::string>>())
                << what << " (" << log << ")";
            EXPECT_EQ(read.skipped, c["skipped"][log].get<long long>())
                << what << " (" << log << ")";
            if (kind == LogKind::Answers && c["kept"].contains("aloud")) {
                EXPECT_EQ(read.aloud, c["kept"]["aloud"].get<std::vector<std::string>>()) << what;
            }
            if (kind == LogKind::Answers && c["kept"].contains("programme")) {
                EXPECT_EQ(read.programme, c["kept"]["programme"]) << what;
            }
            if (kind == LogKind::Answers && c["kept"].contains("stages")) {
                EXPECT_EQ(read.stages, c["kept"]["stages"]) << what;
            }
        }
        const std::vector<std::optional<std::string>> answers = generations_of(c["answers"]);
        if (!c["answers"].is_array()) {
            EXPECT_EQ(
                highest_level_finished(text_of(c["sessions"]), text_of(c["answers"]), GAME_KEY),
                c["highest"].get<int>())
                << what;
        }

        // The same texts as files on disk give the same offer: a log's
        // generations beside it, "_2" and on.
        const fs::path dir = make_temp_dir("rules");
        if (const auto sessions = text_of(c["sessions"])) write_bytes(dir / SESSIONS, *sessions);
        for (size_t i = 0; i < answers.size(); ++i) {
            if (!answers[i]) continue;
            write_bytes(dir / log_generation_name(ANSWERS, static_cast<int>(i) + 1), *answers[i]);
        }
        const ProgressFromLogs progress = read_progress_from_folders({dir.string()}, GAME_KEY);
        EXPECT_EQ(progress.highest, c["highest"].get<int>()) << what << " (from files)";
        EXPECT_TRUE(progress.unreadable.empty()) << what;
        fs::remove_all(dir);
    }
}

// The readers keep the words of `level_reason` below the level rule that
// writes them: every reason the rule gives is one they read, and no other.
TEST(LogRules, TheLevelReasonsReadAreThoseTheLevelRuleWrites) {
    const LevelReason reasons[] = {LevelReason::First, LevelReason::Caregiver, LevelReason::Up,
                                   LevelReason::Same,  LevelReason::Down,      LevelReason::Top,
                                   LevelReason::Bottom};
    std::vector<std::string_view> written;
    for (const LevelReason reason : reasons) written.push_back(level_reason_key(reason));
    EXPECT_EQ(written,
              std::vector<std::string_view>(LEVEL_REASON_KEYS.begin(), LEVEL_REASON_KEYS.end()));
    EXPECT_EQ(TRIAL_LOG_WIDTHS.back(), trial_log_columns().size());
    EXPECT_EQ(TRIAL_LOG_WIDTHS.front(), TRIAL_LOG_FIRST_COLUMNS);
}

TEST(LogRules, ContinuingOffersTheLevelAfterTheHighestFinished) {
    for (const auto& [highest, offered] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {3, 4}, {19, 20}, {20, 20}}) {
        EXPECT_EQ(continue_level_after(highest), offered) << highest;
    }
}

TEST(LogRules, CsvLineFieldsKeepQuotedTextAndRefuseBrokenQuoting) {
    struct Case {
        std::string line;
        std::optional<std::vector<std::string>> fields;
    };
    const Case cases[] = {
        {"a,b,,c", std::vector<std::string>{"a", "b", "", "c"}},
        {"\"x, y\",\"say \"\"hi\"\"\",", std::vector<std::string>{"x, y", "say \"hi\"", ""}},
        {"\"\"", std::vector<std::string>{""}},
        {"\"open,b", std::nullopt},
        {"\"closed\"after,b", std::nullopt},
        {"in\"side,b", std::nullopt},
    };
    std::vector<std::string> fields{"stale", "stale", "stale", "stale", "stale"};
    for (const Case& c : cases) {
        const bool split = csv_line_fields(c.line, fields);
        EXPECT_EQ(split, c.fields.has_value()) << c.line;
        if (split && c.fields) {
            EXPECT_EQ(fields, *c.fields) << c.line;
        }
    }
}

// ---- Reading a file ----------------------------------------------------------------

TEST(LogFileReading, LinesCutAcrossReadsComeOutWhole) {
    // Rows that straddle the reader's 64 KB pieces, a CR LF cut between two
    // pieces, and a line past the limit.
    const size_t piece = 64 * 1024;
    std::string text = "\xEF\xBB\xBF";
    auto add_rows = [&](size_t up_to) {
        for (int i = 0; text.size() < up_to; ++i) {
            text += "row " + std::to_string(i) + std::string(static_cast<size_t>(i % 997), 'y');
            text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
        }
    };
    add_rows(piece - 2000);
    // This line's CR is the first piece's last byte, its LF the next's first.
    text += std::string(piece - 1 - text.size(), 'q') + "\r\n";
    text += std::string(LOG_ROW_LIMIT + 10, 'z') + "\n";
    add_rows(300 * 1024);
    text += "last, without its end";

    std::vector<std::string> whole;
    for_each_log_line(text, [&](const LogLine& line) {
        whole.push_back(line.too_long ? "<too long>" : std::string(line.text));
    });
    const fs::path dir = make_temp_dir("pieces");
    write_bytes(dir / "log.csv", text);
    std::vector<std::string> pieces;
    {
        LogFileReader reader(dir / "log.csv");
        ASSERT_TRUE(reader.read_lines(0, [&](const LogLine& line) {
            pieces.push_back(line.too_long ? "<too long>" : std::string(line.text));
        }));
    }
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), "<too long>"), 1);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), ""), 0) << "no blank line from a cut CR LF";
    EXPECT_EQ(whole.front(), "row 0");
    EXPECT_EQ(whole.back(), "last, without its end");
    fs::remove_all(dir);
}

#ifndef _WIN32
TEST(LogFileReading, NothingButARegularFileIsRead) {
    const fs::path dir = make_temp_dir("special");
    write_bytes(dir / "real.csv", ANSWERS_HEADER);
    fs::create_symlink(dir / "real.csv", dir / "link.csv");
    fs::create_symlink("/dev/zero", dir / "zero.csv");
    ASSERT_EQ(mkfifo((dir / "fifo.csv").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.csv");
    struct Case {
        const char* name;
        bool found;
        bool readable;
    };
    for (const Case& c : {Case{"real.csv", true, true}, Case{"missing.csv", false, false},
                          Case{"link.csv", true, false}, Case{"zero.csv", true, false},
                          Case{"fifo.csv", true, false}, Case{"folder.csv", true, false}}) {
        LogFileReader reader(dir / c.name);
        EXPECT_EQ(reader.found(), c.found) << c.name;
        EXPECT_EQ(reader.readable(), c.readable) << c.name;
        if (c.found && !c.readable) {
            EXPECT_TRUE(reader.error().has_value()) << c.name;
        }
    }
    fs::remove_all(dir);
}

TEST(LogFileReading, ALogThatCannotBeReadIsNamedAndTheOtherStillCounts) {
    // A FIFO at the answers log once kept the window black; a link to
    // /dev/zero grew memory without bound.
    for (const char* special : {"fifo", "zero"}) {
        const fs::path dir = make_temp_dir("unreadable");
        write_bytes(dir / SESSIONS, History{}.sessions +
                                        "tamsel_54_time_based_prospective,stopped,"
                                        "2026-10-01T10:00:00,2026-10-01T10:09:00,540,ko,"
                                        "4,30,2,0,0,30\r\n");
        if (std::string(special) == "fifo") {
            ASSERT_EQ(mkfifo((dir / ANSWERS).c_str(), 0600), 0);
        } else {
            fs::create_symlink("/dev/zero", dir / ANSWERS);
        }
        const ProgressFromLogs progress = read_progress_from_folders({dir.string()}, GAME_KEY);
        EXPECT_EQ(progress.highest, 4) << special;
        ASSERT_EQ(progress.unreadable.size(), 1u) << special;
        EXPECT_NE(progress.unreadable[0].find(ANSWERS), std::string::npos) << special;
        fs::remove_all(dir);
    }
}
#endif

// ---- Both folders and the summary ------------------------------------------------

TEST(ProgressFromFolders, BothFoldersCountAndOneNamedTwiceIsReadOnce) {
    const fs::path first = make_temp_dir("first");
    const fs::path second = make_temp_dir("second");
    write_bytes(first / ANSWERS, ANSWERS_HEADER + levels_played(7));
    write_bytes(second / ANSWERS, ANSWERS_HEADER + levels_played(2));
    EXPECT_EQ(read_progress_from_folders({first.string(), second.string()}, GAME_KEY).highest, 7);
    EXPECT_EQ(read_progress_from_folders({second.string(), "", second.string()}, GAME_KEY).highest,
              2);
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(ProgressFromFolders, ALongHistoryIsSummarisedAndOnlyItsNewRowsAreReadAgain) {
    const fs::path dir = make_temp_dir("summary");
    const fs::path summary = dir / progress_summary_file_name(GAME_KEY);
    // Short logs leave nothing behind: the summary is only for long ones.
    write_bytes(dir / ANSWERS, ANSWERS_HEADER + levels_played(3));
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 3);
    EXPECT_FALSE(fs::exists(summary));

    std::string long_history = ANSWERS_HEADER;
    while (long_history.size() < 600 * 1024) long_history += levels_played(5);
    write_bytes(dir / ANSWERS, long_history);
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 5);
    ASSERT_TRUE(fs::exists(summary));

    // Rows appended since are read; the summary carries the rest.
    append_bytes(dir / ANSWERS, levels_played(9, 2));
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 9);

    // A summary that claims more than the log holds, or a log changed under
    // it, is not believed: the log is read again from its start.
    write_bytes(dir / ANSWERS, ANSWERS_HEADER + levels_played(2));
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 2);
    write_bytes(dir / ANSWERS, long_history);
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 5);
    std::string other = ANSWERS_HEADER;
    while (other.size() < long_history.size() + 1024) other += levels_played(4);
    write_bytes(dir / ANSWERS, other);
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 4);

    // Nor is a summary whose check does not match.
    write_bytes(summary, "tamsel_54 progress summary 1\n" + ANSWERS + " 99 abc 20\n");
    EXPECT_EQ(read_progress_from_folders({dir.string()}, GAME_KEY).highest, 4);
    fs::remove_all(dir);
}
