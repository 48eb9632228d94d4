// The 74 element pictures, drawn as vector drawings with the context's current pen
// (the painters select a black 1-pixel pen; the placing ghost an inverting one).
#pragma once

#include "platform/win/paint_context.h"

namespace schematic {

// Draws the picture of `kind` and `variant` with its top-left corner at the logical
// point (x, y).  Each terminal is marked with a 3 x 3 square.  Nothing for an invalid
// kind or variant.
void draw_picture(paint::PaintContext& dc, int kind, int variant, int x, int y);

}  // namespace schematic
