// The assembler: symbols, numbers, operand checks, error lines, directives, the
// object file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "mcusim/assembler.h"
#include "mcusim/intel_hex.h"
#include "mcusim/tests/cross_tools.h"
#include "platform/base/files.h"

using namespace mcusim;
using mcusim::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the assembler on short in-memory sources and checks what it leaves behind: program words,
// source line numbers, symbols, messages, the hex file and the error lines it inserts into the
// text. A fixture holds a core of the chosen model, a temporary folder and the symbol table; run
// hands them to Assemble and returns the error count. State carries over between runs on the same
// object, which some tests use to check that a second assembly cleans up after the first. Other
// tests call the number conversion and the hex writer directly.
struct Asm {
  explicit Asm(int model) { core.select_model(model); }
  // Assembles `lines`; returns the errors.
  int run(std::vector<std::string> lines, const std::string& name = "prog.asm") {
    // The text is replaced, but the core, symbols and MODFLAG go in as the last run left them;
    // messages are cleared so that front and back refer to this run.
    src.lines = std::move(lines);
    src.file_name = tmp.path() / name;
    messages.clear();
    AsmHooks hooks;
    hooks.message = [this](const std::string& t, const std::string& m, bool) { messages.push_back(t + "|" + m); };
    result = Assemble(src, core, tab, nSym, MODFLAG, hooks);
    return result.nErrors;
  }
  // The index counts lines in the edited text, so an earlier error line shifts the later ones by
  // one. Past the end the result is empty, which matches no error text.
  std::string error_after(size_t line) const {
    return line + 1 < src.lines.size() ? src.lines[line + 1] : std::string();
  }
  TempDir tmp;
  PicCore core;
  SourceText src;
  SymTab tab;
  int nSym = 0;
  bool MODFLAG = false;
  AsmResult result;
  std::vector<std::string> messages;
};

TEST(Numbers, Conversion) {
  // Values stop at 4095. The long row of nines must give E_RANGE rather than wrap round, and 102B
  // fails because 2 is no binary digit.
  struct Case { const char* text; int rc; long value; } cases[] = {
      {"12", 0, 12}, {"0FFH", 0, 255}, {"0ffh", 0, 255}, {"101B", 0, 5}, {"'A'", 0, 65},
      {"-5", 0, -5}, {"4095", 0, 4095}, {"4096", E_RANGE, 0}, {"1000H", E_RANGE, 0},
      {"99999999999999999999", E_RANGE, 0}, {"12X", E_SYNTAX, 0}, {"102B", E_SYNTAX, 0},
      {"1G", E_SYNTAX, 0}, {"-", E_SYNTAX, 0}, {"H", E_SYNTAX, 0}};
  for (auto k : cases) {
    long v = 0;
    EXPECT_EQ(CvtNum(k.text, v), k.rc) << k.text;
    if (k.rc == 0) {
      EXPECT_EQ(v, k.value) << k.text;
    }
  }
}

