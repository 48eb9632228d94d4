// The F9 dump's ESC/P bytes: header per printer mode, band order and bit order.
#include "logicview/dump.h"

#include <gtest/gtest.h>

namespace logicview {
namespace {

using namespace std::string_literals;

TEST(Dump, BlackScreenInEveryMode) {
  const std::string heads[] = {"\x1B*\0\xE0\x01"s, "\x1B*\x01\xE0\x01"s, "\x1BK\xE0\x01"s, "\x1BL\xE0\x01"s};
  for (int mode = 1; mode <= 4; ++mode) {
    std::string out = escp_dump(mode, 640, 480, [](int, int) { return false; });
    std::string line = heads[mode - 1] + std::string(480, '\0') + "\r\n";
    std::string expected = "\x1B@\x1B" "3\x18"s;
    for (int i = 0; i < 80; ++i) expected += line;
    expected += "\f\x1B@";
    EXPECT_EQ(out, expected) << mode;
  }
  EXPECT_EQ(escp_dump(0, 640, 480, [](int, int) { return true; }), "");
}

TEST(Dump, BandsFromTheRightAndBitsByColumn) {
  // One lit pixel at (639, 0): bit 7 of the first data byte of the first line.
  std::string out = escp_dump(3, 640, 480, [](int x, int y) { return x == 639 && y == 0; });
  const std::size_t first_data = 5 + 4;
  EXPECT_EQ(uint8_t(out[first_data]), 0x80);
  EXPECT_EQ(out.find_first_not_of('\0', first_data + 1), out.find("\r\n", first_data));
  // (0, 479): bit 0 of the last byte of the last line.
  std::string last = escp_dump(4, 640, 480, [](int x, int y) { return x == 0 && y == 479; });
  std::size_t end = last.size() - 3 - 2 - 1;  // before CR LF, form feed and reset
  EXPECT_EQ(uint8_t(last[end]), 0x01);
}

}  // namespace
}  // namespace logicview
