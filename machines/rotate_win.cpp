#include "machines/rotate_win.h"

#include <cstdint>

namespace machines {

namespace {

constexpr int kWords = (kRotateLastByte - kRotateFirstByte + 1) / 2;  // 21
// The word holding the marker, and the marker's bit in it: bit 15 is the word's
// leftmost pixel on the screen.
constexpr int kMarkerWord = (kMarkerColumn - kRotateFirstColumn) / 16;
constexpr int kMarkerBit = 15 - (kMarkerColumn - kRotateFirstColumn) % 16;
static_assert(kMarkerBit >= 1 && kMarkerBit <= 14, "both inverted pixels share the marker's word");
constexpr std::uint16_t kLeftFix = std::uint16_t(3u << kMarkerBit);         // 294, 295
constexpr std::uint16_t kRightFix = std::uint16_t(3u << (kMarkerBit - 1));  // 295, 296

void SETPLANE(pc::gfx::VideoCard& card, int plane) {
  card.out_port(0x3C4, 2);
  card.out_port(0x3C5, std::uint8_t(1u << plane));
  card.out_port(0x3CE, 4);
  card.out_port(0x3CF, std::uint8_t(plane));
}

// A word in screen order: its first byte's bits 7..0 are the word's bits 15..8, so a
// shift of the word moves pixels across the byte boundary as they lie on the screen
// (the card's own words have the first byte low).
std::uint16_t read_pixels(const pc::gfx::VideoCard& card, std::uint16_t offset) {
  const std::uint16_t w = card.read_word(offset);
  return std::uint16_t((w << 8) | (w >> 8));
}

void write_pixels(pc::gfx::VideoCard& card, std::uint16_t offset, std::uint16_t pixels) {
  card.write_word(offset, std::uint16_t((pixels << 8) | (pixels >> 8)));
}

std::uint16_t word_offset(std::uint16_t row, int i) {
  return std::uint16_t(row + kRotateFirstByte + 2 * i);
}

// One shifted word back to memory: skipped when it was zero and took in a zero pixel
// (it stays zero), except the marker's word, which always gets its two pixels inverted.
void put_word(pc::gfx::VideoCard& card, std::uint16_t row, int i, std::uint16_t old_pixels,
              std::uint16_t new_pixels, unsigned in, std::uint16_t marker_fix) {
  if (i == kMarkerWord) {
    new_pixels ^= marker_fix;
  } else if (old_pixels == 0 && in == 0) {
    return;
  }
  write_pixels(card, word_offset(row, i), new_pixels);
}

// Each word takes in the leftmost pixel of the word to its right as it was before the
// turn (read ahead, before that word is written); the last takes the row's first pixel.
void SHIFTLEFT(pc::gfx::VideoCard& card, std::uint16_t row) {
  std::uint16_t cur = read_pixels(card, word_offset(row, 0));
  const unsigned first_pixel = cur >> 15;
  for (int i = 0; i < kWords; ++i) {
    const std::uint16_t next = i + 1 < kWords ? read_pixels(card, word_offset(row, i + 1)) : 0;
    const unsigned in = i + 1 < kWords ? next >> 15 : first_pixel;
    put_word(card, row, i, cur, std::uint16_t((cur << 1) | in), in, kLeftFix);
    cur = next;
  }
}

// The mirror: from the right end, each word takes in the rightmost pixel of the word to
// its left; the first takes the row's last pixel.
void SHIFTRIGHT(pc::gfx::VideoCard& card, std::uint16_t row) {
  std::uint16_t cur = read_pixels(card, word_offset(row, kWords - 1));
  const unsigned last_pixel = cur & 1u;
  for (int i = kWords - 1; i >= 0; --i) {
    const std::uint16_t prev = i > 0 ? read_pixels(card, word_offset(row, i - 1)) : 0;
    const unsigned in = i > 0 ? prev & 1u : last_pixel;
    put_word(card, row, i, cur, std::uint16_t((cur >> 1) | (in << 15)), in, kRightFix);
    cur = prev;
  }
}

}  // namespace

void rotate_win(pc::gfx::VideoCard& card, int direction) {
  for (int y = kRotateFirstRow; y <= kRotateLastRow; ++y) {
    const auto row = std::uint16_t(y * kRotateBytesPerRow);
    for (int plane = 0; plane < 4; ++plane) {
      SETPLANE(card, plane);
      if (direction == BACKWARD) {
        SHIFTLEFT(card, row);
      } else {
        SHIFTRIGHT(card, row);
      }
    }
  }
  card.out_port(0x3C4, 2);
  card.out_port(0x3C5, 0x0F);
}

}  // namespace machines