TEST(Assembler, EncodesOperandsAndReportsErrors) {
  // A null error means success, and then word is expected at address 0; the -1 in error rows is
  // never compared. MOVF 12,F is 0x200 plus 0x20 for the file destination plus 12, giving 0x22C.
  // GOTO 600 on the 54 keeps nine address bits, 600 - 512 = 88, while 5000 exceeds the number
  // limit of 4095. FFH starts with a letter and so is taken for a label.
  struct Case { int model; const char* line; int word; const char* error; } cases[] = {
      {54, " MOVF 12,w", 0x20C, nullptr},
      {54, " MOVF 12 , F", 0x22C, nullptr},
      {54, " movf 12 , 1", 0x22C, nullptr},
      {54, " MOVF 12,X", -1, "Expected Symbol F or W"},
      {54, " MOVLW 'A'", 0xC41, nullptr},
      {54, " MOVLW 100H", -1, "Value Too Large For Field"},
      {54, " MOVLW 101B", 0xC05, nullptr},
      {54, " MOVLW 0FFH", 0xCFF, nullptr},
      {54, " MOVLW FFH", -1, "Duplicate or Undefined Label"},
      {54, " MOVLW", -1, "Syntax Error"},
      {54, " TRIS 8", -1, "Value Too Large For Field"},
      {54, " TRIS 6", 0x006, nullptr},
      {54, " GOTO 600", 0xA00 | 88, nullptr},
      {54, " GOTO 5000", -1, "Value Too Large For Field"},
      {54, " GOTO 12Q", -1, "Syntax Error"},
      {54, " BSF 3,7", 0x5E3, nullptr},
      {54, " BSF 3,8", -1, "Value Too Large For Field"},
      {54, " CLRF 32", -1, "Value Too Large For Field"},
      {54, " CALL 1FFH", 0x9FF, nullptr},
      {54, " RETURN", -1, "Invalid Instruction"},
      {54, " FROB 1", -1, "Invalid Instruction"},
      {84, " OPTION", -1, "Invalid Instruction"},
      {84, " MOVWF 127", 0x00FF, nullptr},
      {84, " MOVWF 128", -1, "Value Too Large For Field"},
      {84, " BCF 3,5", 0x1283, nullptr},
      {84, " GOTO 7FFH ; far", 0x2FFF, nullptr},
      {84, " ADDLW 5", 0x3E05, nullptr},
      {84, " RETLW 0", 0x3400, nullptr},
      {84, " RESET 0", -1, "Invalid Instruction"},
  };
  for (auto k : cases) {
    Asm a(k.model);
    int errors = a.run({k.line});
    if (k.error) {
      EXPECT_EQ(errors, 1) << k.line;
      EXPECT_EQ(a.error_after(0), std::string("***ERROR*** ") + k.error) << k.line;
      EXPECT_EQ(a.core.ProgLoad, 0) << k.line;
    } else {
      EXPECT_EQ(errors, 0) << k.line << " " << a.error_after(0);
      EXPECT_EQ(a.core.Prog[0], k.word) << k.line;
      EXPECT_EQ(a.core.ProgLoad, 1);
    }
  }
}

TEST(Assembler, LabelsAndEquates) {
  Asm a(54);
  EXPECT_EQ(a.run({"X EQU 5", "Y = 7", " TRIS X", "START: GOTO LATER", "LATER MOVLW Y", " GOTO START",
                   " RESET START", " CALL X"}),
            1);
  EXPECT_EQ(a.error_after(7), "***ERROR*** Duplicate or Undefined Label");  // CALL wants an address label
  Asm b(54);
  ASSERT_EQ(b.run({"X EQU 5", "Y = 7", " TRIS X", "START: GOTO LATER", "LATER MOVLW Y", " GOTO START",
                   " RESET START"}),
            0);
  // The two equates take no words, so TRIS X lands at 0, START is 1 and LATER is 2; GOTO LATER
  // therefore encodes as 0xA02.
  EXPECT_EQ(b.core.Prog[0], 0x005);
  EXPECT_EQ(b.core.Prog[1], 0xA02);
  EXPECT_EQ(b.core.Prog[2], 0xC07);
  EXPECT_EQ(b.core.Prog[3], 0xA01);
  // RESET stores a GOTO to its operand at the 54's last word, 511, where the processor starts.
  // Lines holds zero-based source lines, here 6 for the RESET line.
  EXPECT_EQ(b.core.Prog[511], 0xA01);
  EXPECT_EQ(b.core.Lines[511], 6);
  EXPECT_EQ(b.core.Lines[2], 4);
  EXPECT_EQ(b.nSym, 4);
  ASSERT_EQ(b.tab.Chain.size(), 4u);
  EXPECT_EQ(b.tab.Chain[1].equate, "7");
  EXPECT_EQ(b.tab.Chain[3].value, 2);
  EXPECT_EQ(b.core.PC(), 511u);  // reset after a clean assembly

  Asm c(54);
  // Labels ignore case, so the second one is a duplicate. Its error line moves Z EQU from index 2
  // to 3, which puts the next error at 4. The undefined NOWHERE is not counted besides these two.
  EXPECT_EQ(c.run({"LOOP NOP", "loop NOP", "Z EQU", " GOTO NOWHERE"}), 2);
  EXPECT_EQ(c.src.lines[2], "***ERROR*** Duplicate or Undefined Label");
  EXPECT_EQ(c.src.lines[4], "***ERROR*** Expected Label = String");
}

