// The page's reading of a frame: the payload of every screen the page shows,
// to the byte, and what the canvas keeps of a frame whose texts the page sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "frame_payload.h"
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

// The recorded payloads in `file`, one "screen<TAB>payload" a line.
std::map<std::string, std::string> recorded_payloads(const fs::path& file) {
    std::map<std::string, std::string> payloads;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) payloads[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return payloads;
}

// The page's metrics with only the viewport's size: a phone held upright.
struct UprightViewport : CanvasMetricsSource {
    std::optional<CanvasMetrics> read() const override {
        CanvasMetrics metrics;
        metrics.viewportWidth = 390;
        metrics.viewportHeight = 844;
        return metrics;
    }
};

}  // namespace

// Every screen's payload, sideways and upright, is the text recorded from
// the game as it shipped (seeded, so each screen's texts are the same every
// run). TAMSEL_RECORD_PAYLOADS=1 records them anew after a deliberate change.
class PagePayloads : public ::testing::TestWithParam<bool> {
  protected:
    bool upright() const { return GetParam(); }
    void SetUp() override {
        log_dir = make_temp_dir("page_payloads");
        TestGameOptions options;
        options.web = true;
        if (upright()) options.canvas_metrics = &viewport;
        game = make_test_game(log_dir, options);
        install_web_dom_overlay(*game, "tamsel_54", &page);
        game->step_frame();  // the canvas takes the page's orientation
    }
    void TearDown() override {
        game.reset();
        fix_screen_size(FULL_SCREEN_SIZE);
        fs::remove_all(log_dir);
    }
    // The payload of `screen` as the draw leaves it for the page.
    std::string payload_of(const std::string& screen) {
        if (screen == "stop dialog") {
            show_named_screen(*game, "question");
            game->flow.open_stop_dialog();
        } else {
            show_named_screen(*game, screen);
        }
        game->draw();
        return serialise_payload(_build_payload(*game));
    }
    fs::path log_dir;
    UprightViewport viewport;
    SilentPage page;
    std::unique_ptr<Game> game;
};

TEST_P(PagePayloads, EachScreenGivesTheRecordedText) {
    const fs::path file = fs::path(TAMSEL_TEST_FIXTURES) /
                          (upright() ? "page_payloads_upright.txt" : "page_payloads.txt");
    const std::string screens[] = {"menu",           "study, 3 lines",   "study, 5 lines",
                                   "question",       "question + toast", "stop dialog",
                                   "level complete", "game complete",    "guide"};
    if (std::getenv("TAMSEL_RECORD_PAYLOADS") != nullptr) {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& screen : screens)
            out << screen << '\t' << payload_of(screen) << '\n';
        GTEST_SKIP() << "recorded " << file;
    }
    const std::map<std::string, std::string> recorded = recorded_payloads(file);
    for (const std::string& screen : screens) {
        ASSERT_TRUE(recorded.count(screen)) << screen << " is not recorded in " << file;
        EXPECT_EQ(payload_of(screen), recorded.at(screen)) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, PagePayloads, ::testing::Bool(), [](const auto& param_info) {
    return param_info.param ? "Upright" : "Sideways";
});

// ---- The reading itself, on frames built by hand ----------------------------

namespace {

const TextStyle LABEL{.size = 49, .weight = 800, .color = COLORS::BLACK};

cmd::Button button(int x, std::string label, bool bell = false) {
    return cmd::Button{.rect = Rect{x, 0, 10, 10},
                       .label = std::move(label),
                       .fill = COLORS::WHITE,
                       .border = COLORS::PANEL_BORDER,
                       .style = LABEL,
                       .bell = bell};
}

}  // namespace

// The page gets every text in painting order; the canvas keeps everything
// else in order, a button as its frame and bell without the label.
TEST(FrameSplit, TextsGoToThePageAndTheCanvasKeepsTheRest) {
    const FrameCommands frame = {
        cmd::Clear{COLORS::BACKGROUND},
        cmd::TopBar{{"단계 1"}, "c", std::nullopt},
        cmd::Panel{.rect = Rect{1, 1, 5, 5}},
        cmd::Text{Rect{2, 2, 3, 3}, "문제", LABEL},
        button(10, "알림", true),
        button(20, ""),
        cmd::FocusRing{Rect{10, 0, 10, 10}, COLORS::ACCENT},
        cmd::Toast{"잘하셨습니다.", COLORS::SUCCESS, ToastKind::Right},
    };
    std::vector<std::pair<int, std::string>> texts;
    FrameCommands canvas = {cmd::Menu{}};  // what a former frame left is replaced
    split_frame_for_page(
        frame,
        [&](const Rect& rect, const std::string& text, const TextStyle& style) {
            EXPECT_EQ(style, LABEL) << text;
            texts.emplace_back(rect.x, text);
        },
        canvas);
    EXPECT_EQ(texts,
              (std::vector<std::pair<int, std::string>>{{2, "문제"}, {10, "알림"}, {20, ""}}));
    const FrameCommands expected = {
        frame[0], frame[1], frame[2], button(10, "", true), button(20, ""), frame[6], frame[7],
    };
    EXPECT_EQ(canvas, expected);
}

