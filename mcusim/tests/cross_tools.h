// Helpers for the tests and benchmarks that compare the core with Debian's PIC tools
// (gputils' gpasm and gpdasm): running a tool through the test kit, and reading and
// writing HEX files.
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

}  // namespace mcusim::testing