TEST(Assembler, ErrorLinesVanishAtTheNextAssembly) {
  Asm a(84);
  EXPECT_EQ(a.run({" MOVLW 300", " NOP"}), 1);
  ASSERT_EQ(a.src.lines.size(), 3u);
  EXPECT_EQ(a.src.lines[1], "***ERROR*** Value Too Large For Field");
  a.src.lines[0] = " MOVLW 30";
  // The copy still contains the inserted error line; the next run must drop it before counting, so
  // the message says 2 lines.
  std::vector<std::string> again = a.src.lines;
  EXPECT_EQ(a.run(again), 0);
  EXPECT_EQ(a.src.lines, (std::vector<std::string>{" MOVLW 30", " NOP"}));
  EXPECT_EQ(a.messages.back(), "Assembler|Assembled 2 Lines\r\n0 Errors");
}

TEST(Assembler, OrgAndHexRecords) {
  Asm a(84);
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) lines.push_back(" MOVLW " + std::to_string(i));
  ASSERT_EQ(a.run(lines), 0);
  auto hex = suite::read_file(a.tmp.path() / "prog.hex");
  ASSERT_TRUE(hex);
  auto recs = suite::split_lines(*hex);
  ASSERT_EQ(recs.size(), 4u);  // 16, 16 and 8 bytes, and the end record
  // Record addresses count bytes: eight words fill 16 bytes, so the second record starts at 0010
  // and the third at 0020.
  EXPECT_EQ(recs[0].substr(0, 9), ":10000000");
  EXPECT_EQ(recs[1].substr(0, 9), ":10001000");
  EXPECT_EQ(recs[2].substr(0, 9), ":08002000");
  EXPECT_EQ(recs[3], ":00000001FF");
  EXPECT_NE(hex->find("\r\n"), std::string::npos);

  Asm b(54);
  ASSERT_EQ(b.run({" MOVLW 5", " TRIS 6"}), 0);
  EXPECT_EQ(*suite::read_file(b.tmp.path() / "prog.hex"), ":04000000050C0600E5\r\n:00000001FF\r\n");

  Asm c(54);
  // RESET writes 0A10 at word 511, byte address 03FE, without moving the location counter: the
  // last NOP follows at word 17, byte 0022. Each jump in address starts a new record.
  ASSERT_EQ(c.run({" NOP", " ORG 10H", " NOP", " RESET 10H", " NOP"}), 0);
  EXPECT_EQ(*suite::read_file(c.tmp.path() / "prog.hex"),
            ":020000000000FE\r\n:020020000000DE\r\n:0203FE00100AE3\r\n:020022000000DC\r\n:00000001FF\r\n");
}

TEST(Assembler, ObjectFileNeverReplacesItsSource) {
  Asm a(54);
  // The source already ends in HEX, so the object's name differs from it only in case, and writing
  // it is refused.
  fs::path src = a.tmp.path() / "prog.HEX";
  suite::write_file_atomic(src, " NOP\n");
  EXPECT_EQ(a.run({" NOP"}, "prog.HEX"), 0);
  EXPECT_FALSE(a.result.object_written);
  EXPECT_EQ(*suite::read_file(src), " NOP\n");
  EXPECT_EQ(a.messages.front(), "FILE ERROR|CANNOT MAKE OBJECT FILE ON THIS DISK");
  EXPECT_EQ(a.core.ProgLoad, 1);  // the program is still assembled
}

TEST(Assembler, ErrorsRemoveTheOldObject) {
  Asm a(54);
  ASSERT_EQ(a.run({" NOP"}), 0);
  EXPECT_TRUE(fs::exists(a.tmp.path() / "prog.hex"));
  EXPECT_EQ(a.run({" NOP", " MOVLW 300"}), 1);
  EXPECT_FALSE(fs::exists(a.tmp.path() / "prog.hex"));
}

TEST(Assembler, ModifiedFlagAccumulates) {
  Asm a(54);
  a.src.modified = true;
  a.src.lines = {" NOP"};
  a.src.file_name = a.tmp.path() / "p.asm";
  // Assemble carries src.modified into MODFLAG and clears it. The second call sees an unmodified
  // source and must not set MODFLAG back to false.
  Assemble(a.src, a.core, a.tab, a.nSym, a.MODFLAG);
  EXPECT_TRUE(a.MODFLAG);
  EXPECT_FALSE(a.src.modified);
  Assemble(a.src, a.core, a.tab, a.nSym, a.MODFLAG);  // a second assembly keeps it
  EXPECT_TRUE(a.MODFLAG);
}

