// The register file: address resolution, special reads and writes, model maps,
// EEPROM and A/D.
#include <gtest/gtest.h>

#include "mcusim/pic_core.h"

using namespace mcusim;

namespace {

// A core switched to `model`.
struct Core {
  explicit Core(int model) { c.select_model(model); }
  PicCore c;
};

TEST(Registers, ModelParameters) {
  struct Case { int model, last_addr, last_reg, last_stack, bits, pc; } cases[] = {
      {54, 511, 31, 1, 12, 511}, {57, 2047, 127, 1, 12, 2047}, {71, 1023, 175, 7, 14, 0}, {84, 1023, 175, 7, 14, 0}};
  for (auto k : cases) {
    PicCore c;
    if (k.model != 54) c.select_model(84 == k.model ? 71 : 84);  // from another model
    c.select_model(k.model);
    EXPECT_EQ(c.Processor, k.model);
    EXPECT_EQ(c.LastAddr, k.last_addr);
    EXPECT_EQ(c.LastReg, k.last_reg);
    EXPECT_EQ(c.LastStack, k.last_stack);
    EXPECT_EQ(c.InstBits, k.bits);
    EXPECT_EQ(c.PC(), static_cast<uint32_t>(k.pc));
    EXPECT_EQ(c.STATUS(), 0x18u);
    EXPECT_EQ(c.ROMLines, (k.last_addr + 1) / 16);
  }
}

TEST(Registers, Pic16C54) {
  Core k(54);
  PicCore& c = k.c;
  c.RGS[4]->value = 0x05;
  EXPECT_EQ(c.read_sys_reg(4), 0xE5u);  // MOVF FSR reads FSR OR 0xE0
  c.RGS[4]->value = 0;
  EXPECT_EQ(c.read_sys_reg(0), 0u);  // INDF with FSR 0
  c.write_sys_reg(0, 1, 0x42);        // dropped
  c.RGS[4]->value = 0x09;
  c.write_sys_reg(0, 1, 0x42);
  EXPECT_EQ(c.RGS[9]->value, 0x42u);
  EXPECT_EQ(c.read_sys_reg(0), 0x42u);
  c.RGS[4]->value = 0x20;  // FSR naming INDF itself: reads 0, no recursion
  EXPECT_EQ(c.read_sys_reg(0), 0u);
  c.write_sys_reg(7, 1, 0x33);
  EXPECT_EQ(c.read_sys_reg(7), 0x33u);  // a plain register on the 16C54
}

TEST(Registers, Pic16C57Banks) {
  Core k(57);
  PicCore& c = k.c;
  c.RGS[48]->value = 0x11;
  c.RGS[4]->value = 0x30;
  EXPECT_EQ(c.read_sys_reg(c.TransInst(0x210).f), 0x11u);  // MOVF 0x10 reaches 48
  c.RGS[4]->value = 0x25;
  c.IN_A = 0x0A;
  c.OPT[0].value = 0x0F;
  EXPECT_EQ(c.read_sys_reg(c.TransInst(0x205).f), 0x0Au);  // reaches port A
  c.RGS[85]->value = 0x77;
  c.RGS[4]->value = 0x55;
  EXPECT_EQ(c.read_sys_reg(0), 0x77u);  // INDF with FSR 0x55 reaches 85
  c.RGS[4]->value = 0x20;               // bank 1, address 0: INDF, FSR names INDF
  EXPECT_EQ(c.read_sys_reg(c.TransInst(0x200).f), 0u);
  EXPECT_EQ(c.read_sys_reg(4), 0xA0u);
}

TEST(Registers, Pic16C84BanksAndIndirect) {
  Core k(84);
  PicCore& c = k.c;
  c.STATUS() |= 0x20;
  c.W() = 0x0F;
  c.ExeInst(c.TransInst(0x0085));  // MOVWF 0x05 with RP0: TRISA
  EXPECT_EQ(c.RGS[133]->value, 0x0Fu);
  c.RGS[4]->value = 0x05;
  c.write_sys_reg(0, 1, 0x15);  // INDF does not add RP0
  EXPECT_EQ(c.RGS[5]->value, 0x15u);
  c.RGS[4]->value = 0x80;  // FSR naming INDF through its bank-1 alias
  EXPECT_EQ(c.read_sys_reg(0x80), 0u);
  c.RGS[4]->value = 0x8C;  // alias of 12
  c.write_sys_reg(0x80, 1, 0x99);
  EXPECT_EQ(c.RGS[12]->value, 0x99u);
  EXPECT_EQ(c.GF, 12);
  c.RGS[4]->value = 0x30;  // unimplemented
  EXPECT_EQ(c.read_sys_reg(0), 255u);
  c.STATUS() &= ~0x20u;
  EXPECT_EQ(c.read_sys_reg(7), 0u);
  c.RGS[10]->value = 0xFF;
  EXPECT_EQ(c.read_sys_reg(10), 0x1Fu);
}

TEST(Registers, WriteRules) {
  Core k(84);
  PicCore& c = k.c;
  c.write_sys_reg(5, 1, 0x1FF);
  EXPECT_EQ(c.RGS[5]->value, 0x1Fu);
  c.write_sys_reg(3, 1, 0x00);  // TO and PD stay
  EXPECT_EQ(c.STATUS(), 0x18u);
  c.write_sys_reg(3, 1, 0xFF);
  EXPECT_EQ(c.STATUS(), 0x7Fu);
  c.STATUS() = 0x18;
  c.RGS[10]->value = 0x02;
  c.write_sys_reg(2, 1, 0x34);  // PCL with PCLATH
  EXPECT_EQ(c.PC(), 0x234u);
  c.PC() = 0x2AB;
  EXPECT_EQ(c.read_sys_reg(2), 0xABu);
  c.write_sys_reg(0x81 & 0x7F, 1, 0);  // no RP0: TMR0
  c.STATUS() |= 0x20;
  c.write_sys_reg(0x01, 1, 0x03);  // OPTION
  EXPECT_EQ(c.Rate, 16u);

  Core k54(54);
  PicCore& d = k54.c;
  d.write_sys_reg(5, 1, 0xFF);
  EXPECT_EQ(d.RGS[5]->value, 0x0Fu);
  d.STATUS() = 0x18 | 0x20;
  d.write_sys_reg(2, 1, 0x1F3);
  EXPECT_EQ(d.PC(), 511u & (0x200u | 0xF3u));
  d.PC() = 0x1A5;
  EXPECT_EQ(d.read_sys_reg(2), 0xA5u);  // the low 8 bits, not the whole PC
  d.write_sys_reg(12, 0, 0x44);          // destination W ignores the address
  EXPECT_EQ(d.W(), 0x44u);
  EXPECT_EQ(d.RGS[12]->value, 0u);
}

TEST(Registers, Ports) {
  Core k(84);
  PicCore& c = k.c;
  c.RGS[133]->value = 0x0F;  // RA0-3 inputs, RA4 output
  c.RGS[5]->value = 0x10;
  c.IN_A = 0x05;
  EXPECT_EQ(c.read_sys_reg(5), 0x15u);
  c.RGS[134]->value = 0xF0;
  c.RGS[6]->value = 0x0C;
  c.IN_B = 0xA3;
  EXPECT_EQ(c.read_sys_reg(6), 0xACu);

  Core k71(71);
  PicCore& a = k71.c;
  a.RGS[133]->value = 0x1F;
  a.IN_A = 0x1F;
  a.STATUS() |= 0x20;
  for (auto [pcfg, expect] : {std::pair{0u, 0u}, {1u, 0u}, {2u, 0x0Cu}, {3u, 0x1Fu}}) {
    a.write_sys_reg(0x08, 1, pcfg);
    a.STATUS() &= ~0x20u;
    EXPECT_EQ(a.read_sys_reg(5), expect) << pcfg;
    a.STATUS() |= 0x20;
  }
  a.write_sys_reg(0x08, 1, 1);
  EXPECT_EQ(a.AN_BITS, (std::array<uint8_t, 4>{1, 1, 1, 2}));
  a.RGS[9]->value = 0x5A;
  EXPECT_EQ(a.read_sys_reg(0x09), 0x5Au);  // 0x89 reads ADRES on the 16C71
  a.write_sys_reg(0x09, 1, 0x12);          // ignored
  EXPECT_EQ(a.RGS[9]->value, 0x5Au);
  c.STATUS() |= 0x20;
  EXPECT_EQ(c.read_sys_reg(0x09), 0u);  // EECON2 reads 0 on the 16C84
}

TEST(Registers, ModelChangeClearsOrKeepsProgram) {
  PicCore c;
  c.Prog[3] = 0x123;
  c.select_model(57);
  EXPECT_EQ(c.Prog[3], 0x123);  // 16C54 to 16C57 keeps the program
  c.select_model(84);
  EXPECT_EQ(c.Prog[3], EmptyWord);
  c.Prog[600] = 0x3FFF;
  c.select_model(54);
  EXPECT_EQ(c.Prog[600], EmptyWord);  // nothing of the 14-bit program survives
  c.select_model(57);
  EXPECT_EQ(c.Prog[600], EmptyWord);
  EXPECT_EQ(c.Freq, 20.0f);
  c.select_model(71);
  EXPECT_EQ(c.Freq, 16.0f);
  c.select_model(84);
  EXPECT_EQ(c.Freq, 10.0f);
}

TEST(Registers, MclrReset) {
  Core k(84);
  PicCore& c = k.c;
  c.PC() = 0x55;
  c.STATUS() = 0xFF & ~0x18u;
  c.RGS[12]->value = 0x42;
  c.W() = 0x33;
  c.RGS[11]->value = 0xFF;
  c.EECnt = -10;
  c.RGS[136]->value = 0x17;
  c.Stkptr = 3;
  c.Mclr_reg();
  EXPECT_EQ(c.PC(), 0u);
  EXPECT_EQ(c.STATUS(), 0x07u);
  EXPECT_EQ(c.RGS[12]->value, 0x42u);
  EXPECT_EQ(c.W(), 0x33u);
  EXPECT_EQ(c.RGS[11]->value, 0u);
  EXPECT_EQ(c.RGS[136]->value, 0x08u);  // WRERR: a write was in progress
  EXPECT_EQ(c.EECnt, 0);
  EXPECT_EQ(c.Stkptr, 0);
  EXPECT_EQ(c.Rate, 256u);
  EXPECT_EQ(c.RGS[129]->value, 0xFFu);

  Core k54(54);
  k54.c.PC() = 3;
  k54.c.OPT[4].value = 0;
  k54.c.Mclr_reg();
  EXPECT_EQ(k54.c.PC(), 511u);
  EXPECT_EQ(k54.c.OPT[4].value, 0x3Fu);
}

// Runs `n` instructions.
void run(PicCore& c, int n) {
  c.State = 1;
  c.run(static_cast<uint64_t>(n));
}

// Loads `words` at address 0.
void load(PicCore& c, std::initializer_list<uint16_t> words) {
  size_t i = 0;
  for (uint16_t w : words) c.Prog[i++] = w;
  c.ProgLoad = 1;
  c.PC() = 0;
}

TEST(Eeprom, WriteSequenceTakes32Cycles) {
  for (bool wren : {true, false}) {
    Core k(84);
    PicCore& c = k.c;
    c.RGS[8]->value = 0x5A;  // EEDATA
    c.RGS[9]->value = 0x07;  // EEADR
    load(c, {0x1683,                       // BSF STATUS,RP0
             static_cast<uint16_t>(wren ? 0x1508 : 0x0000),  // BSF EECON1,WREN
             0x3055, 0x0089,               // MOVLW 55h, MOVWF EECON2
             0x30AA, 0x0089,               // MOVLW AAh, MOVWF EECON2
             0x1488});                     // BSF EECON1,WR
    for (int i = 7; i < 60; ++i) c.Prog[static_cast<size_t>(i)] = 0;
    run(c, 7);
    EXPECT_EQ(c.EECnt, wren ? -32 : 4);
    run(c, 31);
    EXPECT_EQ(c.EEProm[7], 0);
    run(c, 1);
    EXPECT_EQ(c.EEProm[7], wren ? 0x5A : 0);
    EXPECT_EQ((c.RGS[136]->value & 0x10) != 0, wren);
  }
}

TEST(Eeprom, BrokenSequenceNeverWrites) {
  Core k(84);
  PicCore& c = k.c;
  c.RGS[8]->value = 0x5A;
  load(c, {0x1683, 0x1508, 0x3055, 0x0089, 0x0000, 0x0000, 0x30AA, 0x0089, 0x1488});
  for (int i = 9; i < 1023; ++i) c.Prog[static_cast<size_t>(i)] = 0;
  run(c, 70000);
  EXPECT_EQ(c.EEProm[0], 0);
  EXPECT_EQ(c.RGS[136]->value & 0x10, 0u);
  EXPECT_EQ(c.EECnt, 0);
}

TEST(Eeprom, ReadIsImmediate) {
  Core k(84);
  PicCore& c = k.c;
  c.EEProm[3] = 0xC3;
  c.RGS[9]->value = 3;
  load(c, {0x1683, 0x1408});  // BSF STATUS,RP0; BSF EECON1,RD
  run(c, 2);
  EXPECT_EQ(c.RGS[8]->value, 0xC3u);
  EXPECT_EQ(c.RGS[136]->value & 1, 0u);
}

TEST(AtoD, ConversionLengthAndResult) {
  Core k(71);
  PicCore& c = k.c;
  c.Freq = 4.0f;
  c.write_sys_reg(8, 1, 0xC1);  // ADCS 3 (RC), ADON
  EXPECT_EQ(c.ANCLK, 8);
  struct Case { int adcs, clk; } clks[] = {{0, 5}, {1, 20}, {2, 80}};
  for (auto cl : clks) {
    c.write_sys_reg(8, 1, static_cast<uint32_t>(cl.adcs << 6) | 1);
    EXPECT_EQ(c.ANCLK, cl.clk);
  }
  c.IN_AN = {10, 20, 30, 40};
  c.write_sys_reg(8, 1, 0x00);
  load(c, {});
  for (int i = 0; i < 20; ++i) c.Prog[static_cast<size_t>(i)] = 0;
  c.write_sys_reg(8, 1, 0x10 | 0x05);  // channel 2, GO, ADON
  EXPECT_EQ(c.ADState, 1);
  run(c, 5);
  EXPECT_EQ(c.RGS[8]->value & 4, 4u);  // still converting
  run(c, 1);
  EXPECT_EQ(c.RGS[8]->value & 6, 2u);  // GO clear, ADIF set
  EXPECT_EQ(c.RGS[9]->value, 30u);
  // a digital pin converts to 255 or 0 by its port level; the reference pin to 255
  c.STATUS() |= 0x20;
  c.write_sys_reg(8, 1, 3);  // all digital
  c.STATUS() &= ~0x20u;
  c.RGS[133]->value = 0x1F;
  c.IN_A = 0x01;
  c.write_sys_reg(8, 1, 0x00);
  c.write_sys_reg(8, 1, 0x05);
  c.ADCnvt();
  EXPECT_EQ(c.RGS[9]->value, 255u);
  c.write_sys_reg(8, 1, 0x00);
  EXPECT_EQ(c.ADState, 0);
  // a digital pin is read from port A even while the program works in bank 1,
  // where address 5 names TRISA
  c.IN_A = 0x00;
  c.RGS[5]->value = 0x00;
  c.STATUS() |= 0x20;
  c.ADCnvt();
  EXPECT_EQ(c.RGS[9]->value, 0u);
  c.IN_A = 0x01;
  c.ADCnvt();
  EXPECT_EQ(c.RGS[9]->value, 255u);
}

}  // namespace
