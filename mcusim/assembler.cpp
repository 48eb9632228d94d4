/*
 * Turns PIC assembly text into a program in the simulated core and an Intel HEX object. Assemble
 * makes two passes with one shared Parser: the first enters labels and equates in the symbol table
 * and counts addresses, the second encodes instructions into core.Prog and the HEX writer. The
 * second pass runs only if the first found no errors, so an unknown mnemonic is reported once the
 * label errors are gone. Pass::run rebuilds the source lines as it goes, placing error lines
 * beneath the lines they concern. The 12-bit and 14-bit models differ in their instruction table
 * and operand widths.
 */
#include "mcusim/assembler.h"

#include <cctype>
#include <optional>

#include "mcusim/intel_hex.h"
#include "platform/base/files.h"

namespace mcusim {

namespace fs = std::filesystem;

// Rows for the 12-bit models: name, base word, operand count and operand kinds. Operand fields are
// zero in the base word because GetInst ORs the values in. IsCode stops at the empty name, so that
// row must stay last.
const Icode Inst5x[] = {
    {"NOP", 0x000, 0, K_NONE, K_NONE},     {"OPTION", 0x002, 0, K_NONE, K_NONE},
    {"TRIS", 0x000, 1, K_PORT, K_NONE},    {"MOVWF", 0x020, 1, K_FILE, K_NONE},
    {"CLRW", 0x040, 0, K_NONE, K_NONE},    {"CLRF", 0x060, 1, K_FILE, K_NONE},
    {"SUBWF", 0x080, 2, K_FILE, K_DEST},   {"DECF", 0x0C0, 2, K_FILE, K_DEST},
    {"IORWF", 0x100, 2, K_FILE, K_DEST},   {"ANDWF", 0x140, 2, K_FILE, K_DEST},
    {"XORWF", 0x180, 2, K_FILE, K_DEST},   {"ADDWF", 0x1C0, 2, K_FILE, K_DEST},
    {"MOVF", 0x200, 2, K_FILE, K_DEST},    {"COMF", 0x240, 2, K_FILE, K_DEST},
    {"INCF", 0x280, 2, K_FILE, K_DEST},    {"DECFSZ", 0x2C0, 2, K_FILE, K_DEST},
    {"RRF", 0x300, 2, K_FILE, K_DEST},     {"RLF", 0x340, 2, K_FILE, K_DEST},
    {"SWAPF", 0x380, 2, K_FILE, K_DEST},   {"INCFSZ", 0x3C0, 2, K_FILE, K_DEST},
    {"BCF", 0x400, 2, K_FILE, K_BIT},      {"BSF", 0x500, 2, K_FILE, K_BIT},
    {"BTFSC", 0x600, 2, K_FILE, K_BIT},    {"BTFSS", 0x700, 2, K_FILE, K_BIT},
    {"RETLW", 0x800, 1, K_LIT, K_NONE},    {"CALL", 0x900, 1, K_ADDR, K_NONE},
    {"GOTO", 0xA00, 1, K_PAGE, K_NONE},    {"MOVLW", 0xC00, 1, K_LIT, K_NONE},
    {"IORLW", 0xD00, 1, K_LIT, K_NONE},    {"ANDLW", 0xE00, 1, K_LIT, K_NONE},
    {"XORLW", 0xF00, 1, K_LIT, K_NONE},    {"SLEEP", 0x003, 0, K_NONE, K_NONE},
    {"CLRWDT", 0x004, 0, K_NONE, K_NONE},  {"", 0, 0, K_NONE, K_NONE}};

// Rows for the 14-bit models. The repeated NOP rows put MOVWF through CLRWDT at the same indexes
// as in Inst5x; a lookup of NOP stops at the first.
const Icode Inst7x[] = {
    {"NOP", 0x0000, 0, K_NONE, K_NONE},    {"NOP", 0x0000, 0, K_NONE, K_NONE},
    {"NOP", 0x0000, 0, K_NONE, K_NONE},    {"MOVWF", 0x0080, 1, K_FILE, K_NONE},
    {"CLRW", 0x0100, 0, K_NONE, K_NONE},   {"CLRF", 0x0180, 1, K_FILE, K_NONE},
    {"SUBWF", 0x0200, 2, K_FILE, K_DEST},  {"DECF", 0x0300, 2, K_FILE, K_DEST},
    {"IORWF", 0x0400, 2, K_FILE, K_DEST},  {"ANDWF", 0x0500, 2, K_FILE, K_DEST},
    {"XORWF", 0x0600, 2, K_FILE, K_DEST},  {"ADDWF", 0x0700, 2, K_FILE, K_DEST},
    {"MOVF", 0x0800, 2, K_FILE, K_DEST},   {"COMF", 0x0900, 2, K_FILE, K_DEST},
    {"INCF", 0x0A00, 2, K_FILE, K_DEST},   {"DECFSZ", 0x0B00, 2, K_FILE, K_DEST},
    {"RRF", 0x0C00, 2, K_FILE, K_DEST},    {"RLF", 0x0D00, 2, K_FILE, K_DEST},
    {"SWAPF", 0x0E00, 2, K_FILE, K_DEST},  {"INCFSZ", 0x0F00, 2, K_FILE, K_DEST},
    {"BCF", 0x1000, 2, K_FILE, K_BIT},     {"BSF", 0x1400, 2, K_FILE, K_BIT},
    {"BTFSC", 0x1800, 2, K_FILE, K_BIT},   {"BTFSS", 0x1C00, 2, K_FILE, K_BIT},
    {"RETLW", 0x3400, 1, K_LIT, K_NONE},   {"CALL", 0x2000, 1, K_ADDR, K_NONE},
    {"GOTO", 0x2800, 1, K_ADDR, K_NONE},   {"MOVLW", 0x3000, 1, K_LIT, K_NONE},
    {"IORLW", 0x3800, 1, K_LIT, K_NONE},   {"ANDLW", 0x3900, 1, K_LIT, K_NONE},
    {"XORLW", 0x3A00, 1, K_LIT, K_NONE},   {"SLEEP", 0x0063, 0, K_NONE, K_NONE},
    {"CLRWDT", 0x0064, 0, K_NONE, K_NONE}, {"RETURN", 0x0008, 0, K_NONE, K_NONE},
    {"RETFIE", 0x0009, 0, K_NONE, K_NONE}, {"SUBLW", 0x3C00, 1, K_LIT, K_NONE},
    {"ADDLW", 0x3E00, 1, K_LIT, K_NONE},   {"", 0, 0, K_NONE, K_NONE}};

// Row order matters: IsCode returns -1, -2 and -3 by position, and Pass::line tests those numbers
// and uses AInst[1] for ORG. RESET has the base word of the 12-bit GOTO, while ORG has 0, so that
// GetInst yields the bare address.
const Icode AInst[] = {{"RESET", 0xA00, 1, K_PAGE, K_NONE},
                       {"ORG", 0, 1, K_ORG, K_NONE},
                       {"INCLUDE", 0, 1, K_FNAME, K_NONE},
                       {"", 0, 0, K_NONE, K_NONE}};

const char* error_message(int code) {
  switch (code) {
    case E_EQUATE: return "Expected Label = String";
    case E_LABEL: return "Duplicate or Undefined Label";
    case E_RANGE: return "Value Too Large For Field";
    case E_DEST: return "Expected Symbol F or W";
    case E_INST: return "Invalid Instruction";
    case E_FILENAME: return "Invalid File Name";
    case E_INCLUDE: return "Include File Contains Errors";
    case E_INCLUDE_SIZE: return "Include File Too Large";
    // E_SYNTAX has no case of its own and gets its text here, as does an unknown code.
    default: return "Syntax Error";
  }
}

namespace {

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The cast matters: a negative char, such as an accented letter where char is signed, is undefined
// input for the ctype functions.
bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Names of other PIC assemblers' short forms and directives.  Taken as labels they
// would drop their instruction without a word, so they are reserved: their line is
// an invalid instruction.
constexpr const char* Reserved[] = {"SKPZ", "SKPNZ", "SKPC", "SKPNC", "CLRC", "SETC", "CLRZ", "SETZ", "END"};

// Lines ended by LF, CR LF or a bare CR.
std::vector<std::string> source_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A terminator at the very end adds no empty line: "A\n" gives one line, and empty text gives
  // none.
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is skipped as a pair; otherwise "A\r\nB" would gain an empty line between A and B.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace

// Linear search without regard to case, so "Loop" and "LOOP" are one symbol. Returns nullptr for
// an unknown name.
const SymEle* SymTab::find(std::string_view name) const {
  for (const SymEle& e : Chain)
    if (iequal(e.label, name)) return &e;
  return nullptr;
}

// Converts a literal: 'A' is 65, 1FH is 31, 101B is 5, and no suffix means decimal. Returns 0 on
// success; on an error `value` is left as it was. The magnitude may be at most 0xFFF, with an
// optional leading minus.
int CvtNum(std::string_view s, long& value) {
  bool neg = false;
  if (!s.empty() && s[0] == '-') {
    neg = true;
    s.remove_prefix(1);
  }
  long v = 0;
  bool big = false;
  if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') {
    v = static_cast<unsigned char>(s[1]);
  } else {
    int base = 10;
    // H is tested before B, so 1BH is hexadecimal 27, while 11B is binary 3.
    if (!s.empty() && (s.back() == 'H' || s.back() == 'h')) {
      base = 16;
      s.remove_suffix(1);
    } else if (!s.empty() && (s.back() == 'B' || s.back() == 'b')) {
      base = 2;
      s.remove_suffix(1);
    }
    if (s.empty()) return E_SYNTAX;
    for (char c : s) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else return E_SYNTAX;
      // Rejects digits outside the base: 12B fails as binary, and 1F fails without its H.
      if (digit >= base) return E_SYNTAX;
      v = v * base + digit;
      // `big` remembers the overflow, because the clamped v no longer shows how large the number
      // was.
      if (v > 0xFFFF) big = true, v = 0xFFFF;  // keeps the sum bounded
    }
  }
  if (big || v > 0xFFF) return E_RANGE;
  value = neg ? -v : v;
  return 0;
}

