// Browser only: the page object the overlay reads and calls (__keltoGameUi).
// Data always travels as arguments and results, never as JavaScript source,
// and every call is guarded so that a missing or throwing page object is no
// error.
#include <emscripten.h>

#include <cmath>
#include <cstdlib>

#include "web_dom_overlay.h"

// ---- __keltoGameUi -------------------------------------------------------------

// clang-format off
EM_JS(int, kelto_ui_available, (), {
    try {
        var ui = window.__keltoGameUi;
        return (ui !== undefined && ui !== null) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, kelto_ui_set_state, (const char* payload), {
    try {
        window.__keltoGameUi.setState(UTF8ToString(payload));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, kelto_ui_set_toast_kind, (const char* kind), {
    try {
        window.__keltoGameUi.setToastKind(UTF8ToString(kind));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, kelto_ui_focus_canvas, (), {
    try {
        window.__keltoGameUi.focusCanvas();
    } catch (e) {
    }
});
// clang-format on

// Gives the result's kind (0 undefined, 1 null, 2 boolean, 3 number,
// 4 string, 5 failure); a boolean or number goes to *number, a text to
// *text as a _malloc'd string that the caller frees.
// clang-format off
EM_JS(int, kelto_ui_consume_action, (double* number, char** text), {
    var result;
    try {
        result = window.__keltoGameUi.consumeAction();
    } catch (e) {
        return 5;
    }
    try {
        if (result === undefined) return 0;
        if (result === null) return 1;
        if (typeof result === 'boolean') {
            HEAPF64[number >> 3] = result ? 1 : 0;
            return 2;
        }
        if (typeof result === 'number') {
            HEAPF64[number >> 3] = result;
            return 3;
        }
        var s = String(result);
        var size = lengthBytesUTF8(s) + 1;
        var ptr = _malloc(size);
        if (!ptr) return 5;
        stringToUTF8(s, ptr, size);
        HEAP32[text >> 2] = ptr;
        return 4;
    } catch (e) {
        return 5;
    }
});
// clang-format on

// A stored log's text as a _malloc'd string that the caller frees; null
// while the page's store is still being read. A failing call counts as an
// empty log.
// clang-format off
EM_JS(char*, kelto_ui_stored_log, (const char* name), {
    var text = "";
    try {
        var ui = window.__keltoGameUi;
        var got = ui && typeof ui.storedLog === "function" ? ui.storedLog(UTF8ToString(name)) : "";
        if (got === null || got === undefined) return 0;
        text = String(got);
    } catch (e) {
        text = "";
    }
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    if (ptr) stringToUTF8(text, ptr, size);
    return ptr;
});
// clang-format on

// The highest level finished in the stored logs as the page read them: -1
// while it reads, -2 when the page leaves the reading to the game (or the
// call fails).
// clang-format off
EM_JS(int, kelto_ui_stored_progress, (), {
    try {
        var ui = window.__keltoGameUi;
        if (!ui || typeof ui.storedProgress !== "function") return -2;
        var level = Number(ui.storedProgress());
        return isFinite(level) ? Math.floor(level) : -2;
    } catch (e) {
        return -2;
    }
});
// clang-format on

// clang-format off
EM_JS(int, kelto_ui_set_continue_level, (int level), {
    try {
        window.__keltoGameUi.setContinueLevel(level);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, kelto_ui_stop_dialog_open, (), {
    try {
        var ui = window.__keltoGameUi;
        return ui && typeof ui.stopDialogOpen === "function" && ui.stopDialogOpen() ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, kelto_ui_open_stop_dialog, (), {
    try {
        var ui = window.__keltoGameUi;
        if (!ui || typeof ui.openStopDialog !== "function") return 0;
        ui.openStopDialog();
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// The pace's key into `out` (asked at every frame, so without an
// allocation); 0 when the page says none.
// clang-format off
EM_JS(int, kelto_ui_feedback_pace, (char* out, int size), {
    try {
        var ui = window.__keltoGameUi;
        if (!ui || typeof ui.feedbackPace !== "function") return 0;
        var pace = String(ui.feedbackPace());
        if (pace === "" || lengthBytesUTF8(pace) >= size) return 0;
        stringToUTF8(pace, out, size);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// The plan's lines into `out` (asked at every frame, so without an
// allocation on the page's side of a plan unchanged); 0 when the page says
// none, or they do not fit.
// clang-format off
EM_JS(int, kelto_ui_plan_settings, (char* out, int size), {
    try {
        var ui = window.__keltoGameUi;
        if (!ui || typeof ui.planSettings !== "function") return 0;
        var lines = String(ui.planSettings());
        if (lines === "" || lengthBytesUTF8(lines) >= size) return 0;
        stringToUTF8(lines, out, size);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Hands the page a text through its function `name`; 0 when there is no
// such function, the call threw or it said no (false).
// clang-format off
EM_JS(int, kelto_ui_hand_text, (const char* name, const char* text), {
    try {
        var ui = window.__keltoGameUi;
        var call = ui && ui[UTF8ToString(name)];
        if (typeof call !== "function") return 0;
        return call.call(ui, UTF8ToString(text)) === false ? 0 : 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// 1 when the page's function `name` gives a true value; 0 otherwise, or
// when there is no such function.
// clang-format off
EM_JS(int, kelto_ui_flag, (const char* name), {
    try {
        var ui = window.__keltoGameUi;
        var call = ui && ui[UTF8ToString(name)];
        return typeof call === "function" && call.call(ui) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace {

class BrowserGameUiPage final : public GameUiPage {
  public:
    bool available() override { return kelto_ui_available() != 0; }
    bool set_state(const std::string& payload) override {
        return kelto_ui_set_state(payload.c_str()) != 0;
    }
    bool set_toast_kind(std::string_view kind) override {
        return kelto_ui_set_toast_kind(std::string(kind).c_str()) != 0;
    }
    void focus_canvas() override { kelto_ui_focus_canvas(); }
    std::optional<std::string> stored_log(std::string_view file) override {
        char* text = kelto_ui_stored_log(std::string(file).c_str());
        if (text == nullptr) return std::nullopt;
        std::string result(text);
        std::free(text);
        return result;
    }
    int stored_progress() override { return kelto_ui_stored_progress(); }
    bool set_continue_level(int level) override { return kelto_ui_set_continue_level(level) != 0; }
    bool stop_dialog_open() override { return kelto_ui_stop_dialog_open() != 0; }
    bool open_stop_dialog() override { return kelto_ui_open_stop_dialog() != 0; }
    bool reads_aloud() override { return kelto_ui_flag("readsAloud") != 0; }
    bool message_speaking() override { return kelto_ui_flag("messageSpeaking") != 0; }
    std::string plan_settings() override {
        char lines[512] = {};
        return kelto_ui_plan_settings(lines, sizeof lines) != 0 ? std::string(lines)
                                                                : std::string();
    }
    bool store_plan(const std::string& lines) override {
        return kelto_ui_hand_text("storePlan", lines.c_str()) != 0;
    }
    bool set_programme(const std::string& json) override {
        return kelto_ui_hand_text("setProgramme", json.c_str()) != 0;
    }
    bool set_counter(const std::string& json) override {
        return kelto_ui_hand_text("setCounter", json.c_str()) != 0;
    }
    std::string feedback_pace() override {
        char pace[16] = {};
        return kelto_ui_feedback_pace(pace, sizeof pace) != 0 ? std::string(pace) : std::string();
    }
    JsValue consume_action() override {
        double number = 0.0;
        char* text = nullptr;
        JsValue value;
        switch (kelto_ui_consume_action(&number, &text)) {
            case 0:
                value.kind = JsValue::Kind::Undefined;
                break;
            case 1:
                value.kind = JsValue::Kind::Null;
                break;
            case 2:
                value.kind = JsValue::Kind::Boolean;
                value.boolean = number != 0.0;
                break;
            case 3:
                value.kind = JsValue::Kind::Number;
                value.number = number;
                break;
            case 4:
                value.kind = JsValue::Kind::String;
                if (text != nullptr) value.text = text;
                break;
            default:
                value.kind = JsValue::Kind::Failure;
                break;
        }
        std::free(text);
        return value;
    }
};

}  // namespace

GameUiPage* platform_game_ui_page() {
    static BrowserGameUiPage page;
    return &page;
}
