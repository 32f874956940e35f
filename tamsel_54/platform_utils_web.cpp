// Browser only: the page's canvas metrics, which the pointer positions read.
// Data always travels as arguments and results, never as JavaScript source,
// and every call is guarded so that a missing or throwing page object is no
// error.
#include <emscripten.h>

#include <cmath>
#include <cstdlib>

#include "platform_pointer.h"

// ---- __keltoCanvasMetrics -----------------------------------------------------

// Fills values[0..7] (left, top, width, height, clientX, clientY,
// viewportWidth, viewportHeight) and gives a bit mask of the members that are
// numbers; -1 when the object is missing or cannot be read.
// clang-format off
EM_JS(int, kelto_read_canvas_metrics, (double* values), {
    try {
        var m = window.__keltoCanvasMetrics;
        if (m === undefined || m === null) return -1;
        var names = ['left', 'top', 'width', 'height', 'clientX', 'clientY', 'viewportWidth',
                     'viewportHeight'];
        var mask = 0;
        for (var i = 0; i < names.length; i++) {
            var v = m[names[i]];
            if (typeof v === 'number') {
                HEAPF64[(values >> 3) + i] = v;
                mask |= 1 << i;
            }
        }
        return mask;
    } catch (e) {
        return -1;
    }
});
// clang-format on

namespace {

class BrowserCanvasMetrics final : public CanvasMetricsSource {
  public:
    std::optional<CanvasMetrics> read() const override {
        double values[8] = {};
        const int mask = kelto_read_canvas_metrics(values);
        if (mask < 0) return std::nullopt;
        const auto member = [&](int i) -> std::optional<double> {
            if ((mask & (1 << i)) == 0) return std::nullopt;
            return values[i];
        };
        CanvasMetrics m;
        m.left = member(0);
        m.top = member(1);
        m.width = member(2);
        m.height = member(3);
        m.clientX = member(4);
        m.clientY = member(5);
        m.viewportWidth = member(6);
        m.viewportHeight = member(7);
        return m;
    }
};

}  // namespace

const CanvasMetricsSource* platform_canvas_metrics() {
    static const BrowserCanvasMetrics metrics;
    return &metrics;
}