TEST(Assembler, Include) {
  Asm a(84);
  fs::create_directories(a.tmp.path() / "Sub");
  suite::write_file_atomic(a.tmp.path() / "Sub" / "Defs.Inc", "COUNT EQU 12\r\n MOVLW 7\r\n");
  // The name has a backslash and other letter case than the file on disk, and must be found all
  // the same. COUNT, defined inside the include, is usable outside it: 0x0080 plus 12 gives
  // 0x008C.
  ASSERT_EQ(a.run({" INCLUDE \"sub\\defs.inc\"", " MOVWF COUNT"}), 0) << a.error_after(0);
  EXPECT_EQ(a.core.Prog[0], 0x3007);
  EXPECT_EQ(a.core.Prog[1], 0x008C);
  // Words from an include belong to the line of the INCLUDE itself.
  EXPECT_EQ(a.core.Lines[0], 0);

  EXPECT_EQ(a.run({" INCLUDE \"missing.inc\""}), 1);
  EXPECT_EQ(a.error_after(0), "***ERROR*** Invalid File Name");
  EXPECT_EQ(a.run({" INCLUDE missing.inc"}), 1);
  EXPECT_EQ(a.error_after(0), "***ERROR*** Invalid File Name");

  suite::write_file_atomic(a.tmp.path() / "bad.inc", " MOVLW 999\n FROB 2\n");
  // Both errors in the include count, but the source gets a single error line below the INCLUDE.
  EXPECT_EQ(a.run({" INCLUDE \"bad.inc\"", " NOP"}), 2);
  EXPECT_EQ(a.src.lines, (std::vector<std::string>{" INCLUDE \"bad.inc\"",
                                                   "***ERROR*** Include File Contains Errors", " NOP"}));
}

