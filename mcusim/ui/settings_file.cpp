/*
 * Packs the settings field by field into a byte record and unpacks them again, each side working
 * on bytes so the machine's own byte order does not matter. Writing goes through record_of and
 * encode_settings, reading through decode_settings and fields_of; record_of and fields_of must
 * keep the same field order and offsets.
 */
#include "mcusim/ui/settings_file.h"

#include <cmath>
#include <cstring>

#include "platform/base/files.h"

namespace chiprun {

namespace {

void put16(std::string& out, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

int16_t get16(std::string_view b, size_t at) {
  // Each byte is made unsigned first: where char is signed, a low byte of 0x80 or above would
  // otherwise fill the high byte with ones.
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

std::string record_of(const Settings& s) {
  std::string r;
  put16(r, s.model);
  put16(r, s.watchdog);
  uint32_t f = 0;
  static_assert(sizeof(float) == 4);
  // The float travels as its bit pattern, low byte first: 20.0 is 0x41A00000 and gives 00 00 A0
  // 41.
  std::memcpy(&f, &s.freq, 4);
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>((f >> (8 * i)) & 0xFF));
  put16(r, s.mhz);
  put16(r, s.tscale);
  return r;
}

Settings fields_of(std::string_view r) {
  Settings s;
  Settings defaults;
  s.model = get16(r, 0);
  if (s.model != 54 && s.model != 57 && s.model != 71 && s.model != 84) s.model = defaults.model;
  s.watchdog = get16(r, 2);
  if (s.watchdog != 0 && s.watchdog != 1) s.watchdog = defaults.watchdog;
  uint32_t f = 0;
  for (int i = 0; i < 4; ++i) f |= static_cast<uint32_t>(static_cast<uint8_t>(r[4 + static_cast<size_t>(i)])) << (8 * i);
  std::memcpy(&s.freq, &f, 4);
  // the time displays divide by the frequency
  if (!std::isfinite(s.freq) || s.freq <= 0.0f) s.freq = defaults.freq;
  s.mhz = get16(r, 8);
  if (s.mhz != 0 && s.mhz != 1) s.mhz = defaults.mhz;
  s.tscale = get16(r, 10);
  if (s.tscale != 1 && s.tscale != 10 && s.tscale != 100 && s.tscale != 1000) s.tscale = defaults.tscale;
  return s;
}

}  // namespace

std::string encode_settings(const Settings& s) {
  std::string out;
  for (char c : record_of(s)) {
    // A time scale of 10 is the bytes 0A 00 and is stored as 0D 0A 00, which makes that file at
    // least 13 bytes long.
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::optional<Settings> decode_settings(std::string_view bytes) {
  std::string r;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    r.push_back(bytes[i]);
  }
  // Bytes after the twelfth are ignored.
  if (r.size() >= 12) return fields_of(r);
  // A raw record with 0D 0A among its own bytes shrinks to 11 above, so the bytes are used
  // undecoded.
  if (bytes.size() >= 12) return fields_of(bytes);
  return std::nullopt;
}

std::optional<Settings> read_settings(const std::filesystem::path& p) {
  auto found = suite::find_existing(p);
  if (!found) return std::nullopt;
  auto bytes = suite::read_file(*found);
  if (!bytes) return std::nullopt;
  return decode_settings(*bytes);
}

bool write_settings(const std::filesystem::path& p, const Settings& s) {
  return suite::write_file_atomic(suite::resolve_case(p), encode_settings(s));
}

}  // namespace chiprun
