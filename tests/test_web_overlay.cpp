// The browser overlay, run natively against a fake page: the payload the
// page receives in each state, when it is sent, and the page's actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>

#include "intentions.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Payloads are compared as parsed data with their members in order.
using Json = nlohmann::ordered_json;
Json json_of(const std::string& text) {
    return Json::parse(text);
}

// Stands in for the page's __keltoGameUi.
struct FakeGameUiPage : GameUiPage {
    bool present = true;
    bool fail_set_state = false;
    std::vector<std::string> sent;
    // Each toast kind handed over, with the number of payloads sent before it.
    std::vector<std::pair<std::string, size_t>> kinds;
    std::deque<JsValue> actions;
    int focus_calls = 0;

    bool available() override { return present; }
    bool set_state(const std::string& payload) override {
        sent.push_back(payload);
        return !fail_set_state;
    }
    JsValue consume_action() override {
        if (actions.empty()) return JsValue{JsValue::Kind::String, false, 0.0, ""};
        JsValue v = actions.front();
        actions.pop_front();
        return v;
    }
    bool set_toast_kind(std::string_view kind) override {
        kinds.emplace_back(std::string(kind), sent.size());
        return true;
    }
    void focus_canvas() override { ++focus_calls; }

    void queue(const std::string& action) {
        actions.push_back(JsValue{JsValue::Kind::String, false, 0.0, action});
    }
};

// A test-side escaper for the texts this game shows (ASCII and Hangul, all
// one or three UTF-8 bytes), so that expected payloads can name their texts.
std::string esc(const std::string& utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            if (b == '"' || b == '\\') out += '\\';
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        EXPECT_EQ(b & 0xF0, 0xE0) << "the helper knows only three-byte characters";
        const unsigned cp = ((b & 0x0Fu) << 12) |
                            ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", cp);
        out += hex;
        i += 3;
    }
    return out + "\"";
}

std::string esc_list(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + esc(lines[i]);
    return out + "]";
}

std::string block_text(int x, int y, int w, int h, const std::string& text, int size, int weight,
                       int px, int py, const std::string& line_height) {
    // "알림" is set in its own ink; every other text in the body ink.
    const std::string color = text == REMINDER_OPTION ? "#5c3caa" : "#30343e";
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
           ", \"text\": " + esc(text) + ", \"fontSize\": " + std::to_string(size) +
           ", \"fontWeight\": " + std::to_string(weight) + ", \"color\": \"" + color +
           "\", \"paddingX\": " + std::to_string(px) + ", \"paddingY\": " + std::to_string(py) +
           ", \"lineHeight\": " + line_height + "}";
}

const std::string NO_MODAL =
    "\"modalKicker\": \"\", \"modalTitle\": \"\", \"modalBody\": \"\", \"modalLines\": [], "
    "\"primaryAction\": \"\", \"primaryLabel\": \"\", \"secondaryAction\": \"\", "
    "\"secondaryLabel\": \"\"}";

std::string modal_payload(const ModalCapture& m) {
    return "{\"menuVisible\": false, \"hudVisible\": false, \"modalVisible\": true, "
           "\"blockPointer\": true, \"leftLines\": [], \"rightLines\": [], \"centerLine\": \"\", "
           "\"contentBlocks\": [], \"toastText\": \"\", \"modalKicker\": " +
           esc(m.modalKicker) + ", \"modalTitle\": " + esc(m.modalTitle) +
           ", \"modalBody\": " + esc(m.modalBody) + ", \"modalLines\": " + esc_list(m.modalLines) +
           ", \"primaryAction\": " + esc(m.primaryAction) +
           ", \"primaryLabel\": " + esc(m.primaryLabel) +
           ", \"secondaryAction\": " + esc(m.secondaryAction) +
           ", \"secondaryLabel\": " + esc(m.secondaryLabel) + "}";
}

}  // namespace

