// The four models: their register maps, the model commands, the MCLR reset and the
// RTCC pin.
#include "mcusim/pic_core.h"

#include <cstdio>
#include <string>

namespace mcusim {

namespace {

// Switches the simulated core between processor models and puts its registers into their start
// state. A model change sets LastAddr and LastReg, builds the register map over the shared regs_
// block, loads start values, then rebuilds the dirty list and the lookup tables. That order
// matters: building replaces register objects and zeroes their values, and the stack registers are
// freed and allocated anew, so older pointers and tables no longer fit. The reset and the RTCC pin
// work on the finished map and share the prescaler state.
std::string numbered(const char* fmt, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

}  // namespace

PicCore::PicCore()
    : OPT{PicReg(0, 0, 0, "CONTROL A", 15), PicReg(1, 0, 0, "CONTROL B", 255),
          PicReg(2, 0, 0, "CONTROL C", 255), PicReg(3, 21, 68, "W REG", 255),
          PicReg(4, 0, 0, "OPTION REG", 255)},
      I_reg(0, 183, 260, "I REG", 4095),
      ALU(0, 21, 146, "ALU RESULT", 255),
      ICNTR(255, 21, 260, "Inst Counter", 0xFFFF),
      WDT(0, 0, 0, "Watch Dog", 0xFFFF) {
  // PIC54I passes clear as 0, so neither clear_program nor refresh_displays runs during
  // construction; the memory is filled here instead.
  Prog.fill(EmptyWord);
  Lines.fill(EmptyWord);
  dirty_.reserve(512);
  PIC54I();
}

// Must run after a model change, since plain_ and the two pointers depend on the model. plain_
// gives, per address, the register index after following an alias, or -1 where there is no
// register or access needs special handling. On the 57, address 41 aliases 9, so plain_[41] is 9;
// address 37 aliases port A and gets -1.
void PicCore::rebuild_maps() {
  option_ = is12() ? &OPT[opt::OPTION].value : &regs_[addr::OPTION].value;
  intcon_ = is12() ? &no_interrupts_ : &regs_[addr::INTCON].value;
  word_mask_ = is12() ? 0x0FFF : 0x3FFF;
  family_key_ = is12() ? 0x10000 : 0;
  for (int pre = 0; pre < 256; ++pre) {
    plain_[static_cast<size_t>(pre)] = -1;
    const PicReg* r = RGS[static_cast<size_t>(pre)].get();
    if (!r) continue;
    int idx = r->map ? r->regnum : pre;
    if (idx <= 0 || idx > 255 || !RGS[static_cast<size_t>(idx)]) continue;
    bool plain;
    if (is12()) {
      plain = idx >= 8;
    } else {
      switch (idx) {
        case addr::TMR0: case addr::PCL: case addr::STATUS: case addr::PORTA: case addr::PORTB:
        case addr::PORTC: case addr::ADCON0: case addr::ADRES: case addr::PCLATH: case addr::OPTION:
        case addr::TRISA: case addr::TRISB: case addr::EECON1: case addr::EECON2:
          plain = false;
          break;
        default: plain = true; break;
      }
    }
    if (plain) plain_[static_cast<size_t>(pre)] = static_cast<int16_t>(idx);
  }
}

void PicCore::clear_program() {
  // The whole memory, not only the new model's part: words of the old family left
  // above the new last address would come back into view on a larger model.
  Prog.fill(EmptyWord);
  Lines.fill(EmptyWord);
  ProgLoad = 0;
}

// LastAddr must be set already, as it becomes the limit of the PC and stack registers. Each add
// replaces the object in regs_, so its value returns to 0 and it is flagged for redrawing.
void PicCore::build_under60(int model) {
  for (auto& r : RGS) r.reset();
  auto add = [this](int a, int x, int y, std::string name, uint32_t max, int map = 0, int target = -1) {
    regs_[static_cast<size_t>(a)] = PicReg(map ? target : a, x, y, std::move(name), max, map);
    RGS[static_cast<size_t>(a)].reset(&regs_[static_cast<size_t>(a)]);
  };
  add(0, 0, 0, "INDIRECT", 0);
  add(1, 183, 206, "RTCC REG", 255);
  add(2, 345, 260, "PC REG   ", LastAddr);
  add(3, 21, 206, "S REG      ", 255);
  add(4, 183, 68, "FS REG   ", 31);
  add(5, 470, 101, "IO REG A ", 15);
  add(6, 470, 125, "IO REG B ", 255);
  add(7, 470, 149, "IO REG C ", 255);
  for (int a = 8; a <= 31; ++a) add(a, 345, 68, numbered("GF REG %d", a), 255);
  if (model == 57) {
    // In banks 1 to 3 the low 16 addresses alias 0 to 15, while the high 16 are registers of their
    // own: 37 leads to 5, but 53 is separate from 21.
    for (int bank = 1; bank < 4; ++bank) {
      for (int a = bank * 32; a < bank * 32 + 16; ++a)
        add(a, 0, 0, numbered("Mapped %d", a & 0x0F), 0, 1, a & 0x0F);
      for (int a = bank * 32 + 16; a < bank * 32 + 32; ++a)
        add(a, 345, 68, numbered("GF REG %d", a), 255);
    }
  }
  regs_[addr::STATUS].value = 0x18;
  for (auto& s : STK) s.reset();
  for (int i = 0; i < 2; ++i)
    STK[i] = std::make_unique<PicReg>(i, 345, 208, numbered("STACK %d", i), LastAddr);
  Stkptr = 0;
}

void PicCore::Under60(int clear, int model) {
  LastStack = 1;
  InstBits = 12;
  GF = OGF = 0;
  // Processor still holds the old model here. Moving between the 54 and the 57 keeps the program;
  // coming from a 14-bit model drops it, because its words are encoded differently.
  if (clear && Processor > 60) clear_program();
  build_under60(model);
  regs_[addr::PCL].value = LastAddr;
  regs_[addr::PORTA].value = 15;
  OPT[opt::TRIS_A].value = 15;
  regs_[addr::PORTB].value = 255;
  OPT[opt::TRIS_B].value = 255;
  regs_[addr::PORTC].value = 255;
  OPT[opt::TRIS_C].value = 255;
  OPT[opt::OPTION].value = 0x3F;
  if (!CFG) {
    WDOG = 0;
    WDT.value = 0;
    Freq = 20.0f;
    MHZ = 1;
  }
  Processor = static_cast<int16_t>(model);
  ROMLines = static_cast<int16_t>((LastAddr + 1) / 16);
  rebuild_dirty();
  rebuild_maps();
  if (clear) refresh_displays();
}

// Processor must already name the new model, because addresses 8, 9, 136 and 137 differ between
// the 84 and the 71. Addresses 7 and 135 get no slot.
void PicCore::build_over60() {
  for (auto& r : RGS) r.reset();
  const bool c84 = Processor == 84;
  auto add = [this](int a, std::string name, uint32_t max, int map = 0, int target = -1, int x = 346,
                    int y = 68) {
    regs_[static_cast<size_t>(a)] = PicReg(map ? target : a, x, y, std::move(name), max, map);
    RGS[static_cast<size_t>(a)].reset(&regs_[static_cast<size_t>(a)]);
  };
  add(0, "INDIRECT", 0, 0, -1, 0, 0);
  add(1, "TMR0      ", 255, 0, -1, 183, 206);
  add(2, "PC REG   ", LastAddr, 0, -1, 345, 260);
  add(3, "S REG      ", 255, 0, -1, 21, 206);
  add(4, "FS REG   ", 127, 0, -1, 183, 68);
  add(5, "IO REG A ", 31, 0, -1, 470, 101);
  add(6, "IO REG B ", 255, 0, -1, 470, 125);
  add(8, c84 ? "EEDATA    " : "ADCON0    ", 255);
  add(9, c84 ? "EEADR     " : "ADRES     ", 255);
  add(10, "PCLATH    ", 0);
  add(11, "INTCON    ", 255);
  for (int a = 12; a <= 47; ++a) add(a, numbered("GF REG %d", a), 255);
  add(128, numbered("Mapped %d", 0), 255, 1, 0);
  add(129, "OPTION    ", 255);
  for (int a = 130; a <= 132; ++a) add(a, numbered("Mapped %d", a - 128), 255, 1, a - 128);
  add(133, "TRISA     ", 255);
  add(134, "TRISB     ", 255);
  if (c84) {
    add(136, "EECON1    ", 255);
    add(137, "EECON2    ", 0);
  } else {
    add(136, "ADCON1    ", 3);
    add(137, "ADRES     ", 0, 1, 9);
  }
  add(138, " ", 255, 1, 10);
  add(139, " ", 255, 1, 11);
  for (int a = 140; a <= 175; ++a) add(a, numbered("Mapped %d", a - 128), 255, 1, a - 128);
  for (auto& s : STK) s.reset();
  for (int i = 0; i < 8; ++i)
    STK[i] = std::make_unique<PicReg>(i, 345, 208, numbered("STACK %d", i), LastAddr);
  Stkptr = 0;
}

void PicCore::Over60() {
  LastAddr = 1023;
  LastReg = 175;
  LastStack = 7;
  InstBits = 14;
  GF = OGF = 0;
  // Unconditional, so going from the 71 to the 84 or back empties the program.
  clear_program();
  build_over60();
  regs_[addr::PCL].value = 0;
  regs_[addr::PORTA].value = 31;
  regs_[addr::TRISA].value = 31;
  regs_[addr::PORTB].value = 255;
  regs_[addr::TRISB].value = 255;
  regs_[addr::OPTION].value = 255;
  regs_[addr::PCLATH].value = 0;
  regs_[addr::INTCON].value = 0;
  regs_[addr::STATUS].value = 0x18;
  if (Processor == 84) {
    regs_[addr::EECON1].value = 0;
    EEState = 0;
    EECnt = 0;
  } else {
    regs_[addr::ADCON1].value = 0;
    regs_[addr::ADCON0].value = 0;
    ADCnt = 0;
    ADState = 0;
  }
  if (!CFG) {
    WDOG = 0;
    WDT.value = 0;
    MHZ = 1;
  }
  ROMLines = static_cast<int16_t>((LastAddr + 1) / 16);
  rebuild_dirty();
  rebuild_maps();
  refresh_displays();
}

void PicCore::PIC54I() {
  LastAddr = 511;
  LastReg = 31;
  Under60(0, 54);
}

void PicCore::select_model(int model) {
  if (model == Processor) return;
  switch (model) {
    case 54:
      LastAddr = 511;
      LastReg = 31;
      Under60(1, 54);
      break;
    case 57:
      LastAddr = 2047;
      LastReg = 127;
      Under60(1, 57);
      break;
    case 84:
      Processor = 84;
      Over60();
      // Without CFG the speed is set to 10; with it, Freq is only lowered: 20 becomes 10, while 4
      // stays.
      if (!CFG || Freq > 10.0f) Freq = 10.0f;
      break;
    case 71:
      Processor = 71;
      Over60();
      IN_AN = {0, 0, 0, 0};
      AN_BITS = {1, 1, 1, 1};
      if (!CFG || Freq > 16.0f) Freq = 16.0f;
      ANCLK = 5;
      break;
    default: return;
  }
}

void PicCore::refresh_displays() {
  Tb = TransInst(Prog[regs_[addr::PCL].value & 0x7FF]);
  disp().ModelChanged();
}

// Writes the registers directly instead of through write_sys_reg, so the state that function
// derives from them (AN_BITS, Rate) has to be set here too. W, TMR0 and the general registers keep
// their contents.
void PicCore::Mclr_reg() {
  regs_[addr::PCL].value = static_cast<uint32_t>(reset_vector());
  // Clears bits 5 and 6, the page or bank selection, and keeps TO and PD: 0x7B becomes 0x1B.
  regs_[addr::STATUS].value &= 0x9F;
  regs_[addr::PORTA].value = 0x0F;
  regs_[addr::PORTB].value = 0xFF;
  if (is12()) {
    OPT[opt::TRIS_A].value = 0x0F;
    OPT[opt::TRIS_B].value = 0xFF;
    regs_[addr::PORTC].value = 0xFF;
    OPT[opt::TRIS_C].value = 0xFF;
    OPT[opt::OPTION].value = 0x3F;
    mark(OPT[opt::TRIS_A]);
    mark(OPT[opt::TRIS_B]);
    mark(OPT[opt::TRIS_C]);
    mark(OPT[opt::OPTION]);
    mark(regs_[addr::PORTC]);
  } else {
    regs_[addr::TRISA].value = 0x1F;
    regs_[addr::TRISB].value = 0xFF;
    regs_[addr::OPTION].value = 0xFF;
    regs_[addr::PCLATH].value = 0;
    regs_[addr::STATUS].value &= 0x1F;
    regs_[addr::INTCON].value = 0;
    if (Processor == 84) {
      uint32_t c = regs_[addr::EECON1].value & 0x08;
      // A nonzero EECnt means a write sequence was armed or a write was running. Setting WRERR
      // records that it was cut short, and zeroing EECnt keeps the byte from being stored.
      if (EECnt != 0) c |= 0x08;
      regs_[addr::EECON1].value = c;
      EECnt = 0;
      EEState = 0;
    } else {
      regs_[addr::ADCON0].value = 0;
      regs_[addr::ADCON1].value = 0;
      ADCnt = 0;
      ADState = 0;
      AN_BITS = {1, 1, 1, 1};
    }
    for (int a : {addr::TRISA, addr::TRISB, addr::OPTION, addr::PCLATH, addr::INTCON, addr::EECON1, addr::ADCON0})
      mark(regs_[a]);
  }
  for (int a : {addr::PCL, addr::STATUS, addr::PORTA, addr::PORTB}) mark(regs_[a]);
  // The option value just loaded ends in 7, for which 2 << 7 gives 256.
  Rate = 256;
  Prescaler = 0;
  timer_changed();
  Stkptr = 0;
  Tb = TransInst(Prog[regs_[addr::PCL].value]);
  disp().MemPrint(Tb);
  uint16_t line = Lines[regs_[addr::PCL].value];
  if (line != EmptyWord) disp().SelectLine(line);
  disp().RegStat(true);
}

// Acts on the 12-bit models with T0CS set. If PSA gives the prescaler to the watchdog, one pulse
// raises RTD1 at once; otherwise Rate pulses are needed. With Rate 4, Prescaler goes 1, 2, 3 and
// the fourth pulse returns it to 0 and raises RTD1.
void PicCore::Rtcc_reg() {
  if (!(OPT[opt::OPTION].value & OPT_T0CS) || !is12()) return;
  timer_changed();
  if (OPT[opt::OPTION].value & OPT_PSA) {
    RTD1 = true;
  } else if (++Prescaler >= Rate) {
    Prescaler = 0;
    RTD1 = true;
  }
}

}  // namespace mcusim
