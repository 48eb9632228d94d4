// Helpers for the tests and benchmarks that compare the core with Debian's PIC tools
// (gputils' gpasm and gpdasm, and gpsim): running a tool through the test kit, and
// reading and writing HEX files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mcusim/assembler.h"
#include "mcusim/pic_core.h"
#include "platform/testing/temp_dir.h"

namespace mcusim::testing {

namespace fs = std::filesystem;

using suite::testing::TempDir;

// Runs `argv` (looked up on PATH) in `cwd` with empty standard input; standard output
// and error go to `out`.  Returns the exit status, or -1 when the program could not be
// started.
int run_tool(const std::vector<std::string>& argv, std::string& out, const fs::path& cwd = {});

// True when `name` is found on PATH.
bool have_tool(const std::string& name);

// Word address to word, from an Intel HEX file of byte addresses (INHX8M/INHX32).
std::map<unsigned, uint16_t> parse_hex(const std::string& text);

// INHX8M text of consecutive words starting at word address `base`.
std::string hex_of_words(const std::vector<uint16_t>& words, unsigned base = 0);

// An extra record that puts `word` at word address `addr` (the configuration word),
// inserted before the end record of `hex`.
std::string with_word(const std::string& hex, unsigned addr, uint16_t word);

// Assembles `text` for `model` in a fresh core, into `dir`/`name`.  Returns the
// assembly's errors (0 on success); the core is reset as after an assembly.
int assemble_text(PicCore& core, const std::string& text, const fs::path& dir,
                  const std::string& name = "prog.asm", std::vector<std::string>* lines = nullptr);

// The gpsim name of the nearest model gpsim has.
const char* gpsim_name(int model);

// The state gpsim shows at a breakpoint.
struct SimState {
  std::map<int, int> regs;  // file address to value, as dumped
  int W = -1;
  int PC = -1;
  long long cycles = -1;
};

// Loads `hex` into gpsim as `model` and stops at each of `stops` in turn (breakpoints
// on execution, `runs` times "run"), dumping the state at every stop.
std::vector<SimState> gpsim_states(int model, const fs::path& hex, const std::vector<int>& stops, int runs,
                                   const fs::path& dir, std::string* log = nullptr);

}  // namespace mcusim::testing