namespace {

// The scanner and encoder of one assembly.
class Parser {
 public:
  Parser(PicCore& core, SymTab& tab, const fs::path& folder) : core_(core), tab_(tab), folder_(folder) {}

  int nErrors = 0;
  // Address of the next instruction word. Both passes must advance it alike, or labels entered in
  // pass 1 would not match the words placed in pass 2.
  int Addr = 0;
  std::string ASMLine;
  // Pt1 is the read position, Ptm the position before the latest symbol, len the length of the
  // line.
  size_t Pt1 = 0, Ptm = 0, len = 0;

  void set_line(std::string_view line) {
    ASMLine.assign(line);
    Pt1 = Ptm = 0;
    len = ASMLine.size();
  }

  // Returns the next symbol, or an empty string at the end of the line. The characters * ; , and =
  // are symbols by themselves when they come first. "SUBWF 6,F" is read as SUBWF, 6 and F.
  std::string GetNextSymbol(bool allow_colon = false) {
    Ptm = Pt1;
    while (Pt1 < len && ASMLine[Pt1] >= 1 && ASMLine[Pt1] <= 32) ++Pt1;
    if (Pt1 >= len) return {};
    char c = ASMLine[Pt1];
    if (c == '*' || c == ';' || c == ',' || c == '=') {
      ++Pt1;
      return std::string(1, c);
    }
    std::string sym;
    bool quoted = false;
    while (Pt1 < len) {
      c = ASMLine[Pt1];
      // Inside single quotes delimiters are plain text, so ';' is a character literal and does not
      // start a comment.
      if (quoted) {
        sym += c;
        ++Pt1;
        if (c == '\'') break;
        continue;
      }
      // These delimiters stay unread: the = of "X=5" must come back as its own symbol for
      // LoadLabel, and a ; must still be seen as a comment.
      if (c == ' ' || c == '\t' || c == ';' || c == '=') break;
      // The comma is consumed with the operand before it. One set off by a space, as in "6 , F",
      // comes back as a symbol, which GetOperand skips.
      if (c == ',') { ++Pt1; break; }
      // A label's colon is dropped here. File names are read with allow_colon, since a drive
      // prefix such as C: contains one.
      if (c == ':' && !allow_colon) { ++Pt1; break; }
      if (c == '\'') quoted = true;
      sym += c;
      ++Pt1;
    }
    return sym;
  }
  // Goes back one symbol only, as Ptm holds a single position.
  void UnGetNextSymbol() { Pt1 = Ptm; }