class WebOverlay : public GameTest<> {
  protected:
    TestGameOptions game_options() const override { return {.web = true}; }
    void SetUp() override {
        GameTest::SetUp();
        bridge = install_web_dom_overlay(*game, "tamsel_54", &page);
    }
    Json last() const { return json_of(page.sent.back()); }
    // Menu -> level 1's first question, by the page's start and Space.
    void reach_first_question() {
        page.queue("start");
        push_key(SDLK_SPACE);
        game->step_frame();  // Space in the menu starts; the page's start is dropped
        ASSERT_TRUE(game->level_study_active());
        wait_out_study_guard(*game);
        push_key(SDLK_SPACE);
        game->step_frame();
        ASSERT_FALSE(game->level_study_active());
    }
    // Plays the rest of the current level with right answers.
    void finish_level() {
        PlayOptions play;
        play.done = [](const Game& g) {
            return g.state != GAME_STATES::PLAYING && g.state != GAME_STATES::FEEDBACK;
        };
        play_game(*game, play);
    }
    void reach_level_complete() {
        page.queue("start");
        game->step_frame();
        finish_level();
        ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    }

    FakeGameUiPage page;
    std::shared_ptr<BrowserOverlayBridge> bridge;
};

TEST_F(WebOverlay, MenuPayloadIsExactAndOnlyTheMenuIsShown) {
    game->step_frame();
    ASSERT_EQ(page.sent.size(), 1u);
    EXPECT_EQ(
        last(),
        json_of(
            "{\"menuVisible\": true, \"hudVisible\": false, \"modalVisible\": false, "
            "\"blockPointer\": true, \"leftLines\": [], \"rightLines\": [], \"centerLine\": \"\", "
            "\"contentBlocks\": [], \"toastText\": \"\", " +
            NO_MODAL));
    // The capturing menu paints nothing: the canvas is the background only.
    EXPECT_EQ(pixel_at(game->screen, 720, 120), COLORS::BACKGROUND);
}

TEST_F(WebOverlay, StudyScreenWithTwoPromisesGivesItsFiveBlocks) {
    int level = 0;
    while (get_level_config(level).reminders != 2) ++level;
    game->start_level(level);
    game->step_frame();
    const StudyScreen& study = game->study_screens.at(0);
    ASSERT_EQ(study.lines.size(), 4u);
    ASSERT_TRUE(study.lines[2].empty());
    const std::string blocks =
        "[" + block_text(184, 156, 1072, 78, study.title, 49, 800, 16, 10, "1.25") + ", " +
        block_text(190, 244, 1060, 82, study.lines[0], 49, 800, 16, 10, "1.25") + ", " +
        block_text(190, 326, 1060, 82, study.lines[1], 49, 800, 16, 10, "1.25") + ", " +
        block_text(190, 490, 1060, 82, study.lines[3], 49, 800, 16, 10, "1.25") + ", " +
        block_text(160, 806, 1120, 61, "다 보셨으면 화면을 누르거나 스페이스를 누르세요.", 34, 700,
                   16, 10, "1.25") +
        "]";
    EXPECT_EQ(last(),
              json_of("{\"menuVisible\": false, \"hudVisible\": true, \"modalVisible\": false, "
                      "\"blockPointer\": false, \"leftLines\": " +
                      esc_list({"단계 " + std::to_string(level + 1)}) +
                      ", \"rightLines\": [], \"centerLine\": " + esc("약속을 외워 두세요.") +
                      ", \"contentBlocks\": " + blocks + ", \"toastText\": \"\", " + NO_MODAL));
}

