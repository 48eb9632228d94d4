// The assembler against gputils' gpasm over a corpus in the syntax both accept
// (decimal radix, symbols without regard to case, INHX8M): the same words at the same
// addresses, and the same bytes wherever the record layout allows.
#include <gtest/gtest.h>

#include <random>

#include "mcusim/tests/cross_tools.h"
#include "platform/base/files.h"

using namespace mcusim;
using namespace mcusim::testing;

namespace {

// Assembles the same source with this project's assembler and with the external gpasm program and
// compares the two hex files. Each comparison runs in a fresh temporary folder; the tests feed it
// a fixed two-line program, hand-written ones and random ones. Word maps are compared after
// normalisation, raw bytes only where records must break at the same places. Without gpasm
// installed the tests skip themselves. Here a model number becomes gpasm's processor name, and a
// number other than 54, 57 or 71 counts as the 84.
const char* gpasm_proc(int model) {
  switch (model) {
    case 54: return "p16c54";
    case 57: return "p16c57";
    case 71: return "p16c71";
    default: return "p16c84";
  }
}

// gpasm writes the 14-bit CLRW as 0x0103, this assembler as 0x0100 (its table's base
// word); both are CLRW to the processor.  Their maps are compared with that masked.
std::map<unsigned, uint16_t> normalised(std::map<unsigned, uint16_t> m, int model) {
  if (model > 60)
    for (auto& [a, w] : m)
      if (w == 0x0103) w = 0x0100;
  return m;
}

// The -1 defaults differ from success, so a run that never happened cannot pass as one; a hex
// string stays empty when its file could not be read.
struct Result {
  std::string ours_hex, their_hex;
  int our_errors = -1, their_rc = -1;
  std::string log;
};

Result both(int model, const std::string& text) {
  TempDir tmp;
  Result r;
  PicCore core;
  core.select_model(model);
  r.our_errors = assemble_text(core, text, tmp.path(), "ours.asm");
  if (auto h = suite::read_file(tmp.path() / "ours.hex")) r.ours_hex = *h;
  // END is added for gpasm only, because this project's assembler reports END as an invalid
  // instruction.
  suite::write_file_atomic(tmp.path() / "theirs.asm", text + " END\n");
  r.their_rc = run_tool({"gpasm", "-p", gpasm_proc(model), "-r", "dec", "-i", "-a", "inhx8m", "-n", "-w", "2",
                         "-o", "theirs.hex", "theirs.asm"},
                        r.log, tmp.path());
  if (auto h = suite::read_file(tmp.path() / "theirs.hex")) r.their_hex = *h;
  return r;
}

// A random source using every mnemonic of the family with operands in the notations
// both assemblers read.  `aligned` keeps every ORG on a 16-byte record boundary.
std::string random_source(int model, std::mt19937& rng, bool aligned) {
  const bool is12 = model < 60;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Hex numbers get a leading 0, since FFH would read as a label while 0FFH is a number. The
  // binary form skips leading zeros but keeps the last digit: 5 gives 101B and 0 gives 0B.
  auto number = [&](int v) -> std::string {
    char buf[40];
    switch (pick(0, 3)) {
      case 0: std::snprintf(buf, sizeof buf, "%d", v); break;
      case 1: std::snprintf(buf, sizeof buf, "0%XH", v); break;
      case 2: std::snprintf(buf, sizeof buf, "0%xh", v); break;
      default: {
        std::string b;
        for (int i = 11; i >= 0; --i)
          if (v >> i || i == 0) b += ((v >> i) & 1) ? '1' : '0';
        std::snprintf(buf, sizeof buf, "%sB", b.c_str());
      }
    }
    return buf;
  };
  const int fmax = is12 ? 31 : 127;
  std::string s = "FREG EQU " + std::to_string(pick(8, fmax)) + "\nBITN = " + std::to_string(pick(0, 7)) + "\n";
  const char* fd12[] = {"SUBWF", "DECF", "IORWF", "ANDWF", "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ",
                        "RRF", "RLF", "SWAPF", "INCFSZ"};
  const char* bits[] = {"BCF", "BSF", "BTFSC", "BTFSS"};
  std::vector<const char*> lits = {"RETLW", "MOVLW", "IORLW", "ANDLW", "XORLW"};
  std::vector<const char*> plain = {"NOP", "SLEEP", "CLRWDT"};
  // In aligned sources the bytes are compared unmasked, so the 14-bit CLRW must not appear there.
  if (is12 || !aligned) plain.push_back("CLRW");  // see `normalised`
  if (is12) plain.push_back("OPTION");
  else {
    lits.push_back("SUBLW");
    lits.push_back("ADDLW");
    plain.push_back("RETURN");
    plain.push_back("RETFIE");
  }
  const char* dests[] = {"W", "F", "w", "f", "0", "1"};
  int n = pick(10, 40), labels = 0, addr = 0;
  for (int i = 0; i < n; ++i) {
    std::string line;
    // Labels are numbered as they are defined and jumps pick below that count, so a jump never
    // names an undefined label.
    if (pick(0, 5) == 0) line += "L" + std::to_string(labels++) + (pick(0, 1) ? ":" : "");
    line += " ";
    switch (pick(0, 9)) {
      case 0: line += plain[static_cast<size_t>(pick(0, static_cast<int>(plain.size()) - 1))]; break;
      case 1: line += std::string(pick(0, 1) ? "MOVWF " : "CLRF ") + (pick(0, 3) ? number(pick(0, fmax)) : "FREG"); break;
      case 2: case 3:
        line += std::string(fd12[pick(0, 13)]) + " " + (pick(0, 3) ? number(pick(0, fmax)) : "freg") +
                (pick(0, 1) ? "," : " , ") + dests[pick(0, 5)];
        break;
      case 4: case 5:
        line += std::string(bits[pick(0, 3)]) + " " + number(pick(0, fmax)) + "," + (pick(0, 2) ? number(pick(0, 7)) : "BITN");
        break;
      case 6: case 7: {
        int v = pick(0, 255);
        // The quote and the semicolon are left out because they could end the literal or start a
        // comment.
        std::string lit = (pick(0, 4) == 0 && v >= 33 && v < 127 && v != '\'' && v != ';') ? std::string("'") + char(v) + "'" : number(v);
        line += std::string(lits[static_cast<size_t>(pick(0, static_cast<int>(lits.size()) - 1))]) + " " + lit;
        break;
      }
      case 8:
        if (is12) line += std::string("TRIS ") + std::to_string(pick(5, 7));
        else line += "NOP";
        break;
      default:
        if (labels > 0 && pick(0, 1)) line += std::string(pick(0, 1) ? "GOTO L" : "CALL L") + std::to_string(pick(0, labels - 1));
        else line += std::string(pick(0, 1) ? "GOTO " : "CALL ") + number(pick(0, is12 ? 255 : 1023));
        break;
    }
    if (pick(0, 6) == 0) line += " ; note";
    s += line + "\n";
    // Each pass emits exactly one word, so addr follows the location counter of both assemblers.
    ++addr;
    if (pick(0, 25) == 0) {  // forward only, so no word is assembled twice
      addr += pick(1, 40);
      // Eight words fill a 16-byte record: 13 is raised to 16, and 16 stays.
      if (aligned) addr = (addr + 7) / 8 * 8;
      s += " ORG " + std::to_string(addr) + "\n";
    }
  }
  return s;
}

TEST(AssemblerVsGpasm, ThePartsExampleRecord) {
  if (!have_tool("gpasm")) GTEST_SKIP() << "gpasm not installed";
  Result r = both(54, " MOVLW 5\n TRIS 6\n");
  EXPECT_EQ(r.our_errors, 0);
  EXPECT_EQ(r.their_rc, 0) << r.log;
  // MOVLW 5 is 0C05 and TRIS 6 is 0006, written low byte first. The bytes 04, 05, 0C and 06 add up
  // to 1B, and the checksum E5 brings that to 100.
  EXPECT_EQ(r.ours_hex, ":04000000050C0600E5\r\n:00000001FF\r\n");
  EXPECT_EQ(r.ours_hex, r.their_hex);
}

TEST(AssemblerVsGpasm, HandWrittenPrograms) {
  if (!have_tool("gpasm")) GTEST_SKIP() << "gpasm not installed";
  struct Case { int model; const char* text; } cases[] = {
      {54, "COUNT EQU 10\nSTART MOVLW 0FFH\n TRIS 6\n CLRF COUNT\nLOOP: INCF COUNT,F\n BTFSS 3,2\n GOTO LOOP\n"
           " ORG 511\n GOTO START\n"},
      {57, " MOVLW 101B\n MOVWF 20\n BSF 3,5\n CALL SUB\n GOTO 0\nSUB RETLW 'z'\n"},
      {84, "TMP = 20H\n ORG 0\n GOTO MAIN\n ORG 4\n BCF 11,2\n RETFIE\nMAIN MOVLW 0A0H\n MOVWF 11\n"
           " BSF 3,5\n MOVLW 8\n MOVWF 1\n BCF 3,5\nLOOP INCF TMP,f\n GOTO LOOP\n"},
      {71, " MOVLW 41H\n MOVWF 8\n BSF 8,2\nWAIT BTFSC 8,2\n GOTO WAIT\n MOVF 9,W\n SUBLW 200\n ADDLW 0C8H\n"},
  };
  for (auto k : cases) {
    Result r = both(k.model, k.text);
    EXPECT_EQ(r.our_errors, 0) << k.text;
    // Stops the test here, because a failed gpasm run leaves no map worth comparing.
    ASSERT_EQ(r.their_rc, 0) << r.log;
    // ORG gaps may split records differently, so words are compared by address and not as text.
    EXPECT_EQ(parse_hex(r.ours_hex), normalised(parse_hex(r.their_hex), k.model)) << k.text;
  }
}

TEST(AssemblerVsGpasm, RandomCorpus) {
  if (!have_tool("gpasm")) GTEST_SKIP() << "gpasm not installed";
  // The fixed seed repeats the same sequence in each run, and the source is printed on failure.
  std::mt19937 rng(20261221);
  int identical = 0, compared = 0;
  for (int model : {54, 57, 71, 84}) {
    for (int i = 0; i < 25; ++i) {
      bool aligned = i % 2 == 0;
      std::string text = random_source(model, rng, aligned);
      Result r = both(model, text);
      ASSERT_EQ(r.our_errors, 0) << text;
      ASSERT_EQ(r.their_rc, 0) << text << r.log;
      EXPECT_EQ(parse_hex(r.ours_hex), normalised(parse_hex(r.their_hex), model)) << model << "\n" << text;
      ++compared;
      if (aligned) {
        EXPECT_EQ(r.ours_hex, r.their_hex) << model << "\n" << text;
        ++identical;
      }
    }
  }
  EXPECT_EQ(compared, 100);
  // Of the 25 sources per model, those with even i from 0 to 24 are aligned: 13 times 4 models
  // gives 52. The totals show that the loops ran in full.
  EXPECT_EQ(identical, 52);
}

}  // namespace
