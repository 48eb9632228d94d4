#include "platform/pc/gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pc::gfx {

void raster_line(VideoCard& card, const ClipRect& clip, int x1, int y1, int x2, int y2,
                 int colour, Op op, std::uint16_t style) {
  if (y1 == y2 && style == 0xFFFF) {
    // A solid horizontal line is one run of bytes.
    if (y1 < clip.top || y1 > clip.bottom) return;
    const int left = std::max(std::min(x1, x2), clip.left);
    const int right = std::min(std::max(x1, x2), clip.right);
    if (left <= right) card.fill_span(left, right, y1, colour, op);
    return;
  }
  const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
  const long long adx = std::llabs(dx), ady = std::llabs(dy);
  const bool x_major = adx >= ady;
  const long long n = x_major ? adx : ady;      // steps; n + 1 pixels
  const long long major_step = x_major ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
  const long long minor_step = x_major ? (dy < 0 ? -1 : 1) : (dx < 0 ? -1 : 1);
  const long long minor_len = x_major ? ady : adx;
  const long long a0 = x_major ? x1 : y1;
  const long long minor0 = x_major ? y1 : x1;
  const long long lo_major = x_major ? clip.left : clip.top;
  const long long hi_major = x_major ? clip.right : clip.bottom;
  const long long lo_minor = x_major ? clip.top : clip.left;
  const long long hi_minor = x_major ? clip.bottom : clip.right;

  // The steps whose major coordinate lies inside the clip rectangle ...
  long long first = 0, last = n;
  if (major_step > 0) {
    first = std::max(first, lo_major - a0);
    last = std::min(last, hi_major - a0);
  } else {
    first = std::max(first, a0 - hi_major);
    last = std::min(last, a0 - lo_major);
  }
  // ... and, roughly, whose minor one does (the exact test is made per pixel).
  if (minor_len > 0 && n > 0) {
    const double per_step = static_cast<double>(minor_len) / static_cast<double>(n);
    double t1, t2;
    if (minor_step > 0) {
      t1 = (lo_minor - minor0) / per_step;
      t2 = (hi_minor - minor0) / per_step;
    } else {
      t1 = (minor0 - hi_minor) / per_step;
      t2 = (minor0 - lo_minor) / per_step;
    }
    first = std::max(first, static_cast<long long>(std::floor(t1)) - 2);
    last = std::min(last, static_cast<long long>(std::ceil(t2)) + 2);
  } else if (minor0 < lo_minor || minor0 > hi_minor) {
    return;
  }
  // The pixels are those of the line walked from its end with the smaller major
  // coordinate, so a line and its reverse cover the same pixels (an XOR line can be
  // erased from either end); the style still counts from the first end given.
  const long long minor_end = x_major ? y2 : x2;
  for (long long i = first; i <= last; ++i) {
    if (!((style >> (15 - (i & 15))) & 1)) continue;
    long long minor = minor0;
    if (n > 0 && major_step > 0) {
      minor = minor0 + minor_step * ((2 * i * minor_len + n) / (2 * n));
    } else if (n > 0) {
      minor = minor_end - minor_step * ((2 * (n - i) * minor_len + n) / (2 * n));
    }
    const long long major = a0 + major_step * i;
    const int px = static_cast<int>(x_major ? major : minor);
    const int py = static_cast<int>(x_major ? minor : major);
    if (px < clip.left || px > clip.right || py < clip.top || py > clip.bottom) continue;
    card.write_pixel(px, py, colour, op);
  }
}

}  // namespace pc::gfx
