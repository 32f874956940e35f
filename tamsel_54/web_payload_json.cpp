// The state payload as text: one line of pure-ASCII JSON. The page compares
// nothing itself; the game sends a payload only when this text changes, so
// the form must be stable to the byte.
#include "json_text.h"
#include "web_dom_overlay.h"

namespace {

class JsonWriter {
  public:
    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    void key(std::string_view name) {
        separate();
        out_ += json_string(name);
        out_ += ": ";
        after_key_ = true;
    }
    void value(bool v) { raw(v ? "true" : "false"); }
    void value(int v) { raw(std::to_string(v)); }
    void value(double v) { raw(shortest_decimal(v)); }
    void value(std::string_view v) { raw(json_string(v)); }
    void value(const std::string& v) { value(std::string_view(v)); }
    void value(const std::vector<std::string>& lines) {
        begin_array();
        for (const std::string& line : lines) value(std::string_view(line));
        end_array();
    }
    // A key and its value.
    template <class T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    std::string take() { return std::move(out_); }

  private:
    void separate() {
        if (after_key_) {
            after_key_ = false;
        } else if (!first_) {
            out_ += ", ";
        }
        first_ = false;
    }
    void raw(std::string_view text) {
        separate();
        out_ += text;
    }
    void open(char bracket) {
        separate();
        out_ += bracket;
        first_ = true;
    }
    void close(char bracket) {
        out_ += bracket;
        first_ = false;
    }

    std::string out_;
    bool first_ = true;
    bool after_key_ = false;
};

}  // namespace

std::string serialise_payload(const StatePayload& p) {
    JsonWriter w;
    w.begin_object();
    w.field("menuVisible", p.menuVisible);
    w.field("hudVisible", p.hudVisible);
    w.field("modalVisible", p.modalVisible);
    w.field("blockPointer", p.blockPointer);
    w.field("leftLines", p.leftLines);
    w.field("rightLines", p.rightLines);
    w.field("centerLine", p.centerLine);
    w.key("contentBlocks");
    w.begin_array();
    for (const ContentBlock& b : p.contentBlocks) {
        w.begin_object();
        w.field("x", b.x);
        w.field("y", b.y);
        w.field("w", b.w);
        w.field("h", b.h);
        w.field("text", b.text);
        w.field("fontSize", b.fontSize);
        w.field("fontWeight", b.fontWeight);
        w.field("color", b.color);
        w.field("paddingX", b.paddingX);
        w.field("paddingY", b.paddingY);
        w.field("lineHeight", b.lineHeight);
        w.end_object();
    }
    w.end_array();
    w.field("toastText", p.toastText);
    w.field("modalKicker", p.modalKicker);
    w.field("modalTitle", p.modalTitle);
    w.field("modalBody", p.modalBody);
    w.field("modalLines", p.modalLines);
    w.field("primaryAction", p.primaryAction);
    w.field("primaryLabel", p.primaryLabel);
    w.field("secondaryAction", p.secondaryAction);
    w.field("secondaryLabel", p.secondaryLabel);
    w.end_object();
    return w.take();
}