  const Icode* table() const { return core_.is12() ? Inst5x : Inst7x; }

  // Row + 1 of a mnemonic, -1/-2/-3 for RESET/ORG/INCLUDE, 0 otherwise.
  int IsCode(std::string_view sym) const {
    for (int i = 0; table()[i].code[0]; ++i)
      if (iequal(sym, table()[i].code)) return i + 1;
    for (int i = 0; AInst[i].code[0]; ++i)
      if (iequal(sym, AInst[i].code)) return -(i + 1);
    return 0;
  }

  // A mnemonic of either family (or a reserved name) is never a label, so that OPTION
  // on a 14-bit model is reported as an invalid instruction instead of defining a
  // label "OPTION".
  static bool is_mnemonic(std::string_view sym) {
    for (const Icode* t : {Inst5x, Inst7x})
      for (int i = 0; t[i].code[0]; ++i)
        if (iequal(sym, t[i].code)) return true;
    for (const char* r : Reserved)
      if (iequal(sym, r)) return true;
    return false;
  }

  // IsCode covers RESET, ORG and INCLUDE, which is_mnemonic does not look at; both checks are
  // needed. A label starts with a letter and goes on with letters, digits or underscores.
  bool IsLabel(std::string sym) const {
    if (!sym.empty() && sym.back() == ':') sym.pop_back();
    if (sym.empty() || IsCode(sym) != 0 || is_mnemonic(sym) || !is_alpha(sym[0])) return false;
    for (char c : sym)
      if (!is_alnum(c) && c != '_') return false;
    return true;
  }

