/* The built-in face's file. The desktop programs carry it compiled in; the
   browser build gets it from its page, which loads the same file for its own
   text, so that a first visit downloads it once. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" const unsigned char* tamsel_builtin_font_data() noexcept;
extern "C" size_t tamsel_builtin_font_size() noexcept;
/* Browser only: waits for the page's copy of the file and keeps it; 0 when
   the page could not load it. Called before the game is made. */
extern "C" int tamsel_receive_builtin_font() noexcept;
#else
const unsigned char* tamsel_builtin_font_data(void);
size_t tamsel_builtin_font_size(void);
int tamsel_receive_builtin_font(void);
#endif