TEST_F(WebOverlay, QuestionAndFeedbackPayloadsAreExactAndFeedbackIsSentTwice) {
    reach_first_question();
    const Trial trial = *game->level_manager.get_current_trial();
    const LevelInfo info = game->level_manager.get_level_info();
    const auto payload = [&](int score, const std::string& toast) {
        return json_of(
            "{\"menuVisible\": false, \"hudVisible\": true, \"modalVisible\": false, "
            "\"blockPointer\": false, \"leftLines\": " +
            esc_list({"단계 1", "문항 1 / " + std::to_string(info.total_questions)}) +
            ", \"rightLines\": " + esc_list({"점수 " + std::to_string(score)}) +
            ", \"centerLine\": " + esc("답을 고르세요. 약속한 때면 '알림'을 누르세요.") +
            ", \"contentBlocks\": [" +
            block_text(188, 158, 1064, 224, trial.prompt, 49, 800, 16, 10, "1.25") + ", " +
            block_text(160, 436, 548, 126, trial.options[0], 49, 800, 14, 8, "1.15") + ", " +
            block_text(732, 436, 548, 126, trial.options[1], 49, 800, 14, 8, "1.15") + ", " +
            block_text(160, 586, 548, 126, trial.options[2], 49, 800, 14, 8, "1.15") + ", " +
            block_text(732, 586, 548, 126, trial.options[3], 49, 800, 14, 8, "1.15") +
            "], \"toastText\": " + esc(toast) + ", " + NO_MODAL);
    };
    EXPECT_EQ(last(), payload(0, ""));

    // A right answer: the toast arrives once and stays the same for the
    // whole feedback period, then the next question replaces it.
    const size_t before = page.sent.size();
    push_mouse(game->option_rects[static_cast<size_t>(right_option(*game))].centerx(),
               game->option_rects[static_cast<size_t>(right_option(*game))].centery());
    game->step_frame();
    EXPECT_EQ(last(), payload(1, "잘하셨습니다."));
    EXPECT_EQ(page.sent.size(), before + 1);
    const int frames = run_until_not_feedback(*game);
    // Six syllables of 20 frames, the first already run.
    EXPECT_EQ(frames, 119);
    EXPECT_EQ(page.sent.size(), before + 2);
    EXPECT_EQ(last()["toastText"], "");
    EXPECT_EQ(last()["leftLines"][1], "문항 2 / " + std::to_string(info.total_questions));
}

// The plan's rehearsal reaches the page as a question does: its top bar,
// its question and its four errands as content blocks (the marked one with
// its word), and "맞습니다." as the toast.
TEST_F(WebOverlay, RehearsalGivesItsQuestionErrandsAndToastToThePage) {
    game->flow.press_menu(MenuAction::BeginPlan);
    while (game->level_study_active()) game->_advance_study();
    ASSERT_TRUE(game->flow.rehearsal);
    game->step_frame();
    const RehearsalPromise asked = game->flow.rehearsal->promise();
    Json payload = last();
    EXPECT_EQ(payload.size(), 17u);
    EXPECT_TRUE(payload["hudVisible"]);
    EXPECT_EQ(payload["centerLine"], INTENTION_TEXTS::REHEARSAL_TITLE);
    std::vector<std::string> texts;
    for (const auto& block : payload["contentBlocks"]) texts.push_back(block["text"]);
    std::vector<std::string> want{rehearsal_question(asked.question)};
    for (const std::string& errand : asked.options) {
        want.push_back(errand == asked.errand ? std::string(INTENTION_TEXTS::MARK) + errand
                                              : errand);
    }
    EXPECT_EQ(texts, want);
    EXPECT_EQ(payload["toastText"], "");

    while (game->flow.rehearsal->counting()) game->step_frame();
    const size_t right =
        static_cast<size_t>(std::find(asked.options.begin(), asked.options.end(), asked.errand) -
                            asked.options.begin());
    // A slip: the pairing in the board, the ask to choose again as a toast
    // of the wrong kind, handed before it.
    const size_t wrong = (right + 1) % asked.options.size();
    push_mouse(game->option_rects[wrong].centerx(), game->option_rects[wrong].centery());
    game->step_frame();
    EXPECT_EQ(last()["toastText"], INTENTION_TEXTS::TRY_AGAIN);
    ASSERT_FALSE(page.kinds.empty());
    EXPECT_EQ(page.kinds.back().first, "wrong");
    while (game->flow.rehearsal->counting()) game->step_frame();
    push_mouse(game->option_rects[right].centerx(), game->option_rects[right].centery());
    game->step_frame();
    EXPECT_EQ(last()["toastText"], INTENTION_TEXTS::RIGHT);
    EXPECT_EQ(page.kinds.back().first, "right");
}

