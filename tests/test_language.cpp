/*
 * Checks the text catalogue that LanguageManager serves: each entry of TRANSLATIONS must come back
 * by its own key, and a key without an entry comes back as itself. The two longer guide texts are
 * checked for shape and for wording, so a feedback message and the page guide that quotes it have
 * to change together.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "language.h"

TEST(Catalogue, LookupsAndUnknownKeys) {
    LanguageManager lang;
    EXPECT_EQ(lang.get_text("level"), "단계");
    EXPECT_EQ(lang.get_text("paper_basis"), std::string(PAPER_BASIS));
    EXPECT_NE(std::string(PAPER_BASIS).find("\u00b7"), std::string::npos);
    EXPECT_EQ(lang.get_text("controls"), std::string(GAME_SUBTITLE));
    EXPECT_EQ(lang.get_text("no_such_key"), "no_such_key");
    EXPECT_EQ(lang.get_text(""), "");
    EXPECT_EQ(lang.get_current_language(), "ko");
    // The toggle answers with a notice but has no second language to go to, so the code is "ko"
    // before and after it.
    EXPECT_EQ(lang.toggle_language(), "한글 안내를 사용합니다.");
    EXPECT_EQ(lang.get_current_language(), "ko");
}

TEST(Catalogue, EveryKeyFindsItsOwnText) {
    // A repeated key would hide the later text behind the first one.
    const LanguageManager lang;
    for (const auto& [key, text] : TRANSLATIONS) {
        EXPECT_FALSE(key.empty());
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(lang.get_text(key), text) << key;
    }
}

TEST(Catalogue, GuideTextHasSeventeenLines) {
    const std::string text = LanguageManager().get_license_text();
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // getline gives no extra empty line for a text that ends in a newline, so 17 lines here means
    // exactly 17 newlines.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "솔가람 안내");
    EXPECT_TRUE(lines[1].empty());
    EXPECT_TRUE(lines[7].empty());
    EXPECT_TRUE(lines[13].empty());
    // substr counts bytes, so the third one is only the lead byte of a three-byte UTF-8 syllable;
    // EC leads U+C000 to U+CFFF.
    EXPECT_EQ(lines[4].substr(0, 3), "  \xec");  // two spaces, then Hangul
    EXPECT_NE(LanguageManager().get_text("license_title"), lines[0]);
}

// The page's guide explains each message an answer can bring, quoted as the
// game says it (with ○○ for the errand or the answer), and names no file.
TEST(Catalogue, PageGuideQuotesTheFeedbackMessagesAsTheGameSaysThem) {
    LanguageManager lang;
    const std::string guide(PAGE_GUIDE_TEXT);
    for (const char* key :
         {"correct", "promise_kept", "promise_missed", "false_alarm", "quiz_slip"}) {
        std::string message = lang.get_text(key);
        // The quotes belong to the hole: the guide puts the whole message in single quotes, so
        // '{errand}' becomes a bare ○○ without quotes nested inside.
        for (const std::string hole : {"'{errand}'", "'{answer}'"}) {
            const size_t at = message.find(hole);
            if (at != std::string::npos) message.replace(at, hole.size(), "○○");
        }
        EXPECT_NE(guide.find("'" + message + "'"), std::string::npos) << key << ": " << message;
    }
    EXPECT_EQ(guide.find(".md"), std::string::npos);
    EXPECT_NE(guide.find("'설정'"), std::string::npos);
}
