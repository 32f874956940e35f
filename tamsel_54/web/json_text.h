// JSON text in pure ASCII, as the page's payload, the page's facts and the
// report's data all write it: stable to the byte for equal input.
#pragma once

#include <string>
#include <string_view>

// A JSON string literal in pure ASCII; invalid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view utf8);
// The shortest decimal text that reads back as the same double.
std::string shortest_decimal(double value);
