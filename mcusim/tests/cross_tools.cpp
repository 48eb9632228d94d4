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
  std::map<unsigned, uint8_t> bytes;
  unsigned upper = 0;
  for (const std::string& line : suite::split_lines(text)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](size_t i) { return static_cast<unsigned>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    unsigned count = byte(0), addr = (byte(1) << 8) | byte(2), type = byte(3);
    if (type == 4) upper = ((byte(4) << 8) | byte(5)) << 16;
    if (type != 0) continue;
    for (unsigned i = 0; i < count; ++i) bytes[upper + addr + i] = static_cast<uint8_t>(byte(4 + i));
  }
  for (auto [a, b] : bytes) {
    uint16_t& w = words[a / 2];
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
  if (lines) *lines = src.lines;
  return r.nErrors;
}

const char* gpsim_name(int model) {
  switch (model) {
    case 54: return "p16c54";
    case 57: return "p16c55";  // gpsim has no 16C57; the 16C55 has its port C
    case 71: return "p16c71";
    default: return "p16c84";
  }
}

std::vector<SimState> gpsim_states(int model, const fs::path& hex, const std::vector<int>& stops, int runs,
                                   const fs::path& dir, std::string* log) {
  std::string script;
  script += "processor " + std::string(gpsim_name(model)) + "\n";
  script += "load " + hex.filename().string() + "\n";
  for (int s : stops) script += "break e " + std::to_string(s) + "\n";
  for (int i = 0; i < runs; ++i) script += "run\necho @@STOP\ndump\ncycles\n";
  script += "quit\n";
  fs::path cmd = dir / "cmds.stc";
  suite::write_file_atomic(cmd, script);
  std::string out;
  run_tool({"gpsim", "-i", "-S", "disable", "-c", cmd.filename().string()}, out, dir);
  if (log) *log = out;
  std::vector<SimState> states;
  std::istringstream in(out);
  std::string line;
  SimState* cur = nullptr;
  while (std::getline(in, line)) {
    if (line.find("@@STOP") != std::string::npos && line.find("echo") == std::string::npos) {
      states.emplace_back();
      cur = &states.back();
      continue;
    }
    if (!cur) continue;
    // "0080:  00 ff 05 18 ..." rows of the register dump ("--": unimplemented)
    if (line.size() > 6 && line[4] == ':' && line[5] == ' ' && std::isxdigit(static_cast<unsigned char>(line[0]))) {
      int base = static_cast<int>(std::stoul(line.substr(0, 4), nullptr, 16));
      std::istringstream row(line.substr(6));
      std::string cell;
      for (int i = 0; i < 16 && (row >> cell); ++i)
        if (cell != "--" && cell.size() == 2 && std::isxdigit(static_cast<unsigned char>(cell[0])))
          cur->regs[base + i] = static_cast<int>(std::stoul(cell, nullptr, 16));
      continue;
    }
    if (line.rfind("W = ", 0) == 0) cur->W = static_cast<int>(std::stoul(line.substr(4), nullptr, 16));
    else if (line.rfind("pc = ", 0) == 0) cur->PC = static_cast<int>(std::stoul(line.substr(5), nullptr, 16));
    else if (line.find(" = 0x") != std::string::npos && std::isdigit(static_cast<unsigned char>(line[0])) &&
             cur->cycles < 0)
      cur->cycles = std::stoll(line);
  }
  return states;
}

}  // namespace mcusim::testing