  static bool IsComment(std::string_view sym) { return !sym.empty() && sym[0] == ';'; }

  // A double-quoted name of letters, digits, '_', '-', ':', '\' and '/' with an
  // optional extension of up to three letters or digits.
  static std::optional<std::string> IsFileName(std::string_view sym) {
    if (sym.size() < 3 || sym.front() != '"' || sym.back() != '"') return std::nullopt;
    std::string_view name = sym.substr(1, sym.size() - 2);
    // The name splits at its first dot, and the extension check then refuses a further dot or a
    // slash. "../X.INC" is refused too, because its stem is empty.
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    if (stem.empty()) return std::nullopt;
    for (char c : stem)
      if (!is_alnum(c) && c != '_' && c != '-' && c != ':' && c != '\\' && c != '/') return std::nullopt;
    if (dot != std::string_view::npos) {
      std::string_view ext = name.substr(dot + 1);
      if (ext.size() > 3) return std::nullopt;
      for (char c : ext)
        if (!is_alnum(c)) return std::nullopt;
    }
    std::string out(name);
    for (char& c : out)
      if (c == '\\') c = '/';
    return out;
  }

  // Reads an include file named by `sym`, relative to the source's folder and found
  // without regard to letter case.  Only a regular file of at most kMaxIncludeBytes is
  // read (a device or a fifo never ends); `include_error_` tells a file too large.
  std::optional<std::vector<std::string>> open_include(std::string_view sym) {
    // Default code for a name that is malformed or finds no regular file. Pass 1 reports it as
    // E_FILENAME and lets only E_INCLUDE_SIZE through unchanged.
    include_error_ = E_DEST;
    auto name = IsFileName(sym);
    if (!name) return std::nullopt;
    auto path = suite::find_existing(folder_ / *name);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    bool too_large = false;
    auto text = suite::read_file(*path, nullptr, kMaxIncludeBytes, &too_large);
    if (too_large) include_error_ = E_INCLUDE_SIZE;
    if (!text) return std::nullopt;
    return source_lines(*text);
  }

