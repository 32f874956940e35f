// The page's reading of a frame: the payload of every screen the page shows,
// to the byte, and what the canvas keeps of a frame whose texts the page sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A page that is always there and takes every payload.
struct SilentPage : GameUiPage {
    bool available() override { return true; }
    bool set_state(const std::string&) override { return true; }
    bool set_toast_kind(std::string_view) override { return true; }
    JsValue consume_action() override { return {}; }
    void focus_canvas() override {}
};

const fs::path PAYLOADS = fs::path(TAMSEL_TEST_FIXTURES) / "page_payloads.txt";

// The recorded payloads, one "screen<TAB>payload" a line.
std::map<std::string, std::string> recorded_payloads() {
    std::map<std::string, std::string> payloads;
    std::ifstream in(PAYLOADS, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) payloads[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return payloads;
}

}  // namespace

class PagePayloads : public GameTest<> {
  protected:
    TestGameOptions game_options() const override { return {.web = true}; }
    void SetUp() override {
        GameTest::SetUp();
        install_web_dom_overlay(*game, "tamsel_54", &page);
    }
    // The payload of `screen` as the draw leaves it for the page.
    std::string payload_of(const std::string& screen) {
        if (screen == "stop dialog") {
            show_named_screen(*game, "question");
            game->_open_stop_dialog();
        } else {
            show_named_screen(*game, screen);
        }
        game->draw();
        return serialise_payload(_build_payload(*game));
    }
    SilentPage page;
};

// Every screen's payload is the text recorded from the game as it shipped
// (seeded, so each screen's texts are the same every run). Run with
// TAMSEL_RECORD_PAYLOADS=1 to record them anew after a deliberate change.
TEST_F(PagePayloads, EachScreenGivesTheRecordedText) {
    const std::string screens[] = {"menu",           "study, 3 lines",   "study, 5 lines",
                                   "question",       "question + toast", "stop dialog",
                                   "level complete", "game complete",    "guide"};
    if (std::getenv("TAMSEL_RECORD_PAYLOADS") != nullptr) {
        std::ofstream out(PAYLOADS, std::ios::binary);
        for (const std::string& screen : screens)
            out << screen << '\t' << payload_of(screen) << '\n';
        GTEST_SKIP() << "recorded " << PAYLOADS;
    }
    const std::map<std::string, std::string> recorded = recorded_payloads();
    for (const std::string& screen : screens) {
        ASSERT_TRUE(recorded.count(screen)) << screen << " is not recorded in " << PAYLOADS;
        EXPECT_EQ(payload_of(screen), recorded.at(screen)) << screen;
    }
}
