// The circuit programs' settings profile ("SYMTRA.INI"): a small INI file read and
// written with the semantics of the private profile calls the programs were made for.
//   - section and key names match without regard to case; the first match wins;
//   - a value is the text after the first "=", with surrounding blanks removed and one
//     pair of matching quotes taken off; nothing else is interpreted (no escapes), so
//     C:\SPICE\PSPICE.BAT and 2,5 come back as they were written;
//   - writing a key replaces its value in place (the key keeps its spelling) or adds it
//     at the end of its section, adding the section at the end of the file when needed;
//     every other line of the file is kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace schematic {

inline constexpr const char* kProfileFileName = "SYMTRA.INI";

class SettingsProfile {
 public:
  SettingsProfile() = default;
  // Parses text with LF or CR LF line ends.
  static SettingsProfile parse(std::string_view text);
  std::string text() const;

  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  std::string get(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = get(section, key);
    return v ? *v : std::string(fallback);
  }
  void set(std::string_view section, std::string_view key, std::string_view value);

 private:
  std::vector<std::string> lines_;
};

// The profile's file: `$XDG_CONFIG_HOME/SYMTRA.INI`, else `~/.config/SYMTRA.INI`.
std::filesystem::path profile_path();
// Reads a profile file; a missing or unreadable file is an empty profile.
SettingsProfile read_profile(const std::filesystem::path& p);
// Writes through a temporary file and a rename (creating the folder when needed).
bool write_profile(const std::filesystem::path& p, const SettingsProfile& profile, std::string* error = nullptr);
// One value read or written the way the programs do it: the file is read at each call,
// and a write leaves the rest of the file as it was.
std::string profile_string(const std::filesystem::path& p, std::string_view section, std::string_view key,
                           std::string_view fallback);
bool write_profile_string(const std::filesystem::path& p, std::string_view section, std::string_view key,
                          std::string_view value, std::string* error = nullptr);

}  // namespace schematic
