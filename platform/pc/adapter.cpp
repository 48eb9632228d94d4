/*
 * Maps adapter names to Adapter values and back. Several spellings can lead to one value, so "hgc"
 * comes back from adapter_name as "hercules".
 */
#include "platform/pc/adapter.h"

#include <cctype>
#include <cstdint>

namespace pc {

// `out` is written only on a match, so a caller's default survives an unknown name.
bool parse_adapter(const std::string& name, Adapter& out) {
  std::string n;
  for (char c : name) n.push_back(char(std::tolower(uint8_t(c))));
  if (n == "vga") out = Adapter::Vga;
  else if (n == "ega") out = Adapter::Ega;
  else if (n == "cga") out = Adapter::Cga;
  else if (n == "att") out = Adapter::Att;
  else if (n == "hercules" || n == "hgc") out = Adapter::Hercules;
  else if (n == "mda" || n == "mono" || n == "monochrome") out = Adapter::Mda;
  else if (n == "none") out = Adapter::None;
  else return false;
  return true;
}

std::string_view adapter_name(Adapter a) {
  switch (a) {
    case Adapter::Vga: return "vga";
    case Adapter::Ega: return "ega";
    case Adapter::Cga: return "cga";
    case Adapter::Att: return "att";
    case Adapter::Hercules: return "hercules";
    case Adapter::Mda: return "mda";
    case Adapter::None: break;
  }
  // Also reached by a value outside the enumeration.
  return "none";
}

}  // namespace pc
