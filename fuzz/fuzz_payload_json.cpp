// The payload serialiser with arbitrary bytes as every text, invalid UTF-8
// included: the output must stay pure ASCII and valid JSON.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "web_dom_overlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size / 3;
    StatePayload payload;
    payload.leftLines = {bytes.substr(0, cut), bytes};
    payload.centerLine = bytes.substr(cut);
    payload.toastText = bytes;
    payload.modalLines = {bytes.substr(cut / 2)};
    payload.primaryAction = bytes.substr(0, cut / 2);
    ContentBlock block;
    block.text = bytes;
    block.lineHeight = size > 0 ? 1.0 + data[0] / 64.0 : 1.25;
    block.color = bytes.substr(0, 7);
    payload.contentBlocks = {block};
    const std::string text = serialise_payload(payload);
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7e) std::abort();
    }
    if (!nlohmann::json::accept(text)) std::abort();
    return 0;
}
