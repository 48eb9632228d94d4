/*
 * Converts text-mode screen images between a packed record, separate character and attribute
 * planes, and a readable text source, and paints records into video memory. A record is a
 * five-byte header, an optional 20-byte colour table, then a character block and an attribute
 * block, each with its own mode and length. Decoding and encoding report bad data with nullopt,
 * while the text parser throws. Painting decodes the record on each call but probes the display
 * only when that has not been done yet.
 */
#include "svfdesign/screen_image.h"

#include <array>
#include <stdexcept>

#include "platform/pc/machine.h"
#include "platform/pc/text_screen.h"

namespace svfdesign {

namespace {

// The unsigned cast matters where char is signed: 80h would otherwise turn negative and break the
// comparisons and shifts below.
uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

// A plane may never grow past the largest screen an image can cover.
constexpr std::size_t kMaxPlane = 255 * 255;

// On refusal the plane is left as it was; a count of zero succeeds and adds nothing.
bool Append(std::vector<uint8_t>& out, uint8_t value, unsigned count) {
  if (out.size() + count > kMaxPlane) return false;
  out.insert(out.end(), count, value);
  return true;
}

}  // namespace

// Advances pos past the block only on success, which lets DecodeImage call it twice in a row, for
// characters and then attributes.
std::optional<std::vector<uint8_t>> DecodeBlock(std::string_view rec, std::size_t& pos) {
  if (pos + 3 > rec.size()) return std::nullopt;
  const uint8_t mode = Byte(rec, pos);
  // Length is stored low byte first: 2Ch 01h means 300 bytes of body, not counting the three
  // header bytes.
  const std::size_t len = Byte(rec, pos + 1) | (Byte(rec, pos + 2) << 8);
  const std::size_t start = pos + 3, end = start + len;
  if (end > rec.size()) return std::nullopt;
  std::vector<uint8_t> out;
  std::size_t i = start;
  if (mode == kStored) {
    for (; i < end; ++i)
      if (!Append(out, Byte(rec, i), 1)) return std::nullopt;
  } else if (mode == kHighBitRuns) {
    while (i < end) {
      const uint8_t b = Byte(rec, i);
      if (b < 0x80) {
        if (!Append(out, b, 1)) return std::nullopt;
        ++i;
      } else {
        // A run is a value with its top bit set, then a count: A0h 05h gives five 20h cells. The
        // count must lie inside this block, not in the next one.
        if (i + 1 >= end) return std::nullopt;
        if (!Append(out, b & 0x7F, Byte(rec, i + 1))) return std::nullopt;
        i += 2;
      }
    }
  } else {
    // Any other mode byte is read as escape runs, whose body opens with the two escape bytes. A
    // zero second byte means the escape is one byte long.
    if (len < 2) return std::nullopt;
    const uint8_t lo = Byte(rec, i), hi = Byte(rec, i + 1);
    i += 2;
    while (i < end) {
      const uint8_t b = Byte(rec, i);
      // With escape 0, the bytes 00h 05h 20h expand to five blanks.
      if (hi == 0 && b == lo) {
        if (i + 2 >= end) return std::nullopt;
        if (!Append(out, Byte(rec, i + 2), Byte(rec, i + 1))) return std::nullopt;
        // The first escape byte without the second after it falls through and is kept as a
        // literal.
        i += 3;
      } else if (hi != 0 && b == lo && i + 1 < end && Byte(rec, i + 1) == hi) {
        if (i + 3 >= end) return std::nullopt;
        if (!Append(out, Byte(rec, i + 3), Byte(rec, i + 2))) return std::nullopt;
        i += 4;
      } else {
        if (!Append(out, b, 1)) return std::nullopt;
        ++i;
      }
    }
  }
  pos = end;
  return out;
}

std::optional<ScreenImage> DecodeImage(std::string_view rec) {
  if (rec.size() < 5) return std::nullopt;
  ScreenImage img;
  img.row = Byte(rec, 0);
  img.col = Byte(rec, 1);
  img.width = Byte(rec, 2);
  img.height = Byte(rec, 3);
  std::size_t pos = 5;
  // A nonzero flag puts the table in bytes 5 to 24, so the blocks start at 25 instead of 5.
  if (Byte(rec, 4) != 0) {
    if (rec.size() < 25) return std::nullopt;
    img.colourTable.assign(rec.begin() + 5, rec.begin() + 25);
    pos = 25;
  }
  auto chars = DecodeBlock(rec, pos);
  if (!chars) return std::nullopt;
  auto attrs = DecodeBlock(rec, pos);
  if (!attrs) return std::nullopt;
  const std::size_t cells = std::size_t(img.width) * std::size_t(img.height);
  if (chars->size() != cells || attrs->size() != cells) return std::nullopt;
  // With a table, attributes 1 to 20 are one-based indexes into it, so 3 takes entry 2. Zero and
  // values above 20 stay as they are.
  if (!img.colourTable.empty())
    for (auto& a : *attrs)
      if (a >= 1 && a <= 20) a = img.colourTable[a - 1];
  img.chars = std::move(*chars);
  img.attrs = std::move(*attrs);
  return img;
}

// Packs one plane as DecodeBlock reads it. Runs stop at 255 because the count is one byte, so 300
// equal cells become runs of 255 and 45. Returns nullopt if high-bit mode meets a value of 80h or
// more, or the body outgrows its 16-bit length.
std::optional<std::string> EncodeBlock(const std::vector<uint8_t>& v, BlockMode mode, uint16_t escape) {
  std::string body;
  const uint8_t lo = escape & 0xFF, hi = escape >> 8;
  if (mode == kEscapeRuns) {
    body.push_back(char(lo));
    body.push_back(char(hi));
  }
  for (std::size_t i = 0; i < v.size();) {
    std::size_t n = 1;
    while (i + n < v.size() && v[i + n] == v[i] && n < 255) ++n;
    const uint8_t x = v[i];
    if (mode == kStored) {
      body.append(n, char(x));
    } else if (mode == kHighBitRuns) {
      if (x >= 0x80) return std::nullopt;
      // A run costs two bytes, so it first saves space at three cells.
      if (n >= 3) {
        body.push_back(char(0x80 | x));
        body.push_back(char(n));
      } else {
        body.append(n, char(x));
      }
    } else {
      // A value equal to the escape's first byte only travels as a run.
      const std::size_t cost = hi == 0 ? 3 : 4;
      // Even a single such cell is written as a run: with escape 0, one zero becomes 00h 01h 00h.
      // As a literal, the decoder could take it for the start of a run.
      if (n > cost || x == lo) {
        if (hi != 0) body.push_back(char(lo)), body.push_back(char(hi));
        else body.push_back(char(lo));
        body.push_back(char(n));
        body.push_back(char(x));
      } else {
        body.append(n, char(x));
      }
    }
    i += n;
  }
  if (body.size() > 0xFFFF) return std::nullopt;
  std::string out;
  out.push_back(char(mode));
  out.push_back(char(body.size() & 0xFF));
  out.push_back(char(body.size() >> 8));
  return out + body;
}

// Both planes must hold width times height cells, or DecodeImage will refuse the result. Row and
// column are cut to one byte each.
std::optional<std::string> EncodeImage(const ScreenImage& img, BlockMode charMode) {
  if (img.width < 1 || img.width > 255 || img.height < 1 || img.height > 255) return std::nullopt;
  std::string out;
  out.push_back(char(img.row));
  out.push_back(char(img.col));
  out.push_back(char(img.width));
  out.push_back(char(img.height));
  out.push_back(char(img.colourTable.empty() ? 0 : 1));
  if (!img.colourTable.empty()) {
    if (img.colourTable.size() != 20) return std::nullopt;
    out.append(img.colourTable.begin(), img.colourTable.end());
  }
  auto c = EncodeBlock(img.chars, charMode, 0);
  if (!c) return std::nullopt;
  // High-bit runs cannot hold attributes with bit 7 set, so those planes fall back to escape runs.
  auto a = EncodeBlock(img.attrs, kHighBitRuns);
  if (!a) a = EncodeBlock(img.attrs, kEscapeRuns, 0);
  if (!a) return std::nullopt;
  return out + *c + *a;
}

// Returns the lowest matching code from 1 up, or -1 if there is none. The table is built once, on
// the first call.
int Cp437FromUtf8(std::string_view glyph) {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int c = 0; c < 256; ++c) t[c] = pc::cp437_to_utf8(std::string(1, char(c)));
    return t;
  }();
  // Blank is 20h, not the blank that code 0 shows as.
  if (glyph == " ") return 0x20;
  for (int c = 1; c < 256; ++c)
    if (table[c] == glyph) return c;
  return -1;
}

