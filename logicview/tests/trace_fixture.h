// Small trace files for the viewer's tests: a header and records built byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace logicview_test {

inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
}

struct Record {
  uint32_t time;
  std::vector<uint8_t> states;
};

inline std::string gra(uint32_t end_time, uint32_t step, uint16_t signals, const std::vector<Record>& records) {
  std::string s;
  put32(s, end_time);
  put32(s, step);
  s += char(signals & 0xFF);
  s += char(signals >> 8);
  for (const Record& r : records) {
    put32(s, r.time);
    for (uint8_t b : r.states) s += char(b);
  }
  return s;
}

}  // namespace logicview_test
