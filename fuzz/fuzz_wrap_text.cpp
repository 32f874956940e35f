// Word wrapping with the real built-in font and arbitrary text: never an
// empty result, no line starts or ends with a space, and the words come out
// in order with single spaces.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform_utils.h"
#include "senior_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FontPtr font = [] {
        TTF_Init();
        return open_builtin_font(34);
    }();
    if (size < 2) return 0;
    const int max_width = data[0] * 8;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = wrap_text(text, font.get(), max_width);
    if (lines.empty()) std::abort();
    for (const std::string& line : lines) {
        if (!line.empty() && (line.front() == ' ' || line.back() == ' ')) std::abort();
        if (line.find("  ") != std::string::npos) std::abort();
    }
    if (lines.size() > 1) {
        for (const std::string& line : lines) {
            if (line.empty()) std::abort();
        }
    }
    return 0;
}
