/*
 * Checks a text by recursive descent in one pass from left to right, without building any values.
 * The parsing methods share one cursor: each starts on the first character of its construct and
 * moves the cursor past what it accepts. Objects and arrays call back into value() for their
 * contents. The first false ends the whole check, so a failed method need not put the cursor back.
 */
#include "strict_json.h"

#include <cstring>

namespace {

class Checker {
  public:
    explicit Checker(std::string_view text) : s_(text) {}

    bool document() {
        skip_space();
        if (!value(0)) return false;
        skip_space();
        // Text left after the value fails here: "1 2" is refused although "1" passes.
        return i_ == s_.size();
    }

  private:
    bool value(int depth) {
        // The outermost value has depth 0, so 257 nested arrays pass and a 258th is refused, which
        // bounds the recursion. The size test refuses empty text and must come before the switch
        // reads a character.
        if (depth > 256 || i_ >= s_.size()) return false;
        switch (s_[i_]) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"':
                return string();
            case 't':
                return word("true");
            case 'f':
                return word("false");
            case 'n':
                return word("null");
            default:
                return number();
        }
    }

    bool object(int depth) {
        ++i_;
        skip_space();
        if (peek('}')) return ++i_, true;
        for (;;) {
            skip_space();
            if (!peek('"') || !string()) return false;
            skip_space();
            if (!peek(':')) return false;
            ++i_;
            skip_space();
            if (!value(depth + 1)) return false;
            skip_space();
            if (peek('}')) return ++i_, true;
            if (!peek(',')) return false;
            ++i_;
        }
    }

    bool array(int depth) {
        ++i_;
        skip_space();
        if (peek(']')) return ++i_, true;
        for (;;) {
            skip_space();
            // After a comma a value must follow: in "[1,]" the bracket falls through to number(),
            // which finds no digit.
            if (!value(depth + 1)) return false;
            skip_space();
            if (peek(']')) return ++i_, true;
            if (!peek(',')) return false;
            ++i_;
        }
    }

    bool string() {
        ++i_;
        while (i_ < s_.size()) {
            // Unsigned, because where char is signed the bytes of UTF-8 Korean would be negative
            // and fail the control character test below.
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (i_ >= s_.size()) return false;
                const char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k) {
                        // strchr also matches the terminating null of its list, so a null byte in
                        // the text needs its own test.
                        if (i_ >= s_.size() ||
                            std::strchr("0123456789abcdefABCDEF", s_[i_]) == nullptr ||
                            s_[i_] == '\0') {
                            return false;
                        }
                        ++i_;
                    }
                } else if (std::strchr("\"\\/bfnrt", e) == nullptr || e == '\0') {
                    return false;
                }
            }
        }
        return false;
    }

    bool number() {
        const std::size_t start = i_;
        if (peek('-')) ++i_;
        // A leading zero stands alone: "012" stops after the 0, and the caller refuses the
        // leftover "12".
        if (peek('0')) {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (peek('.')) {
            ++i_;
            if (!digits()) return false;
        }
        if (peek('e') || peek('E')) {
            ++i_;
            if (peek('+') || peek('-')) ++i_;
            if (!digits()) return false;
        }
        return i_ > start;
    }

    bool digits() {
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }

    bool word(std::string_view w) {
        // substr shortens at the end of the text, so a cut-off "tru" compares unequal.
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }

    bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
    void skip_space() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

bool is_strict_json(std::string_view text) {
    return Checker(text).document();
}
