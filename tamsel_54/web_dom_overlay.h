// The browser build's link to its host page: the capture record that the
// renderer fills each frame, the state payload, and the page's actions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "json_text.h"
#include "programme_offer.h"
#include "toast_kind.h"

class GameFlow;
class ChoiceGame;

struct HudCapture {
    std::vector<std::string> left_lines;
    std::string center_line;
    std::vector<std::string> right_lines;
    friend bool operator==(const HudCapture&, const HudCapture&) = default;
};

struct ModalCapture {
    std::string modalKicker;
    std::string modalTitle;
    std::string modalBody;
    std::vector<std::string> modalLines;
    std::string primaryAction;
    std::string primaryLabel;
    std::string secondaryAction;
    std::string secondaryLabel;
    friend bool operator==(const ModalCapture&, const ModalCapture&) = default;
};

// What the page is to show, recorded during one frame's draw.
struct OverlayCapture {
    std::optional<HudCapture> hud;
    std::string toast;
    std::optional<ModalCapture> modal;
    friend bool operator==(const OverlayCapture&, const OverlayCapture&) = default;
};

// ---- The host page -----------------------------------------------------------

// What a call into the page gave back, by JavaScript kind. A call that threw
// (or an object that is missing) is a failure.
struct JsValue {
    enum class Kind { Undefined, Null, Boolean, Number, String, Failure };
    Kind kind = Kind::Undefined;
    bool boolean = false;
    double number = 0.0;
    // For strings, and for other objects their String() form.
    std::string text;
};

// The page's `__keltoGameUi`. Every call looks the object up afresh; a
// missing object or a throwing call never reaches the game as an error.
class GameUiPage {
  public:
    virtual ~GameUiPage() = default;
    virtual bool available() = 0;
    // False when the call failed.
    virtual bool set_state(const std::string& payload) = 0;
    // The kind of the toast the payloads show ("right" or "wrong"); false
    // when the call failed.
    virtual bool set_toast_kind(std::string_view kind) = 0;
    virtual JsValue consume_action() = 0;
    virtual void focus_canvas() = 0;
    // A log as the page's store holds it: none while the store is still
    // being read, "" when it holds nothing (or cannot be read).
    virtual std::optional<std::string> stored_log(std::string_view /*file*/) { return ""; }
    // The highest level finished in the stored logs, when the page reads
    // them itself (so that a long history never crosses to the game):
    // STILL_READING while it reads, GAME_READS when the game is to read
    // stored_log instead.
    static constexpr int STILL_READING = -1;
    static constexpr int GAME_READS = -2;
    virtual int stored_progress() { return GAME_READS; }
    // The level the page's menu offers to continue from (1: none); false
    // when the call failed.
    virtual bool set_continue_level(int /*level*/) { return true; }
    // Whether the page's own stop dialog is open.
    virtual bool stop_dialog_open() { return false; }
    // Opens the page's own stop dialog; false when the page has none to
    // open (then the game asks on its canvas).
    virtual bool open_stop_dialog() { return false; }
    // The feedback's pace the player set on the page (a FEEDBACK_PACES key);
    // empty when the page has none to say.
    virtual std::string feedback_pace() { return ""; }
    // The page reads the screen aloud, and is still speaking an answer's
    // message.
    virtual bool reads_aloud() { return false; }
    virtual bool message_speaking() { return false; }
    // The training plan the page's settings hold, as the settings file's
    // lines for it (page_plan.h); empty when the page has none to say.
    virtual std::string plan_settings() { return ""; }
    // Keeps the plan in the page's store (the game began one); false when
    // the call failed.
    virtual bool store_plan(const std::string& /*lines*/) { return true; }
    // What the page's menu offers of the plan, as JSON: {"today": today's
    // button ("" for none), "begin": the button that begins a plan ("" for
    // none), "dueLine": the line under the buttons}; false when the call
    // failed.
    virtual bool set_programme(const std::string& /*json*/) { return true; }
    // Whether the top bar offers "몇 번째?" (the question number is hidden
    // and a question is up), as JSON: {"offered": true, "label": "몇 번째?"};
    // false when the call failed.
    virtual bool set_counter(const std::string& /*json*/) { return true; }
};

// The browser page's object; null outside the browser build.
GameUiPage* platform_game_ui_page();

// An empty, absent, false or zero result is no action; anything else is taken
// in its text form (the number 7 becomes "7").
std::optional<std::string> action_from_js(const JsValue& value);

// The page's menu's share of the plan's offer (see set_programme), with
// `report`: the plan as the report shows it (plan_report_json), for the
// page's calendar download and its report.
std::string programme_json(const ProgrammeOffer& offer, const std::string& report = "null");

