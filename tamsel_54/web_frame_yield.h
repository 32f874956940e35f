/* Browser only: suspends the program until the page's next animation frame. */
#pragma once

#ifdef __cplusplus
extern "C" void tamsel_yield_to_browser(void) noexcept;
#else
void tamsel_yield_to_browser(void);
#endif
