/* Browser only: suspends the program until its next frame is due, at most
   60 a second. After a frame that changed the picture it waits for the
   page's next animation frame; after an unchanged one, for a timer at the
   next frame's time, so that an idle page costs the browser little; and when
   nothing runs that counts frames, for the next thing that can change what
   the game shows (an input, a page action, a resize), so that an idle page
   costs it almost nothing. */
#pragma once

enum { TAMSEL_NEXT_ANIMATION_FRAME = 0, TAMSEL_NEXT_FRAME_TIME = 1, TAMSEL_NEXT_EVENT = 2 };

#ifdef __cplusplus
extern "C" void tamsel_yield_to_browser(int how) noexcept;
#else
void tamsel_yield_to_browser(int how);
#endif

/* Lets the page run its queued work (input, painting) and comes back at
   once: a long start is cut into pieces, so that the page keeps answering
   on a slow phone. */
#ifdef __cplusplus
extern "C" void tamsel_let_page_run() noexcept;
#else
void tamsel_let_page_run(void);
#endif
