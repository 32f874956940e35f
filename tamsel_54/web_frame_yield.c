/* Browser only: the frame loop's yield to the page. Written in C so that the
   C++ side can declare it as not throwing (web_frame_yield.h): the loop may
   only suspend through plain calls, and a call that could throw would go
   through an exception wrapper, which the suspension does not cross. */
#include "web_frame_yield.h"

#include <emscripten.h>

/* Resolves on the next animation frame: the loop then runs at the display's
   rate and the page's own code runs between frames. */
/* clang-format off */
EM_ASYNC_JS(void, tamsel_wait_for_animation_frame, (void), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
})
/* clang-format on */

void tamsel_yield_to_browser(void) {
    tamsel_wait_for_animation_frame();
}
