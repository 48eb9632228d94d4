// The two-pass assembler of the source editor: pass 1 collects labels and equates,
// pass 2 encodes into program memory and the INHX8M object file.  Errors become
// "***ERROR*** ..." lines inserted below the offending line of the source text; the
// next assembly removes them again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mcusim/pic_core.h"

namespace mcusim {

// One row of an instruction table: mnemonic, base word, operand count and kinds.
struct Icode {
  const char* code;
  uint16_t opcode;
  int8_t nops;
  int8_t op1, op2;
};

// Operand kinds.
enum OperandKind : int8_t {
  K_NONE = 0, K_PORT = 1, K_FILE = 2, K_LIT = 3, K_DEST = 4, K_BIT = 5, K_PAGE = 6,
  K_ORG = 7, K_ADDR = 8, K_FNAME = 9
};

extern const Icode Inst5x[];  // 12-bit models
extern const Icode Inst7x[];  // 14-bit models
extern const Icode AInst[];   // RESET, ORG, INCLUDE

// Error codes and their messages.
enum AsmError : int {
  E_SYNTAX = -1, E_EQUATE = -2, E_LABEL = -3, E_RANGE = -4, E_DEST = -5, E_INST = -6,
  E_FILENAME = -7, E_INCLUDE = -8, E_INCLUDE_SIZE = -9
};
// The largest include file read: far beyond any program memory's source.
inline constexpr std::size_t kMaxIncludeBytes = std::size_t{1} << 20;
const char* error_message(int code);

struct SymEle {
  std::string label;
  int type = 0;        // 0 address label, 1 equate
  int value = 0;       // the address of a label
  std::string equate;  // the text of an equate, converted at each use
};

struct SymTab {
  std::vector<SymEle> Chain;  // in definition order
  const SymEle* find(std::string_view name) const;  // without regard to case
};

// A number of the source: 'c', digits with a trailing H (hex) or B (binary), or
// decimal; a leading '-' negates.  Returns 0 with the value, E_SYNTAX for a malformed
// number, E_RANGE for one that does not fit in 12 bits.
int CvtNum(std::string_view s, long& value);

// The editor's side of an assembly.
struct SourceText {
  std::vector<std::string> lines;
  std::filesystem::path file_name;  // empty: "NEWPIC.ASM"
  bool modified = false;
};

// What the assembly reports to the windows around it.
struct AsmHooks {
  // A message box: title, text, and whether it is a warning.
  std::function<void(const std::string&, const std::string&, bool)> message;
  // The ROM window shows the new program.
  std::function<void()> rom_refresh;
};

struct AsmResult {
  int nLines = 0;
  int nErrors = 0;
  bool object_written = false;
  std::filesystem::path object;
};

// Assembles `src` for the model selected in `core` (the editor's command 400).
// `Tab` and `nSym` receive the new symbol table; `MODFLAG` remembers that the text
// was modified since it was last saved, across assemblies.  On success the program
// is loaded and the processor reset.
AsmResult Assemble(SourceText& src, PicCore& core, SymTab& Tab, int& nSym, bool& MODFLAG,
                   const AsmHooks& hooks = {});

}  // namespace mcusim
