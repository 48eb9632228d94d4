// The simulator's settings file CHIPRUN.CFG: one little-endian record of 12 bytes
// (model, watchdog, frequency, unit, time scale) that the DOS-era program wrote through
// a text-mode stream, so every byte 0x0A of the record is stored as 0x0D 0x0A.  Files
// written either way read back; a field out of its range takes its default.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chiprun {

inline constexpr const char* settings_file_name = "CHIPRUN.CFG";

struct Settings {
  int16_t model = 54;   // 54, 57, 71 or 84
  int16_t watchdog = 0; // 1 enabled
  float freq = 20.0f;   // oscillator frequency, above 0
  int16_t mhz = 1;      // 1 MHz, 0 kHz
  int16_t tscale = 1;   // 1, 10, 100 or 1000
};

// The bytes of the file: the record with each 0x0A written as 0x0D 0x0A.
std::string encode_settings(const Settings& s);

// The record in the file's bytes, or nothing when they hold no whole record.  A byte
// pair 0x0D 0x0A reads as 0x0A; a file of exactly 12 bytes that does not decode to 12
// is taken as the raw record (written without the text-mode line end).
std::optional<Settings> decode_settings(std::string_view bytes);

// Reads the file at `p` (nothing when it is missing or holds no record).
std::optional<Settings> read_settings(const std::filesystem::path& p);

// Writes the file through a temporary file and a rename; false when it failed.
bool write_settings(const std::filesystem::path& p, const Settings& s);

}  // namespace chiprun
