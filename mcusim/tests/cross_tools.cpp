// Running the PIC tools and reading their output, for the cross-checks (cross_tools.h).
#include "mcusim/tests/cross_tools.h"

#include <cctype>
#include <sstream>

#include "mcusim/intel_hex.h"
#include "platform/base/files.h"
#include "platform/testing/run_program.h"

namespace mcusim::testing {

int run_tool(const std::vector<std::string>& argv, std::string& out, const fs::path& cwd) {
  auto r = suite::testing::run({.argv = argv, .folder = cwd, .merge_output = true});
  out = r.out;
  return r.status;
}

bool have_tool(const std::string& name) { return suite::testing::find_program(name).has_value(); }

std::map<unsigned, uint16_t> parse_hex(const std::string& text) {
  std::map<unsigned, uint16_t> words;
  // Bytes are gathered before any word is built, because the two halves of a word may come from
  // different records. A later record overwrites an earlier one at the same address.
  std::map<unsigned, uint8_t> bytes;
  unsigned upper = 0;
  for (const std::string& line : suite::split_lines(text)) {
    // Eleven characters is the shortest possible record: the colon, then count, two address bytes,
    // type and checksum in hex pairs.
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](size_t i) { return static_cast<unsigned>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    unsigned count = byte(0), addr = (byte(1) << 8) | byte(2), type = byte(3);
    // The upper half stays in force for the data records after it, until another type 4 record:
    // data bytes 00 01 give 0x10000.
    if (type == 4) upper = ((byte(4) << 8) | byte(5)) << 16;
    if (type != 0) continue;
    for (unsigned i = 0; i < count; ++i) bytes[upper + addr + i] = static_cast<uint8_t>(byte(4 + i));
  }
  for (auto [a, b] : bytes) {
    // A new entry starts at zero, so a word with only one byte present keeps zero in its other
    // half.
    uint16_t& w = words[a / 2];
    // The low byte sits at the even address: 0x8C at 0x10 and 0x0A at 0x11 give word 8 the value
    // 0x0A8C.
    if (a & 1) w = static_cast<uint16_t>((w & 0x00FF) | (b << 8));
    else w = static_cast<uint16_t>((w & 0xFF00) | b);
  }
  return words;
}

std::string hex_of_words(const std::vector<uint16_t>& words, unsigned base) {
  HexWriter h;
  for (size_t i = 0; i < words.size(); ++i) h.add(base + static_cast<unsigned>(i), words[i]);
  return h.finish();
}

std::string with_word(const std::string& hex, unsigned addr, uint16_t word) {
  HexWriter h;
  h.single(addr, word);
  std::string body = hex;
  size_t end = body.find(":00000001FF");
  // Without an end record, the new record goes at the very end.
  if (end == std::string::npos) end = body.size();
  return body.substr(0, end) + h.text() + body.substr(end);
}

int assemble_text(PicCore& core, const std::string& text, const fs::path& dir, const std::string& name,
                  std::vector<std::string>* lines) {
  SourceText src;
  src.lines = suite::split_lines(text);
  src.file_name = dir / name;
  SymTab tab;
  int nSym = 0;
  bool mod = false;
  AsmResult r = Assemble(src, core, tab, nSym, mod);
  // Copied after Assemble, so the caller sees the lines as the assembler left them.
  if (lines) *lines = src.lines;
  return r.nErrors;
}

}  // namespace mcusim::testing