// The page marks a toast by the kind it is handed, which arrives before the
// payload carrying the toast and again only when it changes.
TEST_F(WebOverlay, ToastKindIsHandedBeforeItsToastAndOnlyWhenItChanges) {
    reach_first_question();
    const auto answer = [&](int option) {
        game->keyboard_focus_index = option;
        push_key(SDLK_SPACE);
        game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
        EXPECT_NE(last()["toastText"], "");
        run_until_not_feedback(*game);
    };
    answer(wrong_option(*game));
    const size_t wrong_toast = page.sent.size() - 2;  // the toast, then its end
    answer(wrong_option(*game));
    answer(right_option(*game));
    const size_t right_toast = page.sent.size() - 2;
    answer(right_option(*game));
    using Kinds = std::vector<std::pair<std::string, size_t>>;
    // The first frames hand the starting kind; each change comes just before
    // the payload with its toast.
    ASSERT_EQ(page.kinds.size(), 3u);
    EXPECT_EQ(page.kinds[0].first, "right");
    EXPECT_EQ(Kinds(page.kinds.begin() + 1, page.kinds.end()),
              (Kinds{{"wrong", wrong_toast}, {"right", right_toast}}));
}

TEST_F(WebOverlay, ModalPayloadsAreExact) {
    reach_level_complete();
    const LevelInfo info = game->level_manager.get_level_info();
    // The promise count travels as the summary's second line.
    const std::vector<std::string> summary = {
        "이번 단계 점수 " + std::to_string(info.score) + " / " +
            std::to_string(info.total_questions),
        "약속 1번 중 " + std::to_string(game->flow.promises_kept) + "번 지키셨어요"};
    EXPECT_EQ(last(),
              json_of(modal_payload({"ROUND CLEAR", "단계를 마쳤습니다",
                                     "다음 단계 버튼이나 스페이스바로 계속 진행할 수 있습니다.",
                                     summary, "next", "다음 단계", "menu", "메인으로"})));

    game->level_manager.current_level = TOTAL_LEVELS - 2;
    page.queue("next");
    game->step_frame();
    finish_level();
    ASSERT_EQ(game->state, GAME_STATES::GAME_COMPLETE);
    EXPECT_EQ(
        last(),
        json_of(modal_payload({"COMPLETE",
                               "모든 단계를 마쳤습니다",
                               "메인으로 돌아가면 다시 처음부터 시작할 수 있습니다.",
                               {"1단계부터 20개 단계를 하셨어요",
                                "전체 점수 " + std::to_string(game->total_score) + " / " +
                                    std::to_string(game->total_trials),
                                "약속 " + std::to_string(game->flow.run_promises) + "번 중 " +
                                    std::to_string(game->flow.run_promises_kept) + "번 지키셨어요"},
                               "menu",
                               "메인으로",
                               "",
                               ""})));

    page.queue("menu");
    game->step_frame();
    push_key(SDLK_i);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::LICENSE);
    // No guide text travels: the modal has no lines.
    EXPECT_EQ(last(),
              json_of(modal_payload({"GUIDE",
                                     "게임 안내",
                                     "메인으로 돌아가기 버튼이나 Esc 키로 빠져나올 수 있습니다.",
                                     {},
                                     "menu",
                                     "메인으로",
                                     "",
                                     ""})));
}

TEST_F(WebOverlay, SendsOnlyChangesAndStartsOverWhenThePageAppears) {
    page.present = false;
    game->step_frame();
    EXPECT_TRUE(page.sent.empty());
    EXPECT_FALSE(bridge->cache());

    page.present = true;
    game->step_frame();  // nothing changed in the game, but the page is new
    game->step_frame();
    EXPECT_EQ(page.sent.size(), 1u);

    // A failed setState is not offered again; the next change is.
    page.fail_set_state = true;
    push_key(SDLK_i);
    game->step_frame();
    game->step_frame();
    EXPECT_EQ(page.sent.size(), 2u);
    page.fail_set_state = false;
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(page.sent.size(), 3u);
    EXPECT_EQ(json_of(page.sent[0]), json_of(page.sent[2]));
}

TEST_F(WebOverlay, OneBlockTextChangeIsSentAgain) {
    StatePayload p = _build_payload(*game);
    p.contentBlocks.push_back(ContentBlock{1, 2, 3, 4, "a", 49, 800, "#30343e", 16, 10, 1.25});
    bridge->sync(p);
    bridge->sync(p);
    p.contentBlocks[0].text = "b";
    bridge->sync(p);
    EXPECT_EQ(page.sent.size(), 2u);
}

