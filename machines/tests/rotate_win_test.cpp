// rotate_win: the sine window's display memory turned as 336-pixel rings per plane row, checked against a per-pixel model.

#include "machines/rotate_win.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace machines {
namespace {

using pc::gfx::VideoCard;

constexpr int kRows = kRotateLastRow - kRotateFirstRow + 1;

// The window as bits: plane, row, column inside the window.
struct Model {
  std::array<std::array<std::array<std::uint8_t, kRotateWidth>, kRows>, 4> bit{};

  static Model of(const VideoCard& card) {
    Model m;
    for (int p = 0; p < 4; ++p)
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kRotateWidth; ++c) m.bit[p][r][c] = bit_of(card, p, kRotateFirstRow + r, kRotateFirstColumn + c);
    return m;
  }

  static int bit_of(const VideoCard& card, int plane, int y, int x) {
    return (card.plane_byte(plane, std::uint32_t(y * 80 + x / 8)) >> (7 - x % 8)) & 1;
  }

  // One turn: every pixel to its neighbour round the ring, then the two marker pixels
  // inverted in every plane.
  void turn(int direction) {
    const bool left = direction == BACKWARD;
    for (auto& plane : bit)
      for (auto& row : plane) {
        auto old = row;
        for (int c = 0; c < kRotateWidth; ++c)
          row[c] = left ? old[(c + 1) % kRotateWidth] : old[(c + kRotateWidth - 1) % kRotateWidth];
        const int m = kMarkerColumn - kRotateFirstColumn;
        row[m] ^= 1;
        row[left ? m - 1 : m + 1] ^= 1;
      }
  }

  bool operator==(const Model&) const = default;
};

// The whole of the four planes, for what must stay untouched.
using Planes = std::vector<std::uint8_t>;
Planes planes_of(const VideoCard& card) {
  Planes out;
  for (int p = 0; p < 4; ++p)
    for (std::uint32_t o = 0; o < VideoCard::plane_size; ++o) out.push_back(card.plane_byte(p, o));
  return out;
}

bool inside(std::uint32_t offset) {
  const std::uint32_t y = offset / 80, b = offset % 80;
  return y >= kRotateFirstRow && y <= kRotateLastRow && b >= kRotateFirstByte && b <= kRotateLastByte;
}

// The bytes of the planes outside the window that differ from `before`.
int changed_outside(const VideoCard& card, const Planes& before) {
  int n = 0;
  for (int p = 0; p < 4; ++p)
    for (std::uint32_t o = 0; o < VideoCard::plane_size; ++o)
      if (!inside(o) && card.plane_byte(p, o) != before[p * VideoCard::plane_size + o]) ++n;
  return n;
}

class RotateWin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(card.set_mode(pc::gfx::VideoMode::ega_640x350)); }

  // Every byte of the four planes (page 0, page 1 and beyond) random, written through
  // the map mask as a program would.
  void random_fill(unsigned seed) {
    std::mt19937 rng(seed);
    for (int p = 0; p < 4; ++p) {
      card.out_port(0x3C4, 2);
      card.out_port(0x3C5, std::uint8_t(1 << p));
      for (std::uint32_t o = 0; o < VideoCard::plane_size; ++o) card.write_byte(std::uint16_t(o), std::uint8_t(rng()));
    }
    card.out_port(0x3C5, 0x0F);
  }

  // The trace of a scrolling sine window: an axis, three sine-like traces in colours
  // that share planes, a frame round the window, and the XOR marker line in colour 15.
  static int trace_y(int k, int x) {
    return 299 + int(std::lround(40 * std::sin(2 * std::numbers::pi * (x - kRotateFirstColumn) / kRotateWidth + k * 2.0943951)));
  }
  void draw_trace() {
    for (int x = kRotateFirstColumn; x <= kRotateLastColumn; ++x) card.write_pixel(x, 299, 8);
    const int colours[] = {9, 10, 12};
    for (int k = 0; k < 3; ++k)
      for (int x = kRotateFirstColumn; x <= kRotateLastColumn; ++x) card.write_pixel(x, trace_y(k, x), colours[k], pc::gfx::Op::inclusive_or);
    for (int x = kRotateFirstColumn - 1; x <= kRotateLastColumn + 1; ++x) {
      card.write_pixel(x, kRotateFirstRow - 1, 7);
      card.write_pixel(x, kRotateLastRow + 1, 7);
    }
    for (int y = kRotateFirstRow - 1; y <= kRotateLastRow + 1; ++y) {
      card.write_pixel(kRotateFirstColumn - 1, y, 7);
      card.write_pixel(kRotateLastColumn + 1, y, 7);
    }
    draw_marker();
  }
  void draw_marker() {
    for (int y = kRotateFirstRow; y <= kRotateLastRow; ++y) card.write_pixel(kMarkerColumn, y, 15, pc::gfx::Op::exclusive_or);
  }

  VideoCard card{pc::Adapter::Ega};
};

TEST_F(RotateWin, MatchesTheRingModelOnRandomMemory) {
  random_fill(29);
  const Planes before = planes_of(card);
  Model model = Model::of(card);
  std::mt19937 rng(7);
  // Left, and the "any other value" forms of right.
  const int directions[] = {BACKWARD, FORWARD, 2, -1, 255};
  for (int turn = 0; turn < 60; ++turn) {
    const int d = directions[rng() % 5];
    card.out_port(0x3C4, 2);
    card.out_port(0x3C5, std::uint8_t(rng() % 16));
    rotate_win(card, d);
    model.turn(d);
    ASSERT_TRUE(Model::of(card) == model) << "turn " << turn << " direction " << d;
    EXPECT_EQ(card.map_mask(), 0x0F);
  }
  EXPECT_EQ(changed_outside(card, before), 0);
}

