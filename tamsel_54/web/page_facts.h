// The facts the browser page and the progress report share with the game:
// the game's log key, the version, the canvas size, and each log's file
// name and columns. They
// are kept here in C++ and handed to the JavaScript as one generated script
// (kelto_facts.js at build time; inline in the desktop report).
#pragma once

#include <string>

// {"game": the log key, "version": ..., "canvas": {"width", "height",
//  "portrait": {"width", "height"}} (sideways, and held upright),
//  "logs": {"sessions": {"file", "columns"}, "trials": {"file", "columns"}}}
std::string page_facts_json();

// A script that sets the global KELTO_FACTS to the object above (and, under
// node, exports it).
std::string page_facts_script();
