/* Browser only: the built-in face's file, as the page loaded it. Written in
   C for the reason web_frame_yield.c is: the wait suspends the program, which
   only works through plain calls. */
#include <emscripten.h>
#include <stdlib.h>

#include "builtin_font.h"

static unsigned char* font_data = NULL;
static size_t font_size = 0;

/* The page's promise of the file's bytes; their count, or -1. */
/* clang-format off */
EM_ASYNC_JS(int, tamsel_await_page_font, (void), {
    try {
        var bytes = new Uint8Array(await window.__keltoPage.fontFile());
        Module['tamselFontFile'] = bytes;
        return bytes.length;
    } catch (e) {
        return -1;
    }
})

EM_JS(void, tamsel_take_page_font, (unsigned char* to), {
    HEAPU8.set(Module['tamselFontFile'], to);
    Module['tamselFontFile'] = null;
})
/* clang-format on */

int tamsel_receive_builtin_font(void) {
    if (font_data != NULL) return 1;
    const int size = tamsel_await_page_font();
    if (size <= 0) return 0;
    font_data = malloc((size_t)size);
    if (font_data == NULL) return 0;
    tamsel_take_page_font(font_data);
    font_size = (size_t)size;
    return 1;
}

const unsigned char* tamsel_builtin_font_data(void) {
    return font_data;
}

size_t tamsel_builtin_font_size(void) {
    return font_size;
}
