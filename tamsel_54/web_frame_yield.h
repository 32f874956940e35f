/* Browser only: suspends the program until its next frame is due, at most
   60 a second. After a frame that changed the picture it waits for the
   page's next animation frame; after an unchanged one (`idle`), for a timer,
   so that an idle page costs the browser little. */
#pragma once

#ifdef __cplusplus
extern "C" void tamsel_yield_to_browser(int idle) noexcept;
#else
void tamsel_yield_to_browser(int idle);
#endif