  // Enters the label `sym` (pass 1): an address label, or an equate when "equ" or
  // "=" follows.
  int LoadLabel(std::string sym, bool& equate) {
    if (!sym.empty() && sym.back() == ':') sym.pop_back();
    std::string next = GetNextSymbol();
    SymEle e;
    e.label = sym;
    // Set before any error return, because the caller uses it to decide whether the line ends
    // here.
    equate = iequal(next, "equ") || next == "=";
    if (equate) {
      std::string text = GetNextSymbol();
      if (text.empty() || IsComment(text)) return E_EQUATE;
      e.type = 1;
      // The text is kept unconverted and goes through CvtNum at each use. A malformed number is
      // therefore reported where the name is used, not at its definition.
      e.equate = text;
    } else {
      // The symbol read ahead belongs to the instruction after the label, so it is put back for
      // Pass::line.
      UnGetNextSymbol();
      e.type = 0;
      e.value = Addr;
    }
    // On a duplicate the first definition stays and nothing is added.
    if (tab_.find(sym)) return E_LABEL;
    tab_.Chain.push_back(std::move(e));
    ++nSym;
    return 0;
  }

  // The value of one operand of `kind`, or a negative error code.
  int GetOperand(int kind) {
    std::string sym = GetNextSymbol(kind == K_FNAME);
    if (sym == ",") sym = GetNextSymbol(kind == K_FNAME);
    if (sym.empty() || IsComment(sym)) return E_SYNTAX;
    const bool is12 = core_.is12();
    // A leading letter means a symbol, so a hexadecimal literal that begins with one needs a zero
    // in front: 0FFH is 255, but FFH is looked up as a name.
    const bool name = is_alpha(sym[0]);
    long v = 0;
    switch (kind) {
      case K_PORT: case K_FILE: case K_BIT: {
        if (name) {
          const SymEle* e = tab_.find(sym);
          // Ports, file registers and bits accept equates only; an address label is refused.
          if (!e || e->type != 1) return E_LABEL;
          if (CvtNum(e->equate, v) != 0) return E_RANGE;
        } else if (CvtNum(sym, v) != 0) {
          return E_RANGE;
        }
        // Bits run from 0 to 7 and ports from 5 to 7. File registers go up to 31 or 127, which
        // fits the 5-bit or 7-bit field below the bit number or destination flag.
        long lo = 0, hi = 7;
        if (kind == K_PORT) lo = 5;
        if (kind == K_FILE) hi = is12 ? 31 : 127;
        if (v < lo || v > hi) return E_RANGE;
        // The bit number sits just above the file field. "BCF 6,3" becomes 0x400 | 6 | 0x60 =
        // 0x466 on a 12-bit model and 0x1000 | 6 | 0x180 = 0x1186 on a 14-bit one.
        if (kind == K_BIT) return static_cast<int>(v << (is12 ? 5 : 7));
        return static_cast<int>(v);
      }
      case K_LIT: {
        // A literal may also name an address label, provided that its address fits in 8 bits.
        if (name) {
          const SymEle* e = tab_.find(sym);
          if (!e) return E_LABEL;
          if (e->type == 1) {
            if (CvtNum(e->equate, v) != 0) return E_RANGE;
          } else {
            v = e->value;
          }
        } else if (CvtNum(sym, v) != 0) {
          return E_RANGE;
        }
        if (v < 0 || v > 255) return E_RANGE;
        return static_cast<int>(v);
      }
      case K_DEST:
        if (iequal(sym, "W") || sym == "0") return 0;
        // The flag is the bit just above the file field: bit 5 for 12-bit words, bit 7 for 14-bit
        // words.
        if (iequal(sym, "F") || sym == "1") return is12 ? 0x20 : 0x80;
        return E_DEST;
      case K_PAGE: case K_ORG: case K_ADDR: {
        if (name) {
          const SymEle* e = tab_.find(sym);
          // The reverse of the file operands: addresses accept labels and refuse equates.
          if (!e || e->type != 0) return E_LABEL;
          v = e->value;
        } else {
          int rc = CvtNum(sym, v);
          if (rc != 0) return rc;
        }
        // Addresses are masked, not range-checked: a 12-bit CALL to 123H encodes 23H. The mask
        // also makes a negative number non-negative, so it cannot be taken for an error code.
        long mask = kind == K_PAGE ? PageSize - 1 : kind == K_ORG ? core_.LastAddr : (is12 ? 0xFF : 0x7FF);
        return static_cast<int>(v & mask);
      }
      case K_FNAME:
        include_ = open_include(sym);
        return include_ ? 0 : include_error_;
      default:
        return E_SYNTAX;
    }
  }