TEST_F(RotateWin, MatchesTheRingModelOnATrace) {
  draw_trace();
  const Planes before = planes_of(card);
  Model model = Model::of(card);
  for (int d : {FORWARD, FORWARD, BACKWARD, FORWARD}) {
    rotate_win(card, d);
    model.turn(d);
    ASSERT_TRUE(Model::of(card) == model) << "direction " << d;
  }
  EXPECT_EQ(changed_outside(card, before), 0);
  // The frame just outside the window is still there on all four sides.
  for (int x : {kRotateFirstColumn - 1, kRotateLastColumn + 1}) EXPECT_EQ(card.pixel(x, 300), 7) << x;
  for (int y : {kRotateFirstRow - 1, kRotateLastRow + 1}) EXPECT_EQ(card.pixel(200, y), 7) << y;
}

// The trace moves one column a turn round the ring while the marker stays at 295.
TEST_F(RotateWin, TraceScrollsUnderAFixedMarker) {
  draw_trace();
  std::vector<std::array<int, kRotateWidth>> trace(kRows);  // the picture without the marker
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kRotateWidth; ++c) {
      const int x = kRotateFirstColumn + c, y = kRotateFirstRow + r;
      trace[r][c] = card.pixel(x, y) ^ (x == kMarkerColumn ? 15 : 0);
    }
  for (int d : {FORWARD, BACKWARD}) {
    for (int k = 1; k <= 5; ++k) {
      rotate_win(card, d);
      const int shift = d == BACKWARD ? 5 - k : k;  // the right turns come first
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kRotateWidth; ++c) {
          const int x = kRotateFirstColumn + c, y = kRotateFirstRow + r;
          const int from = ((c - shift) % kRotateWidth + kRotateWidth) % kRotateWidth;
          ASSERT_EQ(card.pixel(x, y), trace[r][from] ^ (x == kMarkerColumn ? 15 : 0))
              << "direction " << d << " turn " << k << " at (" << x << ", " << y << ")";
        }
    }
  }
}

// A single pixel in an empty window: where it goes, across bytes, words and the ring's
// ends; besides it only the two marker pixels are inverted.
TEST_F(RotateWin, SinglePixelMovesAndEndsWrap) {
  struct Case {
    int from, direction, to;
  };
  const Case cases[] = {
      {128, BACKWARD, 463},  // leftmost pixel fills the right end
      {463, FORWARD, 128},   // rightmost pixel fills the left end
      {135, FORWARD, 136},   // byte 16 bit 0 into byte 17 bit 7, inside one word
      {136, BACKWARD, 135},
      {143, FORWARD, 144},   // from one word into the next
      {144, BACKWARD, 143},
      {300, FORWARD, 301},
      {200, BACKWARD, 199},
  };
  const int colour = 0b1010;
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.from << " direction " << t.direction);
    card.clear_page();
    const int y = kRotateFirstRow + 40;
    card.write_pixel(t.from, y, colour);
    rotate_win(card, t.direction);
    const int m1 = t.direction == BACKWARD ? kMarkerColumn - 1 : kMarkerColumn;
    for (int yy = kRotateFirstRow - 1; yy <= kRotateLastRow + 1; ++yy)
      for (int x = kRotateFirstColumn - 1; x <= kRotateLastColumn + 1; ++x) {
        int expected = x == t.to && yy == y ? colour : 0;
        if (yy >= kRotateFirstRow && yy <= kRotateLastRow && (x == m1 || x == m1 + 1)) expected ^= 15;
        ASSERT_EQ(card.pixel(x, yy), expected) << "(" << x << ", " << yy << ")";
      }
  }
}

// A full ring of turns either way gives back the picture, marker included, and so does
// a left turn after a right one.
TEST_F(RotateWin, FullRingAndLeftRightAreTheIdentity) {
  for (bool trace : {true, false}) {
    SCOPED_TRACE(trace ? "trace with marker" : "random memory");
    card.clear_page();
    if (trace) {
      draw_trace();
    } else {
      random_fill(336);
    }
    const Planes original = planes_of(card);
    for (int d : {BACKWARD, FORWARD}) {
      for (int k = 0; k < kRotateWidth; ++k) {
        rotate_win(card, d);
        if (k == 0) {
          EXPECT_NE(planes_of(card), original);
        }
      }
      EXPECT_EQ(planes_of(card), original) << "336 turns of direction " << d;
    }
    rotate_win(card, FORWARD);
    rotate_win(card, BACKWARD);
    EXPECT_EQ(planes_of(card), original) << "right then left";
    rotate_win(card, BACKWARD);
    rotate_win(card, FORWARD);
    EXPECT_EQ(planes_of(card), original) << "left then right";
  }
}

// Words that stay zero are not written back; the marker's word always is.  Every byte
// the card writes counts one change.
TEST_F(RotateWin, ZeroWordsAreNotWritten) {
  const std::uint64_t marker_words = std::uint64_t(kRows) * 4 * 2;
  auto writes = [&](int direction) {
    const std::uint64_t before = card.changes();
    rotate_win(card, direction);
    return card.changes() - before;
  };
  EXPECT_EQ(writes(FORWARD), marker_words);
  EXPECT_EQ(writes(BACKWARD), marker_words);  // the window is empty again
  // One pixel in plane 2 at the right end: its word is written, and on a right turn so
  // is the first word, which takes it in; on a left turn its left neighbour takes in
  // only a zero and stays unwritten.
  card.write_pixel(kRotateLastColumn, 300, 4);
  EXPECT_EQ(writes(BACKWARD), marker_words + 2);
  card.clear_page();
  card.write_pixel(kRotateLastColumn, 300, 4);
  EXPECT_EQ(writes(FORWARD), marker_words + 4);
}

}  // namespace
}  // namespace machines
