#pragma once

#include "render/surface_buffer.h"

// The drawing half of one frame: the fill, the map, the text box's per-frame operation, the
// heads-up display and the presentation. Only the part of the draw surface that Present shows
// is filled and drawn: the rest of a screen-sized back buffer is never seen. When a renderer
// call meets lost surfaces (it restores them), the rest of the frame is dropped. `buffer` and
// `scratch` are the frame loop's working storage. True when the frame was presented whole.
bool RenderFrame(SurfaceBuffer& buffer, char (&scratch)[256]);
