/* Browser only: the frame loop's yield to the page. Written in C so that the
   C++ side can declare it as not throwing (web_frame_yield.h): the loop may
   only suspend through plain calls, and a call that could throw would go
   through an exception wrapper, which the suspension does not cross. */
#include "web_frame_yield.h"

#include <emscripten.h>

#include "frame_pacer.h"

/* Resolves on the next animation frame with its time stamp: the page's own
   code runs between frames. */
/* clang-format off */
EM_ASYNC_JS(double, tamsel_wait_for_animation_frame, (void), {
    return await new Promise(function(resolve) {
        requestAnimationFrame(function(stamp) { resolve(stamp); });
    });
})
/* clang-format on */

/* Resolves at `target` on the page's clock (the animation frames' clock),
   through a timer: an idle page that asks for no animation frames lets the
   browser skip its rendering work altogether. */
/* clang-format off */
EM_ASYNC_JS(double, tamsel_wait_until, (double target), {
    return await new Promise(function(resolve) {
        setTimeout(function() { resolve(performance.now()); },
                   Math.max(0, target - performance.now()));
    });
})
/* clang-format on */

/* Resolves when something happens that can change what the game shows: an
   input anywhere in the page, a page action (the page sends "kelto-wake"), a
   resize, a turn of the device, the page shown or hidden; at the latest after
   `longest_ms`, a safety net for a cause not listed here. It resolves after
   the event's other listeners have run, SDL's among them, so the frame that
   follows finds the event in SDL's queue. */
/* clang-format off */
EM_ASYNC_JS(double, tamsel_wait_for_event, (double longest_ms), {
    return await new Promise(function(resolve) {
        var names = ['keydown', 'keyup', 'pointerdown', 'pointerup', 'pointermove',
                     'pointercancel', 'mousedown', 'mouseup', 'mousemove', 'wheel',
                     'touchstart', 'touchmove', 'touchend', 'touchcancel', 'resize',
                     'orientationchange', 'focus', 'blur', 'visibilitychange', 'pageshow',
                     'kelto-wake'];
        var timer = 0;
        function wake() {
            clearTimeout(timer);
            names.forEach(function(name) { window.removeEventListener(name, wake, true); });
            setTimeout(function() { resolve(performance.now()); }, 0);
        }
        names.forEach(function(name) { window.addEventListener(name, wake, true); });
        timer = setTimeout(wake, longest_ms);
    });
})
/* clang-format on */

/* clang-format off */
EM_ASYNC_JS(void, tamsel_wait_for_next_task, (void), {
    await new Promise(function(resolve) { setTimeout(resolve, 0); });
})
/* clang-format on */

void tamsel_let_page_run(void) {
    tamsel_wait_for_next_task();
}

/* The longest sleep without an event. */
static const double LONGEST_SLEEP_MS = 1000.0;

void tamsel_yield_to_browser(int how) {
    static TamselFramePacer pacer;
    static int ready = 0;
    if (!ready) {
        tamsel_frame_pacer_init(&pacer, 60.0);
        ready = 1;
        /* The first frame has run already; the pacer starts with this one. */
        tamsel_frame_pacer_due(&pacer, tamsel_wait_for_animation_frame());
        return;
    }
    if (how == TAMSEL_NEXT_EVENT &&
        tamsel_frame_pacer_due(&pacer, tamsel_wait_for_event(LONGEST_SLEEP_MS))) {
        return;
    }
    if (how != TAMSEL_NEXT_ANIMATION_FRAME) {
        while (!tamsel_frame_pacer_due(&pacer, tamsel_wait_until(pacer.next_ms))) {
        }
        return;
    }
    while (!tamsel_frame_pacer_due(&pacer, tamsel_wait_for_animation_frame())) {
    }
}