TEST(WebOverlayActions, PageResultsThatAreNoAction) {
    using K = JsValue::Kind;
    const auto action = [](K kind, double number = 0.0, bool boolean = false,
                           std::string text = "") {
        JsValue value;
        value.kind = kind;
        value.number = number;
        value.boolean = boolean;
        value.text = std::move(text);
        return action_from_js(value);
    };
    EXPECT_EQ(action(K::String), std::nullopt);
    EXPECT_EQ(action(K::Boolean), std::nullopt);
    EXPECT_EQ(action(K::Number), std::nullopt);
    EXPECT_EQ(action(K::Null), std::nullopt);
    EXPECT_EQ(action(K::Undefined), std::nullopt);
    EXPECT_EQ(action(K::Failure), std::nullopt);
    EXPECT_EQ(action(K::Number, 7), "7");
    EXPECT_EQ(action(K::Number, -2.5), "-2.5");
    EXPECT_EQ(action(K::Boolean, 0, true), "true");
    EXPECT_EQ(action(K::String, 0, false, "next"), "next");
}

TEST_F(WebOverlay, ActionTable) {
    // state preparation, action, state after, focus moved
    struct Row {
        std::string_view state;
        std::string action;
        std::string_view after;
        bool focus;
    };
    const Row rows[] = {
        {GAME_STATES::MENU, "start", GAME_STATES::PLAYING, true},
        {GAME_STATES::MENU, "next", GAME_STATES::MENU, false},
        {GAME_STATES::MENU, "menu", GAME_STATES::MENU, false},
        {GAME_STATES::PLAYING, "start", GAME_STATES::PLAYING, false},
        {GAME_STATES::PLAYING, "next", GAME_STATES::PLAYING, false},
        {GAME_STATES::PLAYING, "menu", GAME_STATES::PLAYING, false},
        {GAME_STATES::FEEDBACK, "start", GAME_STATES::FEEDBACK, false},
        {GAME_STATES::FEEDBACK, "next", GAME_STATES::FEEDBACK, false},
        {GAME_STATES::FEEDBACK, "menu", GAME_STATES::FEEDBACK, false},
        {GAME_STATES::LEVEL_COMPLETE, "start", GAME_STATES::LEVEL_COMPLETE, false},
        {GAME_STATES::LEVEL_COMPLETE, "next", GAME_STATES::PLAYING, true},
        {GAME_STATES::LEVEL_COMPLETE, "menu", GAME_STATES::MENU, true},
        {GAME_STATES::GAME_COMPLETE, "start", GAME_STATES::GAME_COMPLETE, false},
        {GAME_STATES::GAME_COMPLETE, "next", GAME_STATES::GAME_COMPLETE, false},
        {GAME_STATES::GAME_COMPLETE, "menu", GAME_STATES::MENU, true},
        {GAME_STATES::LICENSE, "start", GAME_STATES::LICENSE, false},
        {GAME_STATES::LICENSE, "next", GAME_STATES::LICENSE, false},
        {GAME_STATES::LICENSE, "menu", GAME_STATES::MENU, true},
        {GAME_STATES::MENU, "START", GAME_STATES::MENU, false},
        {GAME_STATES::LEVEL_COMPLETE, "7", GAME_STATES::LEVEL_COMPLETE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.state) + " + " + row.action);
        game->state = GAME_STATES::MENU;
        game->session_active = false;
        if (row.state != GAME_STATES::MENU && row.state != GAME_STATES::LICENSE) {
            game->start_level(0);
            game->study_index = 1;
        }
        if (row.state == GAME_STATES::GAME_COMPLETE) game->_finish_session("completed");
        game->state = std::string(row.state);
        game->level_manager.current_level = 0;
        game->license_scroll_offset = 3;
        const int focus_before = page.focus_calls;
        _handle_action(*game, row.action, *bridge);
        EXPECT_EQ(game->state, row.after);
        EXPECT_EQ(page.focus_calls - focus_before, row.focus ? 1 : 0);
        if (row.after == GAME_STATES::MENU && row.focus) {
            EXPECT_EQ(game->license_scroll_offset, 0);
            EXPECT_FALSE(game->session_active);
        }
        if (row.action == "next" && row.focus) {
            EXPECT_EQ(game->level_manager.current_level, 1);
            EXPECT_TRUE(game->level_study_active());
            EXPECT_TRUE(game->session_active);  // the run goes on
        }
    }
    // Without an action nothing happens at all.
    game->state = std::string(GAME_STATES::MENU);
    const int focus_before = page.focus_calls;
    _handle_action(*game, std::nullopt, *bridge);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_EQ(page.focus_calls, focus_before);
}