namespace {

// The UTF-8 glyphs of one line.
std::vector<std::string> Glyphs(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const uint8_t b = Byte(s, i);
    // The lead byte gives the glyph's length, E2h for instance meaning three bytes; the text is
    // taken to be valid UTF-8.
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// Each image is a header, its character rows, a legend line and as many attribute rows. Blank
// lines and # lines are skipped only between images, since inside one every line must fit its
// place.
std::vector<SourceImage> ParseScreenSource(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t p = 0; p <= text.size();) {
    std::size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    lines.emplace_back(text.substr(p, e - p));
    p = e + 1;
  }
  std::vector<SourceImage> out;
  std::size_t i = 0;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error("screen source line " + std::to_string(i + 1) + ": " + why);
  };
  // Reads the row at i and steps past it. Width is counted in glyphs, as a box-drawing character
  // takes several bytes but one cell.
  auto bars = [&](int width) {
    if (i >= lines.size()) fail("missing rows");
    const std::string& l = lines[i];
    if (l.empty() || l.front() != '|' || l.back() != '|') fail("a row goes between bars");
    auto g = Glyphs(std::string_view(l).substr(1, l.size() - 2));
    if (int(g.size()) != width) fail("a row of " + std::to_string(g.size()) + " cells");
    ++i;
    return g;
  };
  while (i < lines.size()) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == '#') { ++i; continue; }
    SourceImage s;
    char name[64] = {};
    int w = 0, h = 0, r = 0, c = 0;
    // A header such as "=== menu 40x10 at 5,20" yields all five fields. Sizes stop at 255 to fit
    // the record's single bytes, and %63s leaves room in name for the terminator.
    if (std::sscanf(l.c_str(), "=== %63s %dx%d at %d,%d", name, &w, &h, &r, &c) != 5 || w < 1 || h < 1 ||
        w > 255 || h > 255)
      fail("expected an image header");
    s.name = name;
    s.charMode = l.find("chars=mode1") != std::string::npos ? kHighBitRuns : kEscapeRuns;
    s.image = {r, c, w, h, {}, {}, {}};
    ++i;
    for (int y = 0; y < h; ++y)
      for (const auto& g : bars(w)) {
        const int code = Cp437FromUtf8(g);
        if (code < 0) fail("a glyph outside code page 437");
        s.image.chars.push_back(uint8_t(code));
      }
    if (i >= lines.size() || lines[i].rfind("--- ", 0) != 0) fail("expected the attribute legend");
    std::array<int, 256> legend;
    // -1 marks an undefined letter, because 0 is a valid attribute.
    legend.fill(-1);
    // Entries are four characters wide: in "--- a=07 b=70", a is read at 4, the blank at 8 is
    // skipped and b is read at 9.
    for (std::size_t p = 4; p + 3 < lines[i].size() + 1;) {
      const std::string& lg = lines[i];
      if (lg[p] == ' ') { ++p; continue; }
      if (p + 4 > lg.size() || lg[p + 1] != '=') fail("a legend entry is letter=hex");
      legend[uint8_t(lg[p])] = std::stoi(lg.substr(p + 2, 2), nullptr, 16);
      p += 4;
    }
    ++i;
    for (int y = 0; y < h; ++y)
      for (const auto& g : bars(w)) {
        if (g.size() != 1 || legend[uint8_t(g[0])] < 0) fail("a letter the legend lacks");
        s.image.attrs.push_back(uint8_t(legend[uint8_t(g[0])]));
      }
    out.push_back(std::move(s));
  }
  return out;
}

