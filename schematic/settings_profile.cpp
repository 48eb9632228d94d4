/*
 * Keeps an INI text as a plain list of lines and works out their meaning only when a value is
 * asked for or changed. Lookups walk the lines from the top, with each section header setting a
 * flag that says whether the key lines below it count. Since nothing but the lines is stored, a
 * change replaces one line or adds one or two and leaves the others alone. The file functions hold
 * no state between calls: writing one value loads the whole profile, changes it and stores it
 * again.
 */
#include "schematic/settings_profile.h"

#include "platform/base/files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace schematic {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters of b as a has. The casts
  // matter where char is signed: tolower does not accept negative values other than EOF.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The section a line opens, if it is a section header.
std::optional<std::string_view> section_of(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  // Text after the first closing bracket is ignored, so "[ A ] x" opens A. With no closing bracket
  // the line is not a header and can still be read as a key line.
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key, value;
};
std::optional<KeyLine> key_of(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

std::string unquoted(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

SettingsProfile SettingsProfile::parse(std::string_view text) {
  SettingsProfile p;
  p.lines_ = suite::split_lines(text);
  return p;
}

std::string SettingsProfile::text() const {
  std::string out;
  for (const auto& l : lines_) out += l + "\n";
  return out;
}

std::optional<std::string> SettingsProfile::get(std::string_view section, std::string_view key) const {
  bool inside = false;
  for (const auto& line : lines_) {
    if (auto s = section_of(line)) {
      inside = same_name(*s, section);
      continue;
    }
    if (!inside) continue;
    // The walk goes on into later sections of the same name when the first one lacks the key; set
    // stops at the end of the first.
    if (auto k = key_of(line); k && same_name(k->key, key)) return unquoted(k->value);
  }
  return std::nullopt;
}

void SettingsProfile::set(std::string_view section, std::string_view key, std::string_view value) {
  bool inside = false;
  std::optional<std::size_t> end_of_section;  // index after the section's last non-empty line
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto s = section_of(lines_[i])) {
      if (inside) break;  // the first matching section is the one
      inside = same_name(*s, section);
      if (inside) end_of_section = i + 1;
      continue;
    }
    if (!inside) continue;
    if (auto k = key_of(lines_[i]); k && same_name(k->key, key)) {
      // k->key is a view into this very line, so the new text is built completely before it is
      // assigned over the old.
      lines_[i] = std::string(k->key) + "=" + std::string(value);
      return;
    }
    // Blank lines do not move the insertion point. With "[A]", "x=1", "", "[B]" it stays at 2, so
    // a new key lands under x=1 and the blank line still separates the sections.
    if (!trim(lines_[i]).empty()) end_of_section = i + 1;
  }
  const std::string entry = std::string(key) + "=" + std::string(value);
  if (end_of_section) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*end_of_section), entry);
    return;
  }
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(entry);
}

std::filesystem::path profile_path() {
  // A variable that is set but empty counts as unset, here and for HOME below.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / kProfileFileName;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / kProfileFileName;
}

SettingsProfile read_profile(const std::filesystem::path& p) {
  const auto found = suite::find_existing(p);
  const auto text = suite::read_file(found ? *found : p);
  return text ? SettingsProfile::parse(*text) : SettingsProfile{};
}

bool write_profile(const std::filesystem::path& p, const SettingsProfile& profile, std::string* error) {
  std::error_code ec;
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const auto found = suite::find_existing(p);
  return suite::write_file_atomic(found ? *found : p, profile.text(), error);
}

std::string profile_string(const std::filesystem::path& p, std::string_view section, std::string_view key,
                           std::string_view fallback) {
  return read_profile(p).get(section, key, fallback);
}

bool write_profile_string(const std::filesystem::path& p, std::string_view section, std::string_view key,
                          std::string_view value, std::string* error) {
  SettingsProfile profile = read_profile(p);
  profile.set(section, key, value);
  return write_profile(p, profile, error);
}

}  // namespace schematic
