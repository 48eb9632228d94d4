// The execution cycle: ALU rows and flags, skips, jumps and the stack, the
// prescaler, timer and watchdog, interrupts, and what the display is told.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mcusim/pic_core.h"

using namespace mcusim;

namespace {

struct Machine {
  explicit Machine(int model) {
    c.select_model(model);
    c.PC() = 0;
    for (size_t i = 0; i < c.Prog.size(); ++i) c.Prog[i] = 0;
  }
  void load(std::initializer_list<uint16_t> words, size_t at = 0) {
    for (uint16_t w : words) c.Prog[at++] = w;
  }
  void run(int n) {
    c.State = 1;
    c.run(static_cast<uint64_t>(n));
  }
  PicCore c;
};

constexpr uint32_t C = 1, DC = 2, Z = 4;

TEST(Alu, RowsAndFlags) {
  // 14-bit words on register 0x20 with W preset; the result lands in W (d = 0) or f.
  struct Case {
    const char* what;
    uint16_t word;
    uint32_t w, f, c_in;
    uint32_t result, flags, alu;
  } cases[] = {
      {"SUBWF 25-10", 0x0220, 0x10, 0x25, 0, 0x15, C | DC, 0x115},
      {"SUBWF 05-10", 0x0220, 0x10, 0x05, 0, 0xF5, DC, 0xF5},
      {"SUBWF 03-05", 0x0220, 0x05, 0x03, 0, 0xFE, 0, 0xFE},
      {"SUBWF equal", 0x0220, 0x42, 0x42, 0, 0x00, C | DC | Z, 0x100},
      {"ADDWF 80+80", 0x0720, 0x80, 0x80, 0, 0x00, C | Z, 256},
      {"ADDWF 0F+01", 0x0720, 0x01, 0x0F, 0, 0x10, DC, 0x10},
      {"DECF 0", 0x0320, 0, 0x00, 0, 0xFF, 0, 0xFFFFFFFF},
      {"DECF 1", 0x0320, 0, 0x01, 0, 0x00, Z, 0},
      {"IORWF", 0x0420, 0x0F, 0xF0, 0, 0xFF, 0, 0xFF},
      {"ANDWF", 0x0520, 0x0F, 0xF0, 0, 0x00, Z, 0},
      {"XORWF", 0x0620, 0xFF, 0x0F, 0, 0xF0, 0, 0xF0},
      {"COMF", 0x0920, 0, 0x0F, 0, 0xF0, 0, 0xF0},
      {"INCF FF", 0x0A20, 0, 0xFF, 0, 0x00, Z, 0},
      {"RRF C in", 0x0C20, 0, 0x02, C, 0x81, 0, 0x81},
      {"RRF C out", 0x0C20, 0, 0x01, 0, 0x00, C, 0},
      {"RLF C in", 0x0D20, 0, 0x40, C, 0x81, 0, 0x81},
      {"RLF C out", 0x0D20, 0, 0x80, 0, 0x00, C, 0x100},
      {"SWAPF", 0x0E20, 0, 0x5A, 0, 0xA5, 0, 0x5A5},
      {"SUBLW 25-10", 0x3C25, 0x10, 0, 0, 0x15, C | DC, 0x115},
      {"ADDLW 80+80", 0x3E80, 0x80, 0, 0, 0x00, C | Z, 256},
      {"IORLW", 0x3800, 0x00, 0, 0, 0x00, Z, 0},
      {"ANDLW", 0x39F0, 0x3C, 0, 0, 0x30, 0, 0x30},
      {"XORLW", 0x3AFF, 0x0F, 0, 0, 0xF0, 0, 0xF0},
      {"MOVF 0", 0x0820, 0x55, 0x00, 0, 0x00, Z, 12345},
  };
  for (const Case& k : cases) {
    Machine m(84);
    PicCore& c = m.c;
    c.W() = k.w;
    c.RGS[0x20]->value = k.f;
    c.STATUS() = 0x18 | k.c_in;
    c.ALU.value = 12345;
    m.load({k.word});
    m.run(1);
    EXPECT_EQ(c.W(), k.result) << k.what;
    EXPECT_EQ(c.STATUS() & 7, k.flags) << k.what;
    EXPECT_EQ(c.ALU.value, k.alu) << k.what;
    EXPECT_EQ(c.ICNTR.value, 1u) << k.what;
  }
}

TEST(Alu, FlagsOverrideAResultWrittenToStatus) {
  Machine m(84);
  m.c.W() = 0x00;
  m.c.STATUS() = 0x18;
  m.load({0x0A83});  // INCF STATUS,F: 0x19, then Z computed from 0x19 (clear)
  m.run(1);
  EXPECT_EQ(m.c.STATUS(), 0x19u);
  m.load({0x0183});  // CLRF STATUS: stored 0x18, then Z set
  m.c.PC() = 0;
  m.run(1);
  EXPECT_EQ(m.c.STATUS(), 0x1Cu);
}

TEST(Skips, TakeTwoCyclesAndSkipTheWord) {
  struct Case { const char* what; uint16_t word; uint32_t f; bool skip; } cases[] = {
      {"DECFSZ 1", 0x0BA0, 1, true},   {"DECFSZ 2", 0x0BA0, 2, false},
      {"INCFSZ FF", 0x0FA0, 0xFF, true}, {"INCFSZ 0", 0x0FA0, 0, false},
      {"BTFSC clear", 0x1820, 0xFE, true}, {"BTFSC set", 0x1820, 0x01, false},
      {"BTFSS set", 0x1C20, 0x01, true},  {"BTFSS clear", 0x1C20, 0x00, false},
  };
  for (const Case& k : cases) {
    Machine m(84);
    m.c.RGS[0x20]->value = k.f;
    m.load({k.word, 0x3077, 0x0000});  // the skipped word would load W
    m.run(1);
    EXPECT_EQ(m.c.ICNTR.value, k.skip ? 2u : 1u) << k.what;
    EXPECT_EQ(m.c.PC(), k.skip ? 2u : 1u) << k.what;
    m.run(1);
    EXPECT_EQ(m.c.W() == 0x77, !k.skip) << k.what;
  }
}

TEST(Jumps, TwelveBitPagesAndCalls) {
  Machine m(57);
  m.c.STATUS() = 0x18 | 0x20;  // PA0: page 1
  m.load({0x945});             // CALL 45h
  m.run(1);
  EXPECT_EQ(m.c.PC(), 0x245u);
  EXPECT_EQ(m.c.STK[0]->value, 1u);
  EXPECT_EQ(m.c.ICNTR.value, 2u);
  m.load({0xBFF}, 0x245);  // GOTO 1FFh within page 1
  m.run(1);
  EXPECT_EQ(m.c.PC(), 0x3FFu);
  m.load({0x812}, 0x3FF);  // RETLW 12h
  m.run(1);
  EXPECT_EQ(m.c.PC(), 1u);
  EXPECT_EQ(m.c.W(), 0x12u);
  EXPECT_EQ(m.c.ICNTR.value, 6u);
}

TEST(Jumps, StackIsCircular) {
  Machine m(84);
  for (int i = 0; i < 9; ++i) m.load({static_cast<uint16_t>(0x2000 | (0x10 * (i + 1)))}, static_cast<size_t>(0x10 * i));
  m.run(9);  // nine nested calls
  EXPECT_EQ(m.c.Stkptr, 1);
  EXPECT_EQ(m.c.STK[0]->value, 0x81u);  // the ninth return address replaced the first
  Machine t(54);
  for (int i = 0; i < 3; ++i) t.load({static_cast<uint16_t>(0x900 | (0x10 * (i + 1)))}, static_cast<size_t>(0x10 * i));
  t.run(3);
  EXPECT_EQ(t.c.Stkptr, 1);
  EXPECT_EQ(t.c.STK[0]->value, 0x21u);
  t.load({0x0800}, 0x30);  // RETLW: pops the third return address
  t.run(1);
  EXPECT_EQ(t.c.PC(), 0x21u);
}

// The stack box shows every level: a push or a pop marks them all for redrawing.
TEST(Jumps, StackMarksEveryLevel) {
  for (uint16_t word : {uint16_t{0x2005}, uint16_t{0x0008}}) {  // CALL 5, RETURN
    Machine m(84);
    m.load({word});
    m.run(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.c.STK[static_cast<size_t>(i)]->chng, 1) << word << " " << i;
    EXPECT_EQ(m.c.RGS[2]->chng, 1);
  }
}

TEST(Timer, PrescalerRates) {
  // OPTION 0x08: prescaler on the watchdog; the timer advances every cycle, one
  // cycle late.  OPTION 0x00: every second cycle.
  struct Case { uint32_t option; int cycles; uint32_t tmr; } cases[] = {
      {0x08, 1, 0}, {0x08, 2, 1}, {0x08, 10, 9}, {0x00, 2, 0}, {0x00, 3, 1}, {0x00, 10, 4}, {0x01, 10, 2}};
  for (auto k : cases) {
    Machine m(84);
    m.c.RGS[129]->value = k.option;
    m.c.Rate = 2u << (k.option & 7);
    m.run(k.cycles);
    EXPECT_EQ(m.c.timer_reg().value, k.tmr) << k.option << " " << k.cycles;
  }
}

TEST(Timer, LoweredRateDoesNotStall) {
  Machine m(84);
  m.c.RGS[129]->value = 0x07;  // 1:256
  m.c.Rate = 256;
  m.run(100);
  m.c.STATUS() |= 0x20;
  m.load({0x3000, 0x0081}, 100);  // MOVLW 0; MOVWF OPTION: 1:2
  m.c.STATUS() &= ~0x20u;
  m.c.RGS[3]->value |= 0x20;
  m.run(2);
  m.c.STATUS() &= ~0x20u;
  uint32_t before = m.c.timer_reg().value;
  m.run(8);
  EXPECT_GE(m.c.timer_reg().value - before, 3u);
}

TEST(Timer, TwelveBitExternalEdges) {
  Machine m(54);
  m.c.OPT[4].value = 0x28;  // T0CS, PSA: every edge counts
  m.c.Rtcc_reg();
  m.run(2);
  EXPECT_EQ(m.c.timer_reg().value, 1u);
  m.c.OPT[4].value = 0x20;  // through the prescaler, 1:2
  m.c.Rate = 2;
  m.c.Prescaler = 0;
  m.c.Rtcc_reg();
  m.run(2);
  EXPECT_EQ(m.c.timer_reg().value, 1u);
  m.c.Rtcc_reg();
  m.run(2);
  EXPECT_EQ(m.c.timer_reg().value, 2u);
}

TEST(Timer, WatchdogTimeoutRestartsAtZero) {
  Machine m(84);
  m.c.WDOG = 1;
  m.c.WDT.value = 0xFFFFFFFE;
  m.c.RGS[129]->value = 0x00;  // prescaler on the timer: a watchdog tick every cycle
  m.load({0x3011}, 0);         // MOVLW 11h at 0
  m.load({0x3022, 0x3033, 0x3044}, 50);
  m.c.PC() = 50;
  m.run(2);  // the tick requested in the first cycle lands in the second
  EXPECT_EQ(m.c.WDT.value, 0xFFFFFFFFu);
  m.run(1);
  EXPECT_EQ(m.c.W(), 0x11u);
  EXPECT_EQ(m.c.PC(), 1u);
}

TEST(Interrupts, TimerOverflowEntersAtFour) {
  Machine m(84);
  m.c.RGS[11]->value = 0xA0;  // GIE, T0IE
  m.c.RGS[129]->value = 0x08;
  m.c.timer_reg().value = 0xFF;
  m.run(1);  // request made in this cycle
  EXPECT_EQ(m.c.PC(), 1u);
  m.run(1);  // the tick wraps the timer: T0IF, and the interrupt at the end
  EXPECT_EQ(m.c.PC(), 4u);
  EXPECT_EQ(m.c.STK[0]->value, 2u);
  EXPECT_EQ(m.c.RGS[11]->value, 0x24u);
  EXPECT_EQ(m.c.ICNTR.value, 6u);
  m.load({0x110B, 0x0009}, 4);  // BCF INTCON,T0IF; RETFIE
  m.run(2);
  EXPECT_EQ(m.c.PC(), 2u);
  EXPECT_EQ(m.c.RGS[11]->value & 0x80, 0x80u);
}

TEST(Interrupts, TwelveBitModelsHaveNone) {
  Machine m(54);
  m.c.RGS[11]->value = 0xFF;
  m.run(5);
  EXPECT_EQ(m.c.PC(), 5u);
}

TEST(Execution, SleepStopsTheRun) {
  Machine m(84);
  m.load({0x3001, 0x0063, 0x3002});
  m.c.State = 1;
  EXPECT_EQ(m.c.run(100), 2u);
  EXPECT_EQ(m.c.Stat, STAT_SLEEP);
  EXPECT_EQ(m.c.STATUS() & 0x18, 0x10u);
  EXPECT_EQ(m.c.PC(), 2u);
}

// Writes to the timer clear the prescaler only while it serves the timer; CLRWDT
// clears it only while it serves the watchdog; the 12-bit OPTION sets the rate.
TEST(Timer, PrescalerClearsAndOptionRate) {
  struct Case {
    const char* what;
    int model;
    uint16_t word;
    uint32_t option, w;
    uint32_t prescaler, rate;  // after the instruction (its own tick counts one)
  } cases[] = {
      {"MOVWF TMR0, PSA 0", 84, 0x0081, 0x07, 0x42, 0, 256},
      {"MOVWF TMR0, PSA 1", 84, 0x0081, 0x0F, 0x42, 6, 256},
      {"CLRWDT, PSA 1", 84, 0x0064, 0x0F, 0, 0, 256},
      {"CLRWDT, PSA 0", 84, 0x0064, 0x07, 0, 6, 256},
      {"MOVWF RTCC, PSA 0", 54, 0x021, 0x07, 0x42, 0, 256},
      {"OPTION 5", 54, 0x002, 0x3F, 0x05, 0, 64},
  };
  for (const Case& k : cases) {
    Machine m(k.model);
    m.c.option_reg().value = k.option;
    m.c.Rate = 256;
    m.c.Prescaler = 5;
    m.c.W() = k.w;
    m.c.WDT.value = 77;
    m.c.STATUS() = 0x00;
    m.load({k.word});
    m.run(1);
    EXPECT_EQ(m.c.Rate, k.rate) << k.what;
    if (k.word != 0x002) {
      EXPECT_EQ(m.c.Prescaler, k.prescaler) << k.what;
    }
    if (k.word == 0x0081 || k.word == 0x021) {
      EXPECT_EQ(m.c.timer_reg().value, 0x42u) << k.what;
    }
    if (k.word == 0x0064) {
      EXPECT_EQ(m.c.WDT.value, 0u) << k.what;
      EXPECT_EQ(m.c.STATUS() & 0x18, 0x18u) << k.what;  // PD and TO set
    }
    if (k.word == 0x002) {
      EXPECT_EQ(m.c.OPT[4].value, 0x05u);
    }
  }
}

TEST(Execution, SleepFinishesAConversion) {
  Machine m(71);
  m.c.IN_AN = {9, 8, 7, 6};
  m.c.write_sys_reg(8, 1, 0x05);  // channel 0, GO, ADON
  m.load({0x0063, 0x0000});
  m.run(1);
  EXPECT_EQ(m.c.ADState, 0);
  EXPECT_EQ(m.c.RGS[8]->value & 6, 2u);  // GO clear, ADIF set
  EXPECT_EQ(m.c.RGS[9]->value, 9u);
  EXPECT_EQ(m.c.State, 0);
  m.run(1);  // no wake-up: a later run goes on with the next word
  EXPECT_EQ(m.c.PC(), 2u);
}

TEST(Execution, TimeScaleDefaultsToOneAndAcceptsOnlyPowersOfTen) {
  PicCore c;
  EXPECT_EQ(c.TScale(), 1);
  for (int bad : {0, -1, 5, 20, 10000}) EXPECT_FALSE(c.set_TScale(bad));
  EXPECT_EQ(c.TScale(), 1);
  for (int good : {1000, 100, 10, 1}) {
    EXPECT_TRUE(c.set_TScale(good));
    EXPECT_EQ(c.TScale(), good);
  }
}

struct Recorder : PicDisplay {
  int ir = 0, mem = 0, regs = 0, samples = 0, blinks = 0;
  std::string last;
  void IRPrint(const Tcode& t) override { ++ir; last = t.TxtStr.data(); }
  void MemPrint(const Tcode&) override { ++mem; }
  void RegStat(bool) override { ++regs; }
  void IOhist() override { ++samples; }
  void StatPrint(int, bool) override { ++blinks; }
};

TEST(Execution, DisplayIsSkippedWhenRunningFast) {
  Machine m(84);
  Recorder r;
  m.c.set_display(&r);
  m.load({0x3005});
  m.run(1);
  EXPECT_EQ(r.ir, 1);
  EXPECT_EQ(r.last, "MOVLW    5h");
  EXPECT_EQ(r.regs, 1);
  EXPECT_EQ(r.samples, 1);
  r = Recorder{};
  m.c.set_TScale(100);
  m.c.Stat = STAT_RUN;
  m.run(1000);
  EXPECT_EQ(r.ir + r.mem + r.regs, 0);
  EXPECT_EQ(r.samples, 10);
  EXPECT_EQ(r.blinks, 2);
}

// A display that keeps what it is told for later gets the fields without the text;
// the run still ends with the texts of a display that draws at once.
TEST(Execution, TextsAreLeftToADisplayThatDrawsLater) {
  struct Later : Recorder {
    int texts = 0;
    bool wants_text() const override { return false; }
    void IRPrint(const Tcode& t) override { texts += t.TxtStr[0] != 0; ++ir; }
    void MemPrint(const Tcode& t) override { texts += t.TxtStr[0] != 0; ++mem; }
  };
  Machine now(84), later(84);
  Recorder r;
  Later l;
  now.c.set_display(&r);
  later.c.set_display(&l);
  for (Machine* m : {&now, &later}) m->load({0x3005, 0x0BA0, 0x2801, 0x0AA1, 0x2800});  // a skip, jumps
  now.run(37);
  later.run(37);
  EXPECT_EQ(l.ir, r.ir);
  EXPECT_EQ(l.mem, 37);
  EXPECT_EQ(l.texts, 0);
  EXPECT_STREQ(later.c.Ta.TxtStr.data(), now.c.Ta.TxtStr.data());
  EXPECT_STREQ(later.c.Tb.TxtStr.data(), now.c.Tb.TxtStr.data());
  EXPECT_STREQ(later.c.Tb.TxtStr.data(), later.c.TransInst(later.c.Prog[later.c.PC()]).TxtStr.data());
  Tcode kept = later.c.Ta;
  kept.TxtStr[0] = '\0';
  later.c.text_of(kept);
  EXPECT_STREQ(kept.TxtStr.data(), now.c.Ta.TxtStr.data());
}

// Each word is decoded once; a word written again, a bank switched and a model of
// the other family must all be seen at the next fetch.
TEST(Execution, StoredDecodingFollowsRewritesBanksAndModels) {
  Machine m(84);
  m.load({0x0085});  // MOVWF 5: port A, or TRISA with RP0
  m.c.W() = 0x0A;
  m.run(1);
  EXPECT_EQ(m.c.RGS[5]->value, 0x0Au);
  m.c.PC() = 0;
  m.c.STATUS() |= 0x20;
  m.c.W() = 0x03;
  m.run(1);
  EXPECT_EQ(m.c.RGS[133]->value, 0x03u);
  EXPECT_EQ(m.c.Ta.f, 0x85);
  m.c.Prog[0] = 0x3007;  // MOVLW 7
  m.c.PC() = 0;
  m.run(1);
  EXPECT_EQ(m.c.W(), 7u);
  EXPECT_EQ(m.c.Ta.INST, I_MOVLW);

  // the 16C57's file bank comes from FSR bits 6:5 at each fetch; TRIS takes none
  Machine t(57);
  t.load({0x030, 0x030, 0x006});  // MOVWF 0x10 twice, TRIS B
  t.c.W() = 0x44;
  t.run(1);
  t.c.RGS[4]->value = 0x20;
  t.c.W() = 0x55;
  t.run(2);
  EXPECT_EQ(t.c.RGS[0x10]->value, 0x44u);
  EXPECT_EQ(t.c.RGS[0x30]->value, 0x55u);
  EXPECT_EQ(t.c.Ta.f, 6);
  EXPECT_EQ(t.c.OPT[1].value, 0x55u);

  // the same word at the same address under the other family
  Machine f(84);
  f.load({0x0C07});  // on the 16C84 RRF 7,W
  f.run(1);
  EXPECT_EQ(f.c.Ta.INST, I_RRF);
  f.c.select_model(54);
  f.c.Prog[0] = 0x0C07;  // on the 16C54 MOVLW 7
  f.c.PC() = 0;
  f.run(1);
  EXPECT_EQ(f.c.Ta.INST, I_MOVLW);
  EXPECT_EQ(f.c.W(), 7u);
}

TEST(Decoder, TextsAndFields) {
  struct Case { int model; uint16_t word; const char* text; } cases[] = {
      {54, 0x000, "NOP"}, {54, 0x002, "OPTION"}, {54, 0x006, "TRIS  B"}, {54, 0x02C, "MOVWF  f12"},
      {54, 0x1EC, "ADDWF  f12,f12"}, {54, 0x1CC, "ADDWF  f12,W"}, {54, 0x5EC, "BSF  f12, 7h"},
      {54, 0xBFF, "GOTO  1ffh"}, {54, 0xC41, "MOVLW   41h"}, {54, 0x001, "NOP"},
      {84, 0x0008, "RETURN"}, {84, 0x0009, "RETFIE"}, {84, 0x3E05, "ADDLW    5h"},
      {84, 0x2FFF, "GOTO  7ffh"}, {84, 0x008C, "MOVWF  f12"}, {84, 0x3B00, "NOP"},
  };
  for (auto k : cases) {
    PicCore c;
    c.select_model(k.model);
    EXPECT_STREQ(c.TransInst(k.word).TxtStr.data(), k.text) << std::hex << k.word;
  }
  PicCore c;
  c.select_model(84);
  c.STATUS() |= 0x20;
  EXPECT_EQ(c.TransInst(0x0085).f, 0x85);
  EXPECT_STREQ(c.TransInst(0x0085).TxtStr.data(), "MOVWF  f133");
}

// The operand texts of every word of both families, against the formats they follow.
TEST(Decoder, OperandTextsOfEveryWord) {
  for (int model : {54, 57, 84}) {
    for (uint32_t rp0 : {0u, 0x20u}) {
      PicCore c;
      c.select_model(model);
      c.STATUS() |= rp0;
      if (model == 57) c.RGS[addr::FSR]->value = rp0 ? 0x60 : 0;
      const int words = c.is12() ? 4096 : 16384;
      for (int w = 0; w < words; ++w) {
        const Tcode t = c.TransInst(static_cast<uint16_t>(w));
        const std::string text = t.TxtStr.data();
        const std::string m = text.substr(0, text.find("  "));
        char want[80];
        switch (t.INST) {
          case I_MOVWF: case I_CLRF: std::snprintf(want, sizeof want, "%s  f%d", m.c_str(), t.f); break;
          case I_SUBWF: case I_DECF: case I_IORWF: case I_ANDWF: case I_XORWF: case I_ADDWF:
          case I_MOVF: case I_COMF: case I_INCF: case I_DECFSZ: case I_RRF: case I_RLF:
          case I_SWAPF: case I_INCFSZ:
            if (t.d == 1) std::snprintf(want, sizeof want, "%s  f%d,f%d", m.c_str(), t.f, t.f);
            else std::snprintf(want, sizeof want, "%s  f%d,W", m.c_str(), t.f);
            break;
          case I_BCF: case I_BSF: case I_BTFSC: case I_BTFSS:
            std::snprintf(want, sizeof want, "%s  f%d,%2xh", m.c_str(), t.f, t.b);
            break;
          case I_RETLW: case I_CALL: case I_GOTO: case I_MOVLW: case I_IORLW: case I_ANDLW:
          case I_XORLW: case I_SUBLW: case I_ADDLW:
            std::snprintf(want, sizeof want, "%s  %3xh", m.c_str(), t.k & (c.is12() ? 0x1FF : 0x7FF));
            break;
          case I_TRIS: std::snprintf(want, sizeof want, "%s  %c", m.c_str(), "ABC"[(t.f - 5) & 3]); break;
          default: std::snprintf(want, sizeof want, "%s", m.c_str()); break;
        }
        ASSERT_EQ(text, want) << model << " word " << std::hex << w;
        ASSERT_FALSE(m.empty()) << model << " word " << std::hex << w;
      }
    }
  }
}

}  // namespace

