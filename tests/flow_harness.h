// A game flow with everything it needs and nothing else, for the tests that
// run the flow without a window: seeded levels, the catalogue, and the
// records (both logs and the rehearsals') in a fresh folder that goes with
// the harness.
#pragma once

#include <filesystem>
#include <string>

#include "game_flow.h"
#include "rehearsal_log.h"
#include "test_support.h"

struct FlowHarness {
    explicit FlowHarness(const std::string& key, FlowOptions options = {})
        : dir(make_temp_dir(key)),
          logger(key, dir.string(), time.clock()),
          answers(logger.shared_folder(), trial_log_file_name(key), trial_log_columns()),
          rehearsals(logger.shared_folder(), rehearsal_log_file_name(key), rehearsal_log_columns()),
          records(logger, answers, time.clock(), nullptr, &rehearsals),
          flow(options, levels, language, records, nullptr) {}
    ~FlowHarness() { std::filesystem::remove_all(dir); }
    FlowHarness(const FlowHarness&) = delete;
    FlowHarness& operator=(const FlowHarness&) = delete;

    std::filesystem::path dir;
    FakeClock time;
    LevelManager levels{std::mt19937_64{54}};
    LanguageManager language;
    SessionLogger logger;
    CsvLogFile answers;
    CsvLogFile rehearsals;
    SessionRecords records;
    GameFlow flow;
};
