// Scrolling of the sine window: its inside turned by one pixel column directly in the
// EGA card's display memory, so the trace moves under a fixed XOR marker without being
// drawn again.
#pragma once

#include "platform/pc/gfx/video_card.h"

namespace machines {

// The window's fixed place on page 0 of EGA 640 x 350 (80 bytes a row): the inside of
// the default sine strip.  Each plane row of it is a ring of 336 pixels.
inline constexpr int kRotateFirstRow = 251;
inline constexpr int kRotateLastRow = 347;
inline constexpr int kRotateFirstByte = 16;
inline constexpr int kRotateLastByte = 57;
inline constexpr int kRotateBytesPerRow = 80;
inline constexpr int kRotateFirstColumn = kRotateFirstByte * 8;     // 128
inline constexpr int kRotateLastColumn = kRotateLastByte * 8 + 7;   // 463
inline constexpr int kRotateWidth = kRotateLastColumn - kRotateFirstColumn + 1;  // 336
// The XOR marker line the trace scrolls under (drawn in colour 15, every plane).
inline constexpr int kMarkerColumn = 295;

// The directions: BACKWARD turns the window left; any other value turns it right.
inline constexpr int BACKWARD = 1;
inline constexpr int FORWARD = 0;

// Turns the window by one pixel, plane by plane through the map mask and read map
// select, and inverts the two pixels of every plane row that bring the marker back to
// kMarkerColumn (295 and 296 after a right turn, 294 and 295 after a left one).  Words
// that stay zero are not written.  The map mask is 0Fh afterwards.  The card is meant
// to be in EGA 640 x 350; the offsets are fixed.
void rotate_win(pc::gfx::VideoCard& card, int direction);

}  // namespace machines