  // The word of one instruction or directive row, or the first operand error.
  int GetInst(const Icode& row) {
    int word = row.opcode;
    const int8_t kinds[2] = {row.op1, row.op2};
    for (int i = 0; i < row.nops; ++i) {
      int v = GetOperand(kinds[i]);
      if (v < 0) return v;
      word |= v;
    }
    return word;
  }

  // Counts the symbols entered, equates included. Only pass 1 calls LoadLabel, so pass 2 does not
  // count them again.
  int nSym = 0;
  std::optional<std::vector<std::string>> include_;

 private:
  int include_error_ = E_DEST;
  PicCore& core_;
  SymTab& tab_;
  fs::path folder_;
};

// Reads the lines of one assembly's text: the editor's lines, with an include file
// read in place of its INCLUDE line.
struct Pass {
  Parser& p;
  SourceText& src;
  PicCore& core;
  // Used in pass 2 only.
  HexWriter* hex;
  bool second;

  // Processes one line; `line_no` is the editor line (the INCLUDE line for lines of
  // an include file).  Returns 0 or an error code; an INCLUDE leaves its lines in
  // p.include_.
  int line(std::string_view text, int line_no, bool in_include) {
    p.set_line(text);
    std::string sym = p.GetNextSymbol();
    if (sym.empty() || Parser::IsComment(sym)) return 0;
    int err = 0;
    if (p.IsLabel(sym)) {
      if (!second) {
        bool equate = false;
        err = p.LoadLabel(sym, equate);
        // An equate line produces no code, so nothing after its value is read.
        if (equate || err == E_EQUATE) return err;
      } else {
        std::string name = sym;
        if (!name.empty() && name.back() == ':') name.pop_back();
        const SymEle* e = p_tab->find(name);
        // Pass 1 has already stored the equate; without this return, pass 2 would try to encode
        // "EQU" as an instruction.
        if (e && e->type == 1) return 0;
      }
      sym = p.GetNextSymbol();
      // A label may stand alone on its line. It then names the address of the next instruction.
      if (sym.empty() || Parser::IsComment(sym)) return err;
    }
    int code = p.IsCode(sym);
    // Pass 1 reports neither unknown mnemonics nor bad instruction operands, as operands may name
    // labels defined further down. A label error in `err` does not stop the address count and
    // takes precedence over a later error on the same line.
    if (!second) {
      if (code > 0) {
        ++p.Addr;
      } else if (code == -1) {
        if (!core.is12()) return err ? err : E_INST;  // no reset vector to fill on these models
      } else if (code == -2) {
        int v = p.GetInst(AInst[1]);
        // ORG must move Addr in this pass too, so that the labels after it get their final
        // addresses.
        if (v >= 0) p.Addr = v;
      } else if (code == -3) {
        if (in_include) return err ? err : E_INST;  // include files do not nest
        int v = p.GetOperand(K_FNAME);
        if (v < 0) return err ? err : v == E_INCLUDE_SIZE ? v : E_FILENAME;
      }
      return err;
    }
    // pass 2
    if (code == 0) return E_INST;
    if (code == -3) {
      if (in_include) return E_INST;
      int v = p.GetOperand(K_FNAME);
      return v < 0 ? v : 0;
    }
    // Undoes the numbering of IsCode: 1 is row 0 of the instruction table, -1 is row 0 of AInst
    // and -2 is row 1.
    const Icode& row = code > 0 ? p.table()[code - 1] : AInst[-code - 1];
    int word = p.GetInst(row);
    if (word < 0) {
      // An instruction with a bad operand still takes up its address, so that the words after it
      // stay where pass 1 counted them.
      if (p.Addr <= core.LastAddr) core.Prog[static_cast<size_t>(p.Addr)] = 0;
      ++p.Addr;
      return word;
    }
    if (code == -2) {
      // The HEX writer is closed before the address jumps; RESET does the same.
      hex->close();
      p.Addr = word;
      return 0;
    }
    if (code == -1) {
      hex->close();
      const size_t last = static_cast<size_t>(core.LastAddr);
      // The RESET word goes to the last program address. Addr is left alone, so the next
      // instruction continues where the code stood.
      core.Prog[last] = static_cast<uint16_t>(word);
      core.Lines[last] = static_cast<uint16_t>(line_no);
      hex->single(last, static_cast<uint16_t>(word));
      return 0;
    }
    // Addr does not advance here, so later valid instructions report the error as well until an
    // ORG moves Addr back.
    if (p.Addr > core.LastAddr) return E_RANGE;  // past the end of program memory
    core.Prog[static_cast<size_t>(p.Addr)] = static_cast<uint16_t>(word);
    core.Lines[static_cast<size_t>(p.Addr)] = static_cast<uint16_t>(line_no);
    hex->add(static_cast<unsigned>(p.Addr), static_cast<uint16_t>(word));
    ++p.Addr;
    return 0;
  }