// Reads the BIOS data area at segment 40h. Both equipment bits 4 and 5 set means a monochrome
// display at B000h; otherwise text memory is at B800h. The status port is the CRT controller's
// base plus 6, so 3D4h gives 3DAh. Port 0 turns off the retrace wait, as for monochrome or when
// EGA information is present.
void ScreenPainter::Probe() {
  probed_ = true;
  columns_ = m_.video_state().columns;
  const uint16_t equipment = m_.peekw(0x40, 0x10);
  if ((equipment & 0x30) == 0x30) {
    segment_ = 0xB000;
    retracePort_ = 0;
    return;
  }
  segment_ = 0xB800;
  retracePort_ = uint16_t(m_.peekw(0x40, 0x63) + 6);
  if (m_.ega_info()) retracePort_ = 0;
}

// A row or column of 0 takes the record's own position. Cells off the screen are clipped one by
// one, and a record that fails to decode draws nothing.
void ScreenPainter::Show(std::string_view record, int row, int col) {
  if (!probed_) Probe();
  auto img = DecodeImage(record);
  if (!img) return;
  if (row == 0) row = img->row;
  if (col == 0) col = img->col;
  const int rows = m_.screen().rows();
  for (int y = 0; y < img->height; ++y) {
    const int r = row + y;
    if (r < 1 || r > rows) continue;
    for (int x = 0; x < img->width; ++x) {
      const int c = col + x;
      if (c < 1 || c > columns_) continue;
      const std::size_t cell = std::size_t(y) * img->width + x;
      // Each cell takes two bytes, character then attribute: row 2, column 1 on an 80-column
      // screen is offset 160.
      const uint16_t offset = uint16_t(((r - 1) * columns_ + (c - 1)) * 2);
      if (retracePort_) {
        // Write in the horizontal retrace (status bit 0 going from 0 to 1), as a CGA
        // needs to show no snow; bounded so a card that never retraces cannot hang us.
        for (int n = 0; n < 64 && (m_.inportb(retracePort_) & 1); ++n) {}
        // The loop before lets a retrace already under way finish, so this one catches the start
        // of a new one with its full time left.
        for (int n = 0; n < 64 && !(m_.inportb(retracePort_) & 1); ++n) {}
      }
      m_.pokeb(segment_, offset, img->chars[cell]);
      m_.pokeb(segment_, uint16_t(offset + 1), img->attrs[cell]);
    }
  }
}

}  // namespace svfdesign
