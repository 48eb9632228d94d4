// Small decoders of the two printer languages, back to bitmaps, so the tests can compare
// what a printer would put on paper with the screen it came from.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace prtdump_test {

// Rows of dots, true = ink.
struct Bitmap {
  std::vector<std::vector<bool>> rows;
  int width() const { return rows.empty() ? 0 : int(rows[0].size()); }
  void set(int x, int y) { rows[std::size_t(y)][std::size_t(x)] = true; }
  void pad(int w, int h) {
    if (int(rows.size()) < h) rows.resize(std::size_t(h));
    for (auto& r : rows)
      if (int(r.size()) < w) r.resize(std::size_t(w), false);
  }
};

// ESC/P: 8-pin bit images (ESC K, L, Y, Z, * m), bit 7 the top pin; CR, and LF (which
// also returns to the left margin) with the line spacing set by ESC 3 n (n/216 inch; a
// dot row is 3/216), ESC A n (n/72 inch) or ESC 2 (1/6 inch); ESC @.
// The bitmap starts at the first bit image: paper fed before it is not part of it.
inline Bitmap decode_escp(std::string_view s) {
  Bitmap b;
  int x = 0, y = 0, spacing = 36, top = -1;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return k < s.size() ? uint8_t(s[k]) : uint8_t(0); };
  while (i < s.size()) {
    uint8_t c = byte(i);
    if (c == '\r') { x = 0; ++i; continue; }
    if (c == '\n') { y += spacing / 3; x = 0; ++i; continue; }
    if (c == '\f') { ++i; continue; }
    if (c != 0x1B) { ++i; continue; }
    uint8_t cmd = byte(i + 1);
    if (cmd == '@') { spacing = 36; i += 2; continue; }
    if (cmd == '2') { spacing = 36; i += 2; continue; }
    if (cmd == '3') { spacing = byte(i + 2); i += 3; continue; }
    if (cmd == 'A') { spacing = 3 * byte(i + 2); i += 3; continue; }
    std::size_t head = 0;
    if (cmd == 'K' || cmd == 'L' || cmd == 'Y' || cmd == 'Z') head = 2;
    else if (cmd == '*') head = 3;
    else { i += 2; continue; }
    std::size_t at = i + head;
    int n = byte(at) | byte(at + 1) << 8;
    at += 2;
    if (top < 0) top = y;
    b.pad(x + n, y - top + 8);
    for (int col = 0; col < n; ++col) {
      uint8_t bits = byte(at + std::size_t(col));
      for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k)) b.set(x + col, y - top + k);
    }
    x += n;
    i = at + std::size_t(n);
  }
  return b;
}

// PCL raster: ESC * b n W transfers (compression ESC * b m M: 0 none, 2 TIFF packbits),
// each a row from the raster's left edge down; other escape sequences are read and passed over.
inline Bitmap decode_pcl(std::string_view s) {
  Bitmap b;
  int y = 0, compression = 0, width = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != 0x1B) { ++i; continue; }
    if (i + 1 >= s.size()) break;
    char p = s[i + 1];
    if (p < '!' || p > '/') { i += 2; continue; }  // a two-character sequence (ESC E ...)
    if (i + 2 >= s.size()) break;
    char group = s[i + 2];
    std::size_t at = i + 3;
    for (;;) {
      std::size_t num_from = at;
      while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '-' || s[at] == '+' || s[at] == '.')) ++at;
      long value = std::atol(std::string(s.substr(num_from, at - num_from)).c_str());
      if (at >= s.size()) return b;
      char term = s[at++];
      char upper = char(std::toupper(static_cast<unsigned char>(term)));
      if (p == '*' && group == 'b' && upper == 'M') compression = int(value);
      if (p == '*' && group == 'b' && upper == 'W') {
        std::string_view data = s.substr(at, std::size_t(value));
        at += std::size_t(value);
        std::vector<uint8_t> row;
        if (compression == 2) {
          for (std::size_t k = 0; k < data.size();) {
            int8_t n = int8_t(data[k++]);
            if (n >= 0) {
              for (int m = 0; m <= n && k < data.size(); ++m) row.push_back(uint8_t(data[k++]));
            } else if (n != -128 && k < data.size()) {
              for (int m = 0; m <= -n; ++m) row.push_back(uint8_t(data[k]));
              ++k;
            }
          }
        } else {
          row.assign(data.begin(), data.end());
        }
        width = std::max(width, int(row.size()) * 8);
        b.pad(width, y + 1);
        for (std::size_t k = 0; k < row.size(); ++k)
          for (int bit = 0; bit < 8; ++bit)
            if (row[k] & (0x80 >> bit)) b.set(int(k) * 8 + bit, y);
        ++y;
      }
      if (term >= '@' && term <= '^') break;  // an upper-case terminator ends the sequence
    }
    i = at;
  }
  return b;
}

}  // namespace prtdump_test
