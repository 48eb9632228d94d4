// The run without display against the stepping run: the same programs end in the same
// state, register for register, with the same pin samples and blinks on the way.
#include <gtest/gtest.h>

#include <tuple>

#include "mcusim/tests/cross_tools.h"
#include "mcusim/tests/workloads.h"

using namespace mcusim;
using namespace mcusim::testing;

namespace {

// Everything the simulation keeps, except the change marks (nothing is drawn).
auto state_of(const PicCore& c) {
  std::vector<uint32_t> regs;
  for (const auto& r : c.RGS) regs.push_back(r ? r->value : 0xDEADu);
  for (const auto& r : c.OPT) regs.push_back(r.value);
  for (const auto& r : c.STK) regs.push_back(r ? r->value : 0xDEADu);
  for (const PicReg* r : {&c.I_reg, &c.ALU, &c.ICNTR, &c.WDT}) regs.push_back(r->value);
  std::vector<int> flags{c.Stkptr, c.AOP, c.Stat, c.State, c.TIME, c.scol, c.FNOP, c.ILen,
                         c.RTD1, c.RTD2, c.WTD1, c.WTD2, c.RTHold, c.GF, c.EEState, c.EECnt, c.ADState, c.ADCnt,
                         c.Ta.INST, c.Ta.f, c.Ta.d, c.Ta.k, c.Ta.b, c.Ta.TxtStr[0]};
  return std::tuple(regs, flags, c.Rate, c.Prescaler, c.EEProm);
}

// Counts what a fast run tells the panel.
struct Recorder : PicDisplay {
  int samples = 0, blinks = 0, other = 0;
  void IOhist() override { ++samples; }
  void StatPrint(int status, bool) override { status == STAT_RUN ? ++blinks : ++other; }
  void RegStat(bool) override { ++other; }
  void IRPrint(const Tcode&) override { ++other; }
};

struct Program {
  const char* name;
  int model;
  const char* text;
};

// The benchmark's workloads, and programs that move the prescaler while it counts:
// rates set by OPTION, TMR0 written (which clears the prescaler), CLRWDT, a 12-bit
// OPTION instruction, the external clock with the prescaler on the watchdog, SLEEP.
std::vector<Program> programs() {
  std::vector<Program> p;
  for (const Workload& w : workloads) p.push_back({w.name, 84, w.text});
  p.push_back({"rate_changes", 84,
               " GOTO MAIN\n ORG 4\n INCF 20,F\n BCF 11,2\n MOVLW 3\n ADDWF 21,F\n RETFIE\n"
               "MAIN BSF 3,5\n MOVLW 5\n MOVWF 1\n BCF 3,5\n MOVLW 0A0H\n MOVWF 11\n"
               "LOOP INCF 22,F\n BTFSC 22,4\n CLRF 1\n BTFSS 22,6\n GOTO LOOP\n"
               " BSF 3,5\n MOVF 21,W\n ANDLW 7\n MOVWF 1\n BCF 3,5\n CLRWDT\n GOTO LOOP\n"});
  p.push_back({"external_clock", 84,
               "MAIN BSF 3,5\n MOVLW 2DH\n MOVWF 1\n BCF 3,5\n"
               "LOOP INCF 22,F\n BTFSC 22,7\n CLRWDT\n GOTO LOOP\n"});
  p.push_back({"option_12bit", 54,
               "MAIN MOVLW 2\n OPTION\nLOOP INCF 10H,F\n MOVF 1,W\n MOVWF 11H\n BTFSC 10H,5\n"
               " CLRF 1\n DECFSZ 12H,F\n GOTO LOOP\n MOVLW 6\n OPTION\n GOTO LOOP\n"});
  // a computed jump through PCL, and TMR0 written and read on the instruction clock
  p.push_back({"pcl_table", 84,
               " BSF 3,5\n MOVLW 8\n MOVWF 1\n BCF 3,5\n"
               "MAIN INCF 20,F\n MOVF 20,W\n ANDLW 3\n ADDWF 2,F\n GOTO A\n GOTO B\n GOTO C\n GOTO D\n"
               "A INCF 21,F\n GOTO MAIN\nB MOVWF 2\nC CLRF 1\n GOTO MAIN\nD MOVF 1,W\n MOVWF 23\n GOTO MAIN\n"});
  p.push_back({"sleep", 84, " MOVLW 200\n MOVWF 30\nL DECFSZ 30,F\n GOTO L\n SLEEP\n GOTO L\n"});
  return p;
}

TEST(QuietRun, EndsInTheStateOfTheSteppingRun) {
  TempDir tmp;
  for (const Program& prog : programs()) {
    for (int scale : {10, 100, 1000}) {
      PicCore stepped, quiet;
      Recorder seen_stepped, seen_quiet;
      for (PicCore* c : {&stepped, &quiet}) {
        c->select_model(prog.model);
        ASSERT_EQ(assemble_text(*c, prog.text, tmp.path(), std::string(prog.name) + ".asm"), 0) << prog.name;
        c->PC() = 0;
        c->set_TScale(scale);
        c->Stat = STAT_RUN;
        c->State = 1;
      }
      stepped.set_display(&seen_stepped);
      quiet.set_display(&seen_quiet);
      // Slices of odd lengths: every slice starts and ends the prescaler's count.
      uint64_t total = 0;
      for (uint64_t slice : {1u, 7u, 255u, 1000u, 4099u, 65536u}) {
        uint64_t ran = quiet.run(slice);
        for (uint64_t i = 0; i < ran; ++i) stepped.PicMachine();
        total += ran;
        ASSERT_EQ(state_of(quiet), state_of(stepped)) << prog.name << " scale " << scale << " after " << total;
        if (!quiet.State) break;
      }
      EXPECT_EQ(seen_quiet.samples, seen_stepped.samples) << prog.name;
      EXPECT_EQ(seen_quiet.blinks, seen_stepped.blinks) << prog.name;
      EXPECT_EQ(seen_quiet.other, seen_stepped.other) << prog.name;
      if (std::string(prog.name) != "sleep") {
        EXPECT_GT(total, 70000u) << prog.name;
      }
    }
  }
}

// A run to a target stops on it in both ways, and the watchdog's time-out (which
// steps) lands where stepping puts it.
TEST(QuietRun, TargetsAndTheWatchdog) {
  TempDir tmp;
  PicCore stepped, quiet;
  for (PicCore* c : {&stepped, &quiet}) {
    c->select_model(84);
    ASSERT_EQ(assemble_text(*c, workloads[0].text, tmp.path(), "t.asm"), 0);
    c->PC() = 0;
    c->set_TScale(1000);
    c->Stat = STAT_RUN;
    c->State = 1;
  }
  uint64_t ran = quiet.run(1000000, 3);
  for (uint64_t i = 0; i < ran; ++i) stepped.PicMachine();
  EXPECT_EQ(quiet.PC(), 3u);
  EXPECT_EQ(state_of(quiet), state_of(stepped));
  for (PicCore* c : {&stepped, &quiet}) {
    c->WDOG = 1;
    c->WDT.value = 0xFFFFFFF0u;  // 16 ticks of 128 cycles (prescaler 1:256 on the watchdog)
  }
  ran = quiet.run(3000);
  for (uint64_t i = 0; i < ran; ++i) stepped.PicMachine();
  EXPECT_EQ(state_of(quiet), state_of(stepped));
  EXPECT_LT(quiet.WDT.value, 0x1000u);  // it timed out on the way
}

}  // namespace
