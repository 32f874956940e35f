// A strict JSON checker for tests: the whole text must be one JSON value as
// the standard defines it, with nothing else around it but white space.
#pragma once

#include <string_view>

bool is_strict_json(std::string_view text);