// Only regular files are included, and only up to the bound: a device, a fifo or a
// folder is no include file, and a file too large is refused with its own message.
TEST(Assembler, IncludeOnlyRegularFilesOfBoundedSize) {
  Asm a(84);
  fs::create_directories(a.tmp.path() / "folder.inc");
  std::string fifo = (a.tmp.path() / "pipe.inc").string();
  // Opening a fifo for reading blocks while it has no writer, so without a check of the file type
  // this test could hang. The link to /dev/zero checks that the target's type decides.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", a.tmp.path() / "zero.inc");
  std::string big(kMaxIncludeBytes + 1, ' ');
  suite::write_file_atomic(a.tmp.path() / "big.inc", big);
  // One byte less is exactly the limit. The replacement puts ten characters in place of ten, so
  // the size stays there.
  big.pop_back();
  big.replace(0, 10, " MOVLW 7\n\n");
  suite::write_file_atomic(a.tmp.path() / "fits.inc", big);
  struct Case {
    const char* line;
    int errors;
    const char* error;
  } cases[] = {
      {" INCLUDE \"/dev/zero\"", 1, "Invalid File Name"},  // an absolute path may stay
      {" INCLUDE \"zero.inc\"", 1, "Invalid File Name"},
      {" INCLUDE \"pipe.inc\"", 1, "Invalid File Name"},
      {" INCLUDE \"folder.inc\"", 1, "Invalid File Name"},
      {" INCLUDE \"big.inc\"", 1, "Include File Too Large"},
      {" INCLUDE \"fits.inc\"", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(a.run({c.line, " NOP"}), c.errors);
    if (c.error) {
      EXPECT_EQ(a.error_after(0), std::string("***ERROR*** ") + c.error);
    }
  }
  EXPECT_EQ(a.core.Prog[0], 0x3007);  // fits.inc's MOVLW, then the source's NOP
  EXPECT_EQ(a.core.Prog[1], 0);
}

// Hostile sources: very long lines, binary bytes, labels of every length, huge
// numbers, an include that includes itself, an empty text.  No crash, no hang,
// and the messages of the assembler.
TEST(Assembler, HostileInput) {
  // Strings built with an explicit length keep an embedded NUL, at which a plain literal would be
  // cut.
  struct Case { std::vector<std::string> lines; int errors; const char* error; } cases[] = {
      {{std::string(10000, 'A')}, 0, nullptr},  // a label, cut to the line buffer
      {{std::string(10000, '@')}, 1, "Invalid Instruction"},
      {{" MOVLW " + std::string(10000, '9')}, 1, "Value Too Large For Field"},
      {{" GOTO " + std::string(5000, '1') + "B"}, 1, "Value Too Large For Field"},
      {{std::string(" MOVLW 5 ;") + std::string(10000, ';')}, 0, nullptr},
      {{std::string("\x01\x02\xff\xfe\x80 \x7f\x1b", 8)}, 1, "Invalid Instruction"},
      {{std::string(" MOVLW \xff", 8)}, 1, "Value Too Large For Field"},
      {{std::string(" MOV\0LW 5", 9)}, 1, "Invalid Instruction"},
      {{" MOVLW '"}, 1, "Value Too Large For Field"},
      {{" MOVLW ''"}, 1, "Value Too Large For Field"},
      {{" INCLUDE \"\""}, 1, "Invalid File Name"},
      {{" INCLUDE \"" + std::string(300, 'x') + ".inc\""}, 1, "Invalid File Name"},
      {{"=", " NOP"}, 1, "Invalid Instruction"},
      {{" MOVLW -99999999999999999999"}, 1, "Value Too Large For Field"},
  };
  for (auto& k : cases) {
    Asm a(84);
    EXPECT_EQ(a.run(k.lines), k.errors) << k.lines[0].substr(0, 20);
    if (k.error) {
      EXPECT_EQ(a.error_after(0), std::string("***ERROR*** ") + k.error) << k.lines[0].substr(0, 20);
    }
  }
  Asm loop(84);
  // An equate that names itself must end in an error instead of endless substitution.
  EXPECT_EQ(loop.run({"X EQU X", " MOVLW X"}), 1);
  EXPECT_EQ(loop.error_after(1), "***ERROR*** Value Too Large For Field");
  // labels of every length the line buffer holds
  for (size_t n : {1, 2, 15, 16, 31, 32, 63, 64, 100, 120, 121}) {
    Asm a(54);
    std::string label = "L" + std::string(n - 1, 'x');
    EXPECT_EQ(a.run({label, " NOP", " GOTO " + label}), 0) << n;
    EXPECT_EQ(a.core.Prog[1], 0xA00) << n;
  }
  // an include file that includes itself: one level only
  Asm self(84);
  suite::write_file_atomic(self.tmp.path() / "self.inc", " NOP\n INCLUDE \"self.inc\"\n");
  EXPECT_EQ(self.run({" INCLUDE \"self.inc\""}), 1);
  EXPECT_EQ(self.error_after(0), "***ERROR*** Include File Contains Errors");
  // an include file of binary bytes
  Asm junk(84);
  std::string bytes;
  // 37 is odd, so 256 consecutive steps hit each byte value once, line ends and NUL included. The
  // test asks only for at least one error, not an exact count.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  suite::write_file_atomic(junk.tmp.path() / "junk.inc", bytes);
  EXPECT_GE(junk.run({" INCLUDE \"junk.inc\""}), 1);
  EXPECT_EQ(junk.error_after(0), "***ERROR*** Include File Contains Errors");
  // an empty text assembles nothing and shows nothing
  Asm empty(54);
  EXPECT_EQ(empty.run({}), 0);
  EXPECT_TRUE(empty.messages.empty());
  EXPECT_EQ(empty.core.ProgLoad, 0);
}

TEST(IntelHex, ExampleRecord) {
  HexWriter h;
  h.add(0, 0x0C05);
  h.add(1, 0x0006);
  EXPECT_EQ(h.finish(), ":04000000050C0600E5\r\n:00000001FF\r\n");
  // Only the lowest digits asked for are kept; shorter values are padded with zeros.
  EXPECT_EQ(MakeHex(0xABCD, 2), "CD");
  EXPECT_EQ(MakeHex(0x1F, 4), "001F");
}

}  // namespace

