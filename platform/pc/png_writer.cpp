/*
 * Builds a PNG in memory from a frame and writes it to disk. Pixels become filtered rows, the rows
 * are wrapped in a zlib stream without compression, and that stream goes into the IDAT chunk
 * between IHDR and IEND. Each chunk gets its own length and checksum.
 */
#include "platform/pc/png_writer.h"

#include <array>
#include <cstdint>

#include "platform/base/files.h"

namespace pc {

namespace {

// Table-driven CRC-32, low bit first. The complement on entry and exit lets a previous result be
// passed as `crc` to continue over more data.
uint32_t crc32(const uint8_t* data, std::size_t n, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, whereas the CRC also covers the four type letters.
  put32(out, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

}  // namespace

std::string encode_png(const pc::Frame& frame) {
  std::string raw;
  raw.reserve(std::size_t(frame.height) * (1 + 3 * std::size_t(frame.width)));
  for (int y = 0; y < frame.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < frame.width; ++x) {
      uint32_t p = frame.at(x, y);
      raw.push_back(char((p >> 16) & 0xFF));
      raw.push_back(char((p >> 8) & 0xFF));
      raw.push_back(char(p & 0xFF));
    }
  }
  // zlib stream of stored blocks.
  std::string z = {char(0x78), char(0x01)};
  std::size_t pos = 0;
  // A stored block holds at most 65535 bytes: 192200 bytes of rows make blocks of 65535, 65535 and
  // 61130. The loop body runs once even for no data, as the stream needs a final block.
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(char(last ? 1 : 0));
    // Deflate wants the length low byte first, then its complement, unlike the big-endian numbers
    // of put32.
    z.push_back(char(n & 0xFF));
    z.push_back(char(n >> 8));
    z.push_back(char(~n & 0xFF));
    z.push_back(char((~n >> 8) & 0xFF));
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed rows, filter bytes included, which ends the zlib stream.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);

  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, uint32_t(frame.width));
  put32(ihdr, uint32_t(frame.height));
  ihdr += std::string{char(8), char(2), char(0), char(0), char(0)};  // 8-bit RGB
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  return out;
}

bool write_png(const std::filesystem::path& path, const pc::Frame& frame, std::string* error) {
  // PNG does not allow a zero width or height, so nothing is written for such a frame.
  if (frame.width <= 0 || frame.height <= 0) {
    if (error) *error = "empty frame";
    return false;
  }
  return suite::write_file_atomic(path, encode_png(frame), error);
}

}  // namespace pc
