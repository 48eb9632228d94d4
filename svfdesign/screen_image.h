// The designer's stored text screens: the packed image record (position, size, an
// optional colour table, then a character plane and an attribute plane, each a
// run-length coded block), its decoder and encoder, the readable source form the
// images are kept in, and the painter that writes an image into text memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc { class Machine; }

namespace svfdesign {

// Block codings.  0: every byte a value.  1: a byte below 80h is a value, 80h or more
// is a run of (byte AND 7Fh) repeated by the next byte.  2: an escape word first; the
// escape (one byte when the word's high byte is 0, else the word's two bytes) followed
// by a count and a value is a run.
enum BlockMode : uint8_t { kStored = 0, kHighBitRuns = 1, kEscapeRuns = 2 };

struct ScreenImage {
  int row = 1, col = 1;  // the image's own position, 1-based
  int width = 0, height = 0;
  std::vector<uint8_t> colourTable;  // empty, or 20 bytes
  std::vector<uint8_t> chars, attrs;  // width x height each
};

// Decodes one block starting at `pos` (moved past it).  Nothing when the block's
// header or its length runs past the record or a run ends inside the length.
std::optional<std::vector<uint8_t>> DecodeBlock(std::string_view record, std::size_t& pos);
// The whole record; nothing when it is damaged or a plane does not hold exactly
// width x height values.  Colour-table attributes 1 to 20 are mapped through it.
std::optional<ScreenImage> DecodeImage(std::string_view record);

// Encodes one plane in `mode`; for mode 2 `escape` is the escape word (high byte 0 for
// the one-byte escape).  Mode 1 cannot hold values of 80h or more: nothing then.
std::optional<std::string> EncodeBlock(const std::vector<uint8_t>& values, BlockMode mode, uint16_t escape = 0);
// The record of an image: characters in `charMode` (mode 2 with escape byte 0), the
// attributes in mode 1 when they allow it, else mode 2.
std::optional<std::string> EncodeImage(const ScreenImage& img, BlockMode charMode);

// The readable source: "=== NAME WxH at ROW,COL [chars=mode1]", height lines of
// "|...|" glyphs (UTF-8 of code page 437), "--- a=4F b=3E ..." and height lines of
// legend letters.  Throws std::runtime_error naming the line on a fault.
struct SourceImage {
  std::string name;
  ScreenImage image;
  BlockMode charMode = kEscapeRuns;
};
std::vector<SourceImage> ParseScreenSource(std::string_view text);

// One code page 437 byte for a UTF-8 glyph; -1 for a glyph outside the code page.
int Cp437FromUtf8(std::string_view glyph);

// The stored record of a named image (empty when no such image).
std::string_view StoredScreen(std::string_view name);
std::vector<std::string_view> StoredScreenNames();

// SHOWSCREEN: draws the record at row, column (0 for either: the image's own), clipped
// to the screen; a damaged record draws nothing.  The painter finds the text segment,
// the columns and whether to wait for the retrace at its first call and keeps them.
class ScreenPainter {
 public:
  explicit ScreenPainter(pc::Machine& m) : m_(m) {}
  void Show(std::string_view record, int row, int col);
  void Show(std::string_view record) { Show(record, 0, 0); }
  uint16_t segment() const { return segment_; }
  uint16_t retracePort() const { return retracePort_; }

 private:
  void Probe();
  pc::Machine& m_;
  bool probed_ = false;
  uint16_t segment_ = 0xB800;
  int columns_ = 80;
  uint16_t retracePort_ = 0;
};

}  // namespace svfdesign
