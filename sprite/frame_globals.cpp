/*
 * Gives the shared tick count and colour depth their starting values.
 */
#include "sprite/frame_globals.h"

uint32_t g_frameTime = 0;
uint8_t g_bitsPerPixel = 32;