  // Runs the pass over the whole text, dropping the old error lines and inserting
  // the new ones.  The text is built anew, so any number of error lines is linear.
  void run() {
    std::vector<std::string> out;
    out.reserve(src.lines.size());
    for (std::string& text : src.lines) {
      // Error lines begin with '*', which is how the next pass or assembly recognizes and removes
      // them. Any other line with '*' in its first column goes too.
      if (!text.empty() && text[0] == '*') continue;
      // Taken after old error lines are dropped and new ones inserted, so the numbers stored in
      // core.Lines are zero-based indexes into the final src.lines.
      const int at = static_cast<int>(out.size());  // its line in the new text
      out.push_back(std::move(text));
      p.include_.reset();
      int err = line(out.back(), at, false);
      if (err == 0 && p.include_) {
        // Moved out first because the calls to line() below work on the same Parser.
        std::vector<std::string> inc = std::move(*p.include_);
        p.include_.reset();
        bool bad = false;
        for (const std::string& l : inc) {
          if (!l.empty() && l[0] == '*') continue;
          // Every line of the include file is recorded under the editor line of its INCLUDE.
          if (line(l, at, true) != 0) {
            ++p.nErrors;
            bad = true;
          }
        }
        if (bad) err = E_INCLUDE;
      }
      if (err != 0) {
        // Bad include lines were counted one by one above. Two of them make nErrors 2 but leave a
        // single error line under the INCLUDE.
        if (err != E_INCLUDE) ++p.nErrors;
        out.push_back(std::string("***ERROR*** ") + error_message(err));
      }
    }
    src.lines = std::move(out);
  }

  // Must stay the last member: Assemble fills Pass by position, with the table at the end.
  const SymTab* p_tab;
};

// If both files exist the file system decides, which also sees through links. Otherwise the
// normalized absolute paths are compared without regard to case.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return iequal(fs::absolute(a).lexically_normal().string(), fs::absolute(b).lexically_normal().string());
}

}  // namespace