TEST_F(WebOverlay, MenuFromLevelCompleteStopsTheSessionAndGameCompleteDoesNotWriteAgain) {
    reach_level_complete();
    ASSERT_TRUE(game->session_active);
    page.queue("menu");
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_FALSE(game->session_active);
    EXPECT_FALSE(game->session_logger.active());
    EXPECT_TRUE(game->summary_lines.empty());
}

TEST_F(WebOverlay, SpaceAndNextInOneFrameAdvanceOneLevel) {
    reach_level_complete();
    push_key(SDLK_SPACE);
    page.queue("next");
    game->step_frame();
    EXPECT_EQ(game->level_manager.current_level, 1);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_TRUE(page.actions.empty());  // the action was taken and dropped
}

TEST_F(WebOverlay, ConsecutiveActionsAreJudgedInTheirOwnFrames) {
    reach_level_complete();
    page.queue("next");
    page.queue("menu");
    game->step_frame();
    EXPECT_EQ(game->level_manager.current_level, 1);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_TRUE(game->session_active);
}

TEST_F(WebOverlay, NewRunAfterAFullGameCountsFromZero) {
    page.queue("start");
    game->step_frame();
    game->total_score = 150;
    game->total_trials = 170;
    game->level_manager.current_level = TOTAL_LEVELS - 2;
    page.queue("start");  // dropped: a game is running
    game->step_frame();
    game->_go_next_level();
    finish_level();
    ASSERT_EQ(game->state, GAME_STATES::GAME_COMPLETE);
    page.queue("menu");
    game->step_frame();
    page.queue("start");
    game->step_frame();
    EXPECT_EQ(game->total_score, 0);
    EXPECT_EQ(game->total_trials, 0);
    EXPECT_EQ(game->level_manager.current_level, 0);
}

TEST_F(WebOverlay, LeftoverToastIsClearedByTheNextStart) {
    reach_first_question();
    game->keyboard_focus_index = wrong_option(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
    push_key(SDLK_ESCAPE);  // the page has no dialog to open: the game's own asks
    push_key(SDLK_ESCAPE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::MENU);
    page.queue("start");
    game->step_frame();
    EXPECT_TRUE(game->level_study_active());
    EXPECT_EQ(game->feedback_timer, 0);
    EXPECT_EQ(last()["toastText"], "");
}

TEST_F(WebOverlay, TheGuidesWheelOnlyScrollsAndTheMenuActionResetsIt) {
    // A guide longer than the screen (in a larger face), so that the wheel
    // has somewhere to go.
    game->ui_renderer->font_small = load_ui_font(FONT_SIZE_SMALL * 2);
    ASSERT_GE(game->ui_renderer->guide_max_scroll(), 5);
    push_key(SDLK_i);
    push_wheel(-4);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, 4);
    const Json guide = last();
    push_wheel(-1);
    game->step_frame();
    EXPECT_EQ(last(), guide);  // the payload carries no scroll position
    page.queue("menu");
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, 0);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
}

TEST(WebOverlayDesktop, ApplyLeavesTheDesktopGameUntouched) {
    const fs::path dir = make_temp_dir("overlay_desktop");
    {
        auto game = make_test_game(dir);
        ChoiceGame& same = apply_web_dom_overlay(*game, "tamsel_54");
        EXPECT_EQ(&same, game.get());
        EXPECT_EQ(game->_kelto_overlay_capture, nullptr);
        EXPECT_EQ(platform_game_ui_page(), nullptr);
    }
    fs::remove_all(dir);
}