TEST(FrameSplit, ABlockCarriesItsBoxStyleAndCssColour) {
    const TextStyle style{.font = TextFont::Small,
                          .size = 34,
                          .weight = 700,
                          .color = Color{0x5c, 0x3c, 0x0a},
                          .padding_x = 16,
                          .padding_y = 10,
                          .line_height = 1.25};
    EXPECT_EQ(content_block(Rect{1, 2, 3, 4}, "a", style),
              (ContentBlock{1, 2, 3, 4, "a", 34, 700, "#5c3c0a", 16, 10, 1.25}));
}

// What the page takes of the renderer's screens, each case read into a
// record that already holds something, so that a kind that should leave it
// alone cannot pass by writing the same as the empty record.
TEST(FrameCapture, EachScreenFillsItsMemberAndTheRestLeaveTheRecord) {
    const OverlayCapture before{HudCapture{{"old"}, "old", {}}, "old", _capture_license()};
    const auto after = [&](const DrawCommand& command) {
        OverlayCapture capture = before;
        capture_for_page(command, capture);
        return capture;
    };
    const auto with = [&](auto change) {
        OverlayCapture capture = before;
        change(capture);
        return capture;
    };
    const struct {
        const char* what;
        DrawCommand command;
        OverlayCapture expected;
    } cases[] = {
        {"top bar without a right side", cmd::TopBar{{"a", "b"}, "c", std::nullopt},
         with([](OverlayCapture& c) {
             c.hud = HudCapture{{"a", "b"}, "c", {}};
         })},
        {"top bar", cmd::TopBar{{"a"}, "", Lines{"r"}}, with([](OverlayCapture& c) {
             c.hud = HudCapture{{"a"}, "", {"r"}};
         })},
        {"toast", cmd::Toast{"t", COLORS::ERROR, ToastKind::Wrong},
         with([](OverlayCapture& c) { c.toast = "t"; })},
        {"level complete", cmd::LevelComplete{{"x"}},
         with([](OverlayCapture& c) { c.modal = _capture_level_complete({"x"}); })},
        {"game complete from a later level", cmd::GameComplete{{"y"}, false},
         with([](OverlayCapture& c) { c.modal = _capture_game_complete({"y"}, false); })},
        {"guide", cmd::Guide{40}, with([](OverlayCapture& c) { c.modal = _capture_license(); })},
        {"menu", cmd::Menu{}, before},
        {"clear", cmd::Clear{}, before},
        {"panel", cmd::Panel{}, before},
        {"button", button(0, "b"), before},
        {"text", cmd::Text{Rect{0, 0, 1, 1}, "t", LABEL}, before},
        {"focus ring", cmd::FocusRing{}, before},
    };
    for (const auto& c : cases) EXPECT_TRUE(after(c.command) == c.expected) << c.what;
}

// The blocks are asked for only on the playing screens, and a failure to
// give them leaves the list empty rather than the payload unsent.
TEST(StatePayloadFromCapture, BlocksOnlyWhenPlayingAndNoneWhenTheyFail) {
    int asked = 0;
    const auto blocks = [&] {
        ++asked;
        return std::vector<ContentBlock>{content_block(Rect{1, 1, 1, 1}, "a", LABEL)};
    };
    for (const std::string_view state : {GAME_STATES::MENU, GAME_STATES::LEVEL_COMPLETE,
                                         GAME_STATES::GAME_COMPLETE, GAME_STATES::LICENSE}) {
        EXPECT_TRUE(
            state_payload(state, OverlayCapture{{}, "t", {}}, blocks).contentBlocks.empty());
        EXPECT_EQ(state_payload(state, OverlayCapture{{}, "t", {}}, blocks).toastText, "") << state;
    }
    EXPECT_EQ(asked, 0);
    for (const std::string_view state : {GAME_STATES::PLAYING, GAME_STATES::FEEDBACK}) {
        const StatePayload p = state_payload(state, OverlayCapture{{}, "t", {}}, blocks);
        EXPECT_EQ(p.contentBlocks.size(), 1u) << state;
        EXPECT_EQ(p.toastText, "t") << state;
    }
    const StatePayload failed =
        state_payload(GAME_STATES::PLAYING, {},
                      []() -> std::vector<ContentBlock> { throw std::runtime_error("no blocks"); });
    EXPECT_TRUE(failed.contentBlocks.empty());
    EXPECT_TRUE(failed.hudVisible);
}