// Assembles src into core, rebuilding Tab and the error lines in src. Empty source returns at once
// and leaves the symbols and the core as they were.
AsmResult Assemble(SourceText& src, PicCore& core, SymTab& Tab, int& nSym, bool& MODFLAG,
                   const AsmHooks& hooks) {
  AsmResult res;
  // MODFLAG is only ever raised here, so it still tells of the edit after src.modified is cleared
  // below.
  MODFLAG = MODFLAG || src.modified;
  if (src.lines.empty()) return res;
  auto message = [&](const std::string& title, const std::string& text, bool warn) {
    if (hooks.message) hooks.message(title, text, warn);
  };

  // A line of the caller may still hold a bare CR: it ends a line like LF.
  for (const std::string& l : src.lines) {
    if (l.find('\r') == std::string::npos) continue;
    std::vector<std::string> split;
    // All lines are split again in one go. source_lines returns nothing for empty text, so an
    // empty line is passed on by hand to keep the line count right.
    for (const std::string& m : src.lines)
      for (std::string& part : m.empty() ? std::vector<std::string>{""} : source_lines(m)) split.push_back(std::move(part));
    src.lines = std::move(split);
    // Required: src.lines has just been replaced, so the loop's iterators are no longer valid.
    break;
  }
  if (src.file_name.empty()) src.file_name = "NEWPIC.ASM";
  res.object = suite::replace_extension(src.file_name, ".hex");
  // A source named .hex would be replaced by its own object: write no object then.
  bool object_ok = !same_file(res.object, src.file_name);
  if (!object_ok) message("FILE ERROR", "CANNOT MAKE OBJECT FILE ON THIS DISK", true);

  Tab.Chain.clear();
  nSym = 0;
  fs::path folder = src.file_name.parent_path();
  // A bare file name has no parent; includes are then looked up in the current directory.
  if (folder.empty()) folder = ".";
  Parser p(core, Tab, folder);

  HexWriter hex;
  Pass pass1{p, src, core, &hex, false, &Tab};
  pass1.run();

  // If pass 1 finds errors, the core keeps the program it had.
  if (p.nErrors == 0) {
    // The Parser is shared, so the address left by pass 1 must be reset.
    p.Addr = 0;
    core.Prog.fill(EmptyWord);
    core.Lines.fill(EmptyWord);
    // Stays 0 if pass 2 fails, as Prog then holds only part of the program.
    core.ProgLoad = 0;
    Pass pass2{p, src, core, &hex, true, &Tab};
    pass2.run();
  }
  nSym = p.nSym;
  res.nErrors = p.nErrors;

  if (p.nErrors != 0) {
    if (object_ok) {
      std::error_code ec;
      fs::remove(res.object, ec);  // the object of an earlier assembly no longer matches
    }
  } else {
    if (object_ok) {
      std::string error;
      // A failed write is reported but is not an assembly error: the program is still loaded into
      // the core.
      if (suite::write_file_atomic(res.object, hex.finish(), &error))
        res.object_written = true;
      else
        message("FILE ERROR", "CANNOT MAKE OBJECT FILE ON THIS DISK", true);
    }
    // Rows of 16 words: a LastAddr of 511 gives 32.
    core.ROMLines = static_cast<int16_t>((core.LastAddr + 1) / 16);
    src.modified = false;
    if (hooks.rom_refresh) hooks.rom_refresh();
  }
  // Includes the inserted error lines; an include file's own lines are not counted.
  res.nLines = static_cast<int>(src.lines.size());
  message("Assembler",
          "Assembled " + std::to_string(res.nLines) + " Lines\r\n" + std::to_string(res.nErrors) + " Errors",
          false);
  // The rom_refresh and message hooks were called before this point, with ProgLoad still 0 and the
  // PC not yet at the reset vector.
  if (p.nErrors == 0) {
    core.ProgLoad = 1;
    core.PC() = static_cast<uint32_t>(core.reset_vector());
    core.Mclr_reg();
  }
  return res;
}

}  // namespace mcusim
