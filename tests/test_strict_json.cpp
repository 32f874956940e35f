// The checker that the random-input run and the fuzzer trust to judge the
// page payloads must itself reject what is not JSON.
#include <gtest/gtest.h>

#include "strict_json.h"

TEST(StrictJson, AcceptsJsonAndRejectsTheRest) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"a": [1, -2.5e3, true, false, null], "b": "\u00e9\n"})", true},
        {"[]", true},
        {"  0 ", true},
        {"", false},
        {"{", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"\"tab\there\"", false},
        {"\"\\x41\"", false},
        {"\"\\u12g4\"", false},
        {"01", false},
        {"1.", false},
        {"[1] [2]", false},
        {"nul", false},
        {"{'a': 1}", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_strict_json(c.text), c.ok) << c.text;
}
