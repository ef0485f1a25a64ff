// The page's side of the browser host, implemented in JavaScript (web_page.js) and linked
// in as imports. The three waits suspend the program (ASYNCIFY) and give the browser its turn.
#pragma once

#include <cstdint>

extern "C" {

// Makes the canvas, the hidden text field and the listeners that feed the web_host_* calls.
void web_page_attach();
// Desktop size in CSS pixels.
int32_t web_page_screen_width();
int32_t web_page_screen_height();
void web_page_show_window(const char* titleUtf8, int32_t width, int32_t height);
// Milliseconds of the page's monotonic clock, counted from the epoch.
double web_page_now();
// Suspends the program until the next animation frame.
void web_page_wait_frame();
// Suspends the program until the page's next input.
void web_page_wait_input();
// Puts `width` x `height` RGBA pixels into the canvas.
void web_page_present(const uint8_t* rgba, int32_t width, int32_t height);
// An overlay over the picture, until the user dismisses it.
void web_page_message_box(const char* captionUtf8, const char* textUtf8);
// The text field's place in picture pixels, so the candidate window opens at the text line.
void web_page_set_text_rect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Copies the input method's short name (UTF-8, empty for none) into `out`.
void web_page_ime_name(char* out, int32_t size);
// The user's language as a locale name ("ko_KR"): ?lang= in the page's address, else the
// browser's.
void web_page_locale(char* out, int32_t size);
void web_page_ended(int32_t exitCode);

}  // extern "C"
