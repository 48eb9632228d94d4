// The decoder over every 12-bit and every 14-bit word, against gputils' disassembler.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "mcusim/pic_core.h"
#include "mcusim/tests/cross_tools.h"
#include "platform/base/files.h"

using namespace mcusim;
using namespace mcusim::testing;

namespace {

struct Dis {
  std::string mnem;
  std::vector<long> ops;
};

// gpdasm's listing, by word: "0a8c:  0a8c  incf    0x0c, 0x1".
std::map<unsigned, Dis> gpdasm(const fs::path& hex, const char* proc, const fs::path& dir) {
  std::string out;
  run_tool({"gpdasm", std::string("-p") + proc, hex.string()}, out, dir);
  std::map<unsigned, Dis> m;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string addr, word, mnem, rest;
    if (!(l >> addr >> word >> mnem) || addr.empty() || addr.back() != ':') continue;
    std::getline(l, rest);
    Dis d;
    d.mnem = mnem;
    std::stringstream ops(rest);
    std::string op;
    while (std::getline(ops, op, ',')) {
      size_t b = op.find_first_not_of(" \t");
      if (b == std::string::npos) continue;
      op = op.substr(b);
      char* end = nullptr;
      long v = std::strtol(op.c_str(), &end, 0);
      d.ops.push_back(end != op.c_str() ? v : -999);
    }
    m[static_cast<unsigned>(std::stoul(word, nullptr, 16))] = d;
  }
  return m;
}

// Our decoding in gpdasm's terms.
Dis ours(const Tcode& t, bool is12) {
  static const char* names[] = {
      "nop", "option", "tris", "movwf", "clrw", "clrf", "subwf", "decf", "iorwf", "andwf",
      "xorwf", "addwf", "movf", "comf", "incf", "decfsz", "rrf", "rlf", "swapf", "incfsz",
      "bcf", "bsf", "btfsc", "btfss", "retlw", "call", "goto", "movlw", "iorlw", "andlw",
      "xorlw", "sleep", "clrwdt", "return", "retfie", "sublw", "addlw"};
  Dis d;
  if (t.INST < 0) return {"dw", {}};
  d.mnem = names[t.INST];
  switch (t.INST) {
    case I_TRIS: case I_MOVWF: case I_CLRF: d.ops = {t.f}; break;
    case I_SUBWF: case I_DECF: case I_IORWF: case I_ANDWF: case I_XORWF: case I_ADDWF: case I_MOVF:
    case I_COMF: case I_INCF: case I_DECFSZ: case I_RRF: case I_RLF: case I_SWAPF: case I_INCFSZ:
      d.ops = {t.f, t.d};
      break;
    case I_BCF: case I_BSF: case I_BTFSC: case I_BTFSS: d.ops = {t.f, t.b}; break;
    case I_RETLW: case I_MOVLW: case I_IORLW: case I_ANDLW: case I_XORLW: case I_SUBLW: case I_ADDLW:
      d.ops = {t.k & 0xFF};
      break;
    case I_CALL: case I_GOTO: d.ops = {t.k}; break;
    default: break;
  }
  return d;
}

// Words where the two decoders are known to part, and why:
//  - CLRW: the decoder takes every word of its group (12-bit 0x040-0x05F, 14-bit
//    0x0100-0x017F) for CLRW; gpdasm names only 0x040 and 0x0100.
//  - Words outside the set (12-bit 0x001, 14-bit OPTION 0x0062, TRIS 0x0065-0x0067,
//    the NOP forms 0x0020/0x0040/0x0060 and 0x0061) run as NOP here.
//  - 14-bit CALL and GOTO beyond the 16C84's 1K words: gpdasm writes them as data;
//    the decoder takes them, and the jump wraps into program memory.
bool known_difference(uint16_t w, const Dis& mine, const Dis& theirs, bool is12) {
  if (mine.mnem == "clrw" && theirs.mnem == "dw") return true;
  if ((mine.mnem == "call" || mine.mnem == "goto") && theirs.mnem == "dw" && mine.ops[0] > 1023) return true;
  if (mine.mnem == "dw") {
    if (is12) return w == 0x001;
    return w == 0x0062 || (w >= 0x0065 && w <= 0x0067) || w == 0x0020 || w == 0x0040 || w == 0x0060 || w == 0x0061;
  }
  return false;
}

void compare_all(int model, const char* proc, unsigned first, unsigned count, int& masked) {
  TempDir tmp;
  std::vector<uint16_t> words;
  for (unsigned i = 0; i < count; ++i) words.push_back(static_cast<uint16_t>(first + i));
  fs::path hex = tmp.path() / "all.hex";
  ASSERT_TRUE(suite::write_file_atomic(hex, hex_of_words(words)));
  auto dis = gpdasm(hex, proc, tmp.path());
  ASSERT_EQ(dis.size(), count) << "gpdasm gave no full listing";
  PicCore c;
  c.select_model(model);
  int mismatches = 0;
  for (unsigned i = 0; i < count; ++i) {
    uint16_t w = static_cast<uint16_t>(first + i);
    Dis mine = ours(c.TransInst(w), c.is12());
    const Dis& theirs = dis[w];
    bool same = mine.mnem == theirs.mnem && (mine.mnem == "dw" || mine.ops == theirs.ops);
    if (same) continue;
    if (known_difference(w, mine, theirs, c.is12())) {
      ++masked;
      continue;
    }
    if (++mismatches <= 10) ADD_FAILURE() << std::hex << "word 0x" << w << ": ours " << mine.mnem << ", gpdasm " << theirs.mnem;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(DecoderVsGpdasm, EveryTwelveBitWord) {
  if (!have_tool("gpdasm")) GTEST_SKIP() << "gpdasm not installed";
  int masked = 0;
  for (unsigned first = 0; first < 0x1000; first += 512) compare_all(54, "16c54", first, 512, masked);
  EXPECT_EQ(masked, 1 + 31);  // 0x001 and the 31 other CLRW words
}

TEST(DecoderVsGpdasm, EveryFourteenBitWord) {
  if (!have_tool("gpdasm")) GTEST_SKIP() << "gpdasm not installed";
  int masked = 0;
  // in pieces of the model's program memory, each loaded at address 0
  for (unsigned first = 0; first < 0x4000; first += 1024) compare_all(84, "16c84", first, 1024, masked);
  EXPECT_EQ(masked, 8 + 127 + 2 * 1024);
}

}  // namespace
