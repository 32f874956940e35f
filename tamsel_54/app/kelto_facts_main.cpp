// Prints kelto_facts.js, the page's and the report's copy of the game's facts;
// the build runs it (under node in the browser build).
#include <cstdio>

#include "page_facts.h"

int main() {
    const std::string script = page_facts_script();
    return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
