// The payload's text form: pure ASCII, fixed separators, escapes as the page
// and the change check expect them.
#include <gtest/gtest.h>

#include "web_dom_overlay.h"

TEST(PayloadJson, StringEscapes) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "\"\""},
        {"a/b", "\"a/b\""},  // the solidus stays as it is
        {"\"\\", "\"\\\"\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"솔", "\"\\uc194\""},
        {"é", "\"\\u00e9\""},
        {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},  // U+1F600, a surrogate pair
        {"\xEF\xBF\xBF", "\"\\uffff\""},
        // Invalid UTF-8 still gives valid JSON: each bad piece is U+FFFD.
        {"a\xFF"
         "b",
         "\"a\\ufffdb\""},
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                        // overlong '/'
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // an encoded surrogate
        {"\xE1\x80", "\"\\ufffd\""},                               // cut short at the end
        {"\xE1\x80z", "\"\\ufffdz\""},                             // cut short before ASCII
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.in), c.out) << c.in;
}

TEST(PayloadJson, ShortestDecimals) {
    EXPECT_EQ(shortest_decimal(1.25), "1.25");
    EXPECT_EQ(shortest_decimal(1.15), "1.15");
    EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(shortest_decimal(2.0), "2");
}

TEST(PayloadJson, EveryMemberInOrderAndPureAscii) {
    StatePayload p;
    p.hudVisible = true;
    p.leftLines = std::vector<std::string>{"단계 1", "x"};
    p.rightLines = std::vector<std::string>{"y"};
    p.centerLine = std::string("c");
    p.contentBlocks = {ContentBlock{1, 2, 3, 4, "가", 49, 800, "#30343e", 14, 8, 1.15}};
    p.toastText = std::string("t");
    p.modalLines = std::vector<std::string>{"l"};
    const std::string text = serialise_payload(p);
    EXPECT_EQ(text,
              "{\"menuVisible\": false, \"hudVisible\": true, \"modalVisible\": false, "
              "\"blockPointer\": false, \"leftLines\": [\"\\ub2e8\\uacc4 1\", \"x\"], "
              "\"rightLines\": [\"y\"], \"centerLine\": \"c\", \"contentBlocks\": [{\"x\": 1, "
              "\"y\": 2, \"w\": 3, \"h\": 4, \"text\": \"\\uac00\", \"fontSize\": 49, "
              "\"fontWeight\": 800, \"color\": \"#30343e\", \"paddingX\": 14, \"paddingY\": 8, "
              "\"lineHeight\": 1.15}], \"toastText\": \"t\", \"modalKicker\": \"\", "
              "\"modalTitle\": \"\", \"modalBody\": \"\", \"modalLines\": [\"l\"], "
              "\"primaryAction\": \"\", \"primaryLabel\": \"\", \"secondaryAction\": \"\", "
              "\"secondaryLabel\": \"\"}");
    for (char ch : text) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E);
}
