// Pointer resolution with arbitrary canvas metrics and finger coordinates:
// NaN, infinities, huge and negative numbers. A position, when one comes
// out, lies on the surface or on its right and bottom edge.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform_utils.h"

namespace {

class BytesMetrics : public CanvasMetricsSource {
  public:
    std::optional<CanvasMetrics> metrics;
    std::optional<CanvasMetrics> read() const override { return metrics; }
};

struct Reader {
    const uint8_t* data;
    size_t size;
    double next_double() {
        double v = 0;
        if (size >= sizeof v) {
            std::memcpy(&v, data, sizeof v);
            data += sizeof v;
            size -= sizeof v;
        }
        return v;
    }
    uint8_t next_byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::optional<double> maybe() {
        const double v = next_double();
        return next_byte() % 4 == 0 ? std::nullopt : std::optional<double>(v);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    BytesMetrics page;
    if (in.next_byte() % 3 != 0) {
        CanvasMetrics m;
        m.left = in.maybe();
        m.top = in.maybe();
        m.width = in.maybe();
        m.height = in.maybe();
        m.clientX = in.maybe();
        m.clientY = in.maybe();
        m.viewportWidth = in.maybe();
        m.viewportHeight = in.maybe();
        page.metrics = m;
    }
    SDL_Surface surface{};
    surface.w = 1 + in.next_byte() * 8;
    surface.h = 1 + in.next_byte() * 5;
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.x = static_cast<float>(in.next_double());
    event.tfinger.y = static_cast<float>(in.next_double());
    const bool web = in.next_byte() % 2 == 0;
    const auto pos = get_touch_pos(event, &surface, web ? &page : nullptr);
    if (pos && (pos->x < 0 || pos->x > surface.w || pos->y < 0 || pos->y > surface.h)) std::abort();
    return 0;
}