// ---- The state payload -------------------------------------------------------

// The page's modal (its kicker, title, body, lines and two buttons) is part
// of the payload as captured.
struct StatePayload : ModalCapture {
    bool menuVisible = false;
    bool hudVisible = false;
    bool modalVisible = false;
    bool blockPointer = false;
    std::vector<std::string> leftLines;
    std::vector<std::string> rightLines;
    std::string centerLine;
    std::vector<ContentBlock> contentBlocks;
    std::string toastText;
    // Whole payloads compare whole (not as their modal part alone).
    friend bool operator==(const StatePayload&, const StatePayload&) = default;
};

// One line of pure-ASCII JSON: the members above in their order, the toast,
// then the modal's members in theirs.
std::string serialise_payload(const StatePayload& payload);
// The toast kind's name on the page.
std::string_view toast_kind_name(ToastKind kind);

StatePayload _build_payload(const ChoiceGame& game);
// `leads_to_menu`: the session of the plan ended with the level, and the
// dialog's one way on is the menu.
ModalCapture _capture_level_complete(const std::vector<std::string>& summary_lines,
                                     bool leads_to_menu = false);
// `whole_game`: the run began at the first level; else the title says the
// run reached the last one.
ModalCapture _capture_game_complete(const std::vector<std::string>& summary_lines, bool whole_game);
ModalCapture _capture_license();

// ---- The bridge --------------------------------------------------------------

class BrowserOverlayBridge {
  public:
    explicit BrowserOverlayBridge(GameUiPage* page) : page_(page) {}

    void focus();
    std::optional<std::string> consume_action();
    // Hands the payload to the page when its text differs from the last one.
    void sync(const StatePayload& payload);
    // Hands the page the toast's kind when it differs from the last one
    // handed; before the payload, so that a new toast is marked at once.
    void sync_toast_kind(ToastKind kind);
    // Until the page's store has been read: asks the page how far the logs
    // say the player has come (or for both logs, to read that itself), then
    // for the answers log, and lets the game know the highest level finished
    // and the history the programme and the menu's continuing follow.
    void read_stored_progress(ChoiceGame& game);
    // Takes the feedback's pace and the training plan the page's settings
    // hold, and whether the page reads aloud and is speaking an answer's
    // message.
    void read_page_settings(ChoiceGame& game);
    // Hands the page the plan to keep (the game's settings hook); empty
    // when the page took it, else why not.
    std::string store_plan(const TrainingPlan& plan);
    // Once the stored history has been read: hands the page the menu's
    // offer of the plan when it differs from the last one handed.
    void sync_programme(const GameFlow& flow);
    // Hands the page the level to continue from when it differs from the
    // last one handed.
    void sync_continue_level(int level);
    // Tells the page whether to offer "몇 번째?", when that changed.
    void sync_counter(const GameFlow& flow);
    // Whether the page holds the game (its stop dialog is open).
    bool page_holds_game();
    // Escape in play: the page's stop dialog, when it could be opened.
    bool open_page_stop_dialog();

    const std::optional<std::string>& cache() const { return _cache; }

  private:
    GameUiPage* _bridge() const;

    GameUiPage* page_;
    std::optional<std::string> _cache;
    std::optional<ToastKind> toast_kind_;
    std::optional<int> continue_level_;
    std::optional<bool> counter_offered_;
    std::optional<std::string> programme_;
    // What the last offer handed was made from: the offer and the plan.
    std::string programme_key_;
    // The plan's lines as last read from (or handed to) the page.
    std::string plan_lines_;
    bool progress_read_ = false;
    // The highest level finished, once known.
    std::optional<int> highest_;
    std::optional<std::string> stored_sessions_;
    std::optional<std::string> stored_answers_;
};

// ---- Installation and page actions ------------------------------------------

// Outside the browser build: gives the game back untouched. In the browser:
// installs the overlay on the page's `__keltoGameUi`.
ChoiceGame& apply_web_dom_overlay(ChoiceGame& game, std::string_view bundle);

// Installs the overlay against `page` in any build: the capturing renderer
// operations, a fresh capture record and the decorated update and draw.
// Gives the bridge, which the decorated operations share.
std::shared_ptr<BrowserOverlayBridge> install_web_dom_overlay(ChoiceGame& game,
                                                              std::string_view bundle,
                                                              GameUiPage* page);

void _handle_action(ChoiceGame& game, const std::optional<std::string>& action,
                    BrowserOverlayBridge& bridge);
void _reset_start_fields(ChoiceGame& game);
void _go_menu(ChoiceGame& game);
void _advance_level(ChoiceGame& game);
// The page's "continue": a new game from the level the menu offers.
void _continue_from_menu(ChoiceGame& game);
