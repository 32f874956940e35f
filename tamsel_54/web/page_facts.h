// The facts the browser page and the progress report share with the game:
// the game's log key, the version, the canvas size, each log's file name
// and columns, the level count, the answers' outcomes, the texts of the
// buttons and dialogs the page shows as the desktop does, and the settings'
// words. They are kept in C++ only and handed to the JavaScript as one
// generated script (kelto_facts.js at build time; inline in the desktop
// report), so no script writes them again.
#pragma once

#include <string>
#include <string_view>

// The names of the logs' spreadsheet copies: written beside the desktop's
// report page, and given to the browser report's downloads.
namespace SPREADSHEET_COPIES {
inline constexpr std::string_view SESSIONS = "솔가람_회차별_기록.csv";
inline constexpr std::string_view TRIALS = "솔가람_문제별_기록.csv";
}  // namespace SPREADSHEET_COPIES

// {"game": the log key, "version": ..., "canvas": {"width", "height",
//  "portrait": {"width", "height"}} (sideways, and held upright),
//  "logs": {"sessions": {"file", "columns"}, "trials": {"file", "columns"},
//  "rehearsals": {"file", "columns"}},
//  "spreadsheetFiles": {"sessions", "trials"},
//  "spreadsheet": the copies' words (spreadsheet_words.h), "levels": 20,
//  "outcomes": {log name: {"promise", "correct", "toast"}},
//  "buttons": {"start", "continueFrom", ...}, "paces": [...], "settings": {...},
//  "actions": the page's actions (PAGE_ACTIONS), "plan": {"defaults", "limits"}
//  (the training plan's settings as page_plan.h writes them)}
std::string page_facts_json();

// What the page's buttons ask of the game (`consumeAction`), each a word.
namespace PAGE_ACTIONS {
inline constexpr std::string_view START = "start";
inline constexpr std::string_view CONTINUE = "continue";
// Today's session of the training plan; with no plan running, the plan
// begins first ("훈련 시작하기").
inline constexpr std::string_view TODAY = "today";
inline constexpr std::string_view NEXT = "next";
inline constexpr std::string_view MENU = "menu";
inline constexpr std::string_view STOP = "stop";
// "몇 번째?": a look at the question number the plan's stages hide.
inline constexpr std::string_view PEEK = "peek";
inline constexpr std::string_view ALL[] = {START, CONTINUE, TODAY, NEXT, MENU, STOP, PEEK};
}  // namespace PAGE_ACTIONS

// A script that sets the global KELTO_FACTS to the object above (and, under
// node, exports it).
std::string page_facts_script();