namespace {

// Other assemblers' short forms and END are never taken for labels: each is reported
// on its line, and nothing after it is assembled silently.
TEST(Assembler, ReservedNamesAreInvalidInstructions) {
  for (const char* name : {"SKPZ", "SKPNZ", "SKPC", "SKPNC", "CLRC", "SETC", "CLRZ", "setz", "END"}) {
    for (int model : {54, 84}) {
      Asm a(model);
      EXPECT_EQ(a.run({" MOVF 12,W", std::string(" ") + name, " INCF 12,F"}), 1) << name;
      EXPECT_EQ(a.error_after(1), "***ERROR*** Invalid Instruction") << name;
      Asm b(model);
      EXPECT_EQ(b.run({std::string(name) + " NOP"}), 1) << name;  // not a label either
      EXPECT_EQ(b.error_after(0), "***ERROR*** Invalid Instruction") << name;
    }
  }
}

// Error lines for every line of a long text: each below its own line, in one pass.
TEST(Assembler, ManyErrorLines) {
  Asm a(84);
  std::vector<std::string> lines;
  for (int i = 0; i < 30000; ++i) lines.push_back(i % 3 == 2 ? "; fine" : " RESET 0");  // no RESET here
  lines.push_back(" MOVLW 30");
  // Two of every three lines in 30000 fail, giving 20000 errors and 30001 + 20000 = 50001 lines.
  EXPECT_EQ(a.run(lines), 20000);
  ASSERT_EQ(a.src.lines.size(), 50001u);
  for (size_t i = 0, src = 0; i < a.src.lines.size(); ++src) {
    ASSERT_EQ(a.src.lines[i], lines[src]) << i;
    if (src % 3 != 2 && src < 30000) {
      ASSERT_EQ(a.src.lines[i + 1], "***ERROR*** Invalid Instruction") << i;
      i += 2;
    } else {
      ++i;
    }
  }
  // the next assembly of the corrected text drops them again and maps the lines
  for (std::string& l : a.src.lines)
    if (l == " RESET 0") l = "; fixed";
  std::vector<std::string> again = a.src.lines;
  EXPECT_EQ(a.run(again), 0);
  EXPECT_EQ(a.src.lines.size(), 30001u);
  EXPECT_EQ(a.core.Prog[0], 0x301E);
  EXPECT_EQ(a.core.Lines[0], 30000);
}

// Long lines are read whole; a bare CR ends a line, in the text and in include files.
TEST(Assembler, LongLinesAndBareCr) {
  Asm a(84);
  // Behind the 300 characters stands a MOVLW that belongs to the comment; were the line split
  // there, it could fill word 2, which must stay EmptyWord.
  EXPECT_EQ(a.run({std::string(140, ' ') + "MOVLW 5", " NOP ;" + std::string(300, 'x') + " MOVLW"}), 0);
  EXPECT_EQ(a.core.Prog[0], 0x3005);
  EXPECT_EQ(a.core.Prog[1], 0x0000);
  EXPECT_EQ(a.core.Prog[2], EmptyWord);
  Asm b(84);
  // The first string holds a bare CR and a CR LF pair and becomes three lines: the pair ends one
  // line, not two, and the final CR of the second string adds no empty line.
  EXPECT_EQ(b.run({" MOVLW 1\r MOVLW 2\r\n MOVLW 3", " MOVLW 4\r"}), 0);
  EXPECT_EQ(b.src.lines, (std::vector<std::string>{" MOVLW 1", " MOVLW 2", " MOVLW 3", " MOVLW 4"}));
  EXPECT_EQ(b.core.Prog[2], 0x3003);
  EXPECT_EQ(b.core.Prog[3], 0x3004);
  EXPECT_EQ(b.core.Lines[3], 3);
  Asm c(84);
  suite::write_file_atomic(c.tmp.path() / "defs.inc", " MOVLW 7\r MOVLW 8\r" + std::string(200, ' ') + "MOVLW 9\r");
  EXPECT_EQ(c.run({" INCLUDE \"defs.inc\"", " NOP"}), 0);
  EXPECT_EQ(c.core.Prog[0], 0x3007);
  EXPECT_EQ(c.core.Prog[1], 0x3008);
  EXPECT_EQ(c.core.Prog[2], 0x3009);
  EXPECT_EQ(c.core.Prog[3], 0x0000);
}

}  // namespace
