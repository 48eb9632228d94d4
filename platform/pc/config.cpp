/*
 * Builds a Config from the environment: each field starts at its default and changes only when its
 * variable is set, and adapter, memory or drive text that cannot be used is reported on standard
 * error.
 */
#include "platform/pc/config.h"

#include <cctype>
#include <cstdlib>
#include <iostream>

namespace pc {

Config Config::from_environment() {
  Config c;
  if (const char* a = std::getenv("SUITE_PC_ADAPTER"); a && *a) {
    if (!parse_adapter(a, c.adapter))
      std::cerr << "SUITE_PC_ADAPTER: unknown adapter \"" << a << "\", using vga\n";
  }
  if (const char* m = std::getenv("SUITE_PC_MEMORY"); m && *m) {
    char* end = nullptr;
    unsigned long v = std::strtoul(m, &end, 10);
    // Text after the digits ("640K") is refused, and the bound comes before the narrowing, which
    // would turn 4294967296 into 0.
    if (end && *end == '\0' && v <= 0xFFFFFFFFul) c.free_memory = uint32_t(v);
    else std::cerr << "SUITE_PC_MEMORY: not a number of bytes: \"" << m << "\"\n";
  }
  if (const char* m = std::getenv("SUITE_PC_MOUSE"); m && *m) c.mouse = std::string(m) != "0";
  if (const char* d = std::getenv("SUITE_PC_DRIVES"); d && *d) {
    std::string s = d;
    std::size_t pos = 0;
    while (pos <= s.size()) {
      std::size_t end = s.find(';', pos);
      if (end == std::string::npos) end = s.size();
      std::string item = s.substr(pos, end - pos);
      // The shortest valid item is three characters, as in "C=/"; empty items between semicolons
      // are passed over silently.
      if (item.size() >= 3 && std::isalpha(uint8_t(item[0])) && item[1] == '=')
        c.drives.push_back(Drive{char(std::toupper(uint8_t(item[0]))), item.substr(2)});
      else if (!item.empty())
        std::cerr << "SUITE_PC_DRIVES: ignoring \"" << item << "\" (expected X=/folder)\n";
      pos = end + 1;
    }
  }
  if (const char* p = std::getenv("SUITE_LPT1"); p) c.lpt1 = p;
  if (const char* f = std::getenv("SUITE_LPT1_FAIL"); f && *f) c.lpt1_fails = std::string(f) != "0";
  return c;
}

}  // namespace pc