namespace {

// Each program runs stepping (time scale 1) and in the quiet run (1000).
constexpr int kScales[] = {1, 1000};

TEST(Eeprom, WriteCompletesAndClearsWr) {
  for (int scale : kScales) {
    Machine m(84);
    m.c.set_TScale(scale);
    m.c.RGS[addr::EEADR]->value = 5;
    m.c.RGS[addr::EEDATA]->value = 0xA5;
    // the unlock sequence, WR, then the wait on WR; address 9 is reached when WR clears
    m.load({0x1683, 0x1508, 0x3055, 0x0089, 0x30AA, 0x0089, 0x1488, 0x1888, 0x2807, 0x2809});
    m.run(200);
    EXPECT_EQ(m.c.PC(), 9u) << scale;
    EXPECT_EQ(m.c.EEProm[5], 0xA5) << scale;
    EXPECT_EQ(m.c.RGS[addr::EECON1]->value & 0x12, 0x10u) << scale;  // EEIF set, WR clear
  }
}

TEST(Jumps, WritesToPclTakeTwoCycles) {
  struct Case {
    const char* what;
    int model;
    std::initializer_list<uint16_t> words;  // two instructions
    uint32_t pc;
  } cases[] = {
      {"ADDWF PCL,F", 84, {0x3002, 0x0782}, 4},
      {"MOVWF PCL", 84, {0x3006, 0x0082}, 6},
      {"CLRF PCL", 84, {0x3006, 0x0182}, 0},
      {"BSF PCL,3", 84, {0x3006, 0x1582}, 10},
      {"ADDWF PCL,W (no jump)", 84, {0x3002, 0x0702}, 2},
      {"12-bit ADDWF PCL,F", 54, {0x0C02, 0x01E2}, 4},
      {"12-bit MOVWF PCL", 54, {0x0C06, 0x0022}, 6},
  };
  for (int scale : kScales) {
    for (const Case& k : cases) {
      Machine m(k.model);
      m.c.set_TScale(scale);
      m.load(k.words);
      m.run(2);
      EXPECT_EQ(m.c.PC(), k.pc) << k.what;
      EXPECT_EQ(m.c.ICNTR.value, k.pc == 2 ? 2u : 3u) << k.what << " scale " << scale;
    }
  }
}

TEST(Timer, WriteHoldsTheIncrementForTwoCycles) {
  // The timer on the instruction clock without prescaler; CLRF TMR0, n NOPs, MOVF TMR0,W.
  for (int scale : kScales) {
    for (int model : {84, 54}) {
      for (int nops : {0, 1, 2, 3, 5}) {
        Machine m(model);
        m.c.set_TScale(scale);
        m.c.option_reg().value = 0x08;  // PSA on the watchdog, internal clock
        m.c.Rate = 2;
        std::vector<uint16_t> prog{static_cast<uint16_t>(model == 84 ? 0x0181 : 0x0061)};
        for (int i = 0; i < nops; ++i) prog.push_back(0);
        prog.push_back(model == 84 ? 0x0801 : 0x0201);
        for (size_t i = 0; i < prog.size(); ++i) m.c.Prog[i] = prog[i];
        m.c.timer_reg().value = 0x77;
        m.run(static_cast<int>(prog.size()));
        EXPECT_EQ(m.c.W(), static_cast<uint32_t>(nops > 1 ? nops - 1 : 0))
            << "model " << model << " nops " << nops << " scale " << scale;
      }
    }
  }
}

}  // namespace
