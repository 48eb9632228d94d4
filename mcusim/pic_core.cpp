#include "mcusim/pic_core.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace mcusim {

namespace {

// STATUS bits.
constexpr uint32_t ST_C = 0x01, ST_DC = 0x02, ST_Z = 0x04, ST_PD = 0x08, ST_TO = 0x10,
                   ST_RP0 = 0x20;
// INTCON bits.
constexpr uint32_t GIE = 0x80, T0IF = 0x04;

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
  Prog.fill(EmptyWord);
  Lines.fill(EmptyWord);
  dirty_.reserve(512);
  PIC54I();
}

bool PicCore::set_TScale(int scale) {
  if (scale != 1 && scale != 10 && scale != 100 && scale != 1000) return false;
  TScale_ = scale;
  return true;
}

// ------------------------------------------------------------------ change marks

void PicCore::reset_state() {
  for (PicReg* r : dirty_) r->chng = 0;
  dirty_.clear();
}

// After a model change every object is new or kept; the list is rebuilt so that it
// holds no pointer to a deleted register.
void PicCore::rebuild_dirty() {
  dirty_.clear();
  auto add = [this](PicReg* r) {
    if (r && r->chng) dirty_.push_back(r);
  };
  for (auto& r : RGS) add(r.get());
  for (auto& r : OPT) add(&r);
  for (auto& r : STK) add(r.get());
  add(&I_reg);
  add(&ALU);
  add(&ICNTR);
  add(&WDT);
}

void PicCore::set_status(uint32_t mask, int bit) {
  PicReg& s = *RGS[3];
  s.value = (s.value & ~mask) | (bit ? mask : 0);
  mark(s);
}

// ------------------------------------------------------------ address resolution

// The register index an instruction's file address reaches.  -1: nothing (an
// unimplemented address); `indf_zero` is set when the access is an INDF access that
// reads 0 and writes nothing (FSR 0, or FSR pointing at INDF itself).
int PicCore::resolve(int addr, bool& indf_zero) const {
  indf_zero = false;
  int idx;
  bool indirect = is12() ? (addr & 0x1F) == 0 : (addr & 0x7F) == 0;
  if (indirect) {
    uint32_t fsr = RGS[4]->value & 0xFF;
    if (fsr == 0) {
      indf_zero = true;
      return -1;
    }
    if (is12()) {
      idx = (Processor == 54 || (fsr & 0x1F) < 0x10) ? (fsr & 0x1F) : (fsr & 0x7F);
    } else {
      idx = static_cast<int>(fsr);
    }
  } else if (is12()) {
    idx = Processor == 54 ? (addr & 0x1F) : (addr & 0x7F);
  } else {
    idx = (addr & 0x7F) | ((RGS[3]->value & ST_RP0) ? 0x80 : 0);
  }
  const PicReg* r = RGS[idx].get();
  if (!r) return -1;
  if (r->map) idx = r->regnum;
  if (indirect && idx == 0) {  // FSR names INDF: no second indirection
    indf_zero = true;
    return -1;
  }
  return idx;
}

uint32_t PicCore::read_sys_reg(int addr) {
  bool zero;
  int idx = resolve(addr, zero);
  if (zero) return 0;
  if (idx < 0) {
    // 14-bit address 7 (and 0x87) reads 0; other unimplemented addresses read 255
    if (!is12() && (addr & 0x7F) == 7) return 0;
    return 255;
  }
  if (is12()) {
    switch (idx) {
      case 2: return RGS[2]->value & 0xFF;
      case 4: return (RGS[4]->value | (Processor == 54 ? 0xE0 : 0x80)) & 0xFF;
      case 5: return port_read(OPT[0].value, IN_A, RGS[5]->value);
      case 6: return port_read(OPT[1].value, IN_B, RGS[6]->value);
      case 7:
        if (Processor == 57) return port_read(OPT[2].value, IN_C, RGS[7]->value);
        return RGS[7]->value;
      default: return RGS[idx]->value;
    }
  }
  switch (idx) {
    case 2: return RGS[2]->value & 0xFF;
    case 5: {
      uint32_t v = port_read(RGS[133]->value, IN_A, RGS[5]->value);
      if (Processor == 84) return v;
      switch (RGS[136]->value & 3) {
        case 0: case 1: return 0;
        case 2: return v & 0x0C;
        default: return v;
      }
    }
    case 6: return port_read(RGS[134]->value, IN_B, RGS[6]->value);
    case 0x0A: return RGS[10]->value & 0x1F;
    case 0x88: return RGS[136]->value & (Processor == 84 ? 0x1F : 3);
    case 0x89: return Processor == 84 ? 0 : RGS[9]->value;
    default: return RGS[idx]->value;
  }
}

void PicCore::write_sys_reg(int addr, int dest, uint32_t value) {
  if (dest != 1) {
    OPT[3].value = value;
    mark(OPT[3]);
    return;
  }
  bool zero;
  int idx = resolve(addr, zero);
  if (idx < 0) return;
  PicReg& r = *RGS[idx];
  if (is12()) {
    switch (idx) {
      case 1:
        if (!(OPT[4].value & 0x08)) Prescaler = 0;
        r.value = value;
        break;
      case 2:
        r.value = static_cast<uint32_t>(LastAddr) &
                  (((RGS[3]->value & 0x60) << 4) | (value & 0xFF));
        break;
      case 3: r.value = (value & 0x67) | (r.value & 0x98); break;
      case 5: r.value = value & 0x0F; break;
      default: r.value = value; break;
    }
  } else {
    switch (idx) {
      case 1:
        if (!(RGS[129]->value & 0x08)) Prescaler = 0;
        r.value = value;
        break;
      case 2:
        r.value = static_cast<uint32_t>(LastAddr) &
                  (((RGS[10]->value & 7) << 8) | (value & 0xFF));
        break;
      case 3: r.value = (value & 0x67) | (r.value & 0x98); break;
      case 5: r.value = value & 0x1F; break;
      case 8:
        if (Processor == 71) {
          uint32_t old = r.value;
          uint32_t v = value;
          if ((v & 5) == 5 && (old & 5) != 5) {
            ADState = 1;
            ADCnt = 0;
          }
          if ((v & 5) == 0) {
            ADState = 0;
            ADCnt = 0;
            v &= ~4u;
          }
          switch ((v >> 6) & 3) {
            case 0: ANCLK = 5; break;
            case 1: ANCLK = 20; break;
            case 2: ANCLK = 80; break;
            default: {
              double f = MHZ ? Freq : Freq / 1000.0;
              int n = static_cast<int>(std::ceil(2.0 * f));
              ANCLK = n < 1 ? 1 : n;
            }
          }
          r.value = v;
        } else {
          r.value = value;
        }
        break;
      case 9:
        if (Processor == 71) return;
        r.value = value;
        break;
      case 0x81:
        Rate = 2u << (value & 7);
        r.value = value;
        break;
      case 0x85: r.value = value; mark(*RGS[5]); break;
      case 0x86: r.value = value; mark(*RGS[6]); break;
      case 0x88:
        r.value = value;
        if (Processor == 71) {
          switch (value & 3) {
            case 0: AN_BITS = {1, 1, 1, 1}; break;
            case 1: AN_BITS = {1, 1, 1, 2}; break;
            case 2: AN_BITS = {1, 1, 0, 0}; break;
            default: AN_BITS = {0, 0, 0, 0}; break;
          }
          mark(*RGS[5]);
        }
        break;
      case 0x89:
        if (Processor != 84) return;
        if ((value & 0xFF) == 0x55 && EECnt == 0) {
          EEState = 1;
          EECnt = 1;
        } else if ((value & 0xFF) == 0xAA && EECnt == 3) {
          EEState = 2;
        } else {
          EEState = 0;
        }
        r.value = 0;
        break;
      default: r.value = value; break;
    }
  }
  mark(r);
  if (idx > 7) GF = idx;
}

// ------------------------------------------------------------------ peripherals

// At the start of every instruction.  A sequence armed by 55h that does not reach
// its BSF in time is dropped, so a broken sequence can never count round to a write.
void PicCore::eeprom_step() {
  if (EECnt == 0) return;
  ++EECnt;
  if (EECnt > 4) {
    EECnt = 0;
    EEState = 0;
  } else if (EECnt == 0) {
    RGS[136]->value |= 0x10;  // EEIF
    mark(*RGS[136]);
    EEProm[RGS[9]->value & 0x3F] = static_cast<uint8_t>(RGS[8]->value);
  }
}

void PicCore::adc_step() {
  if (!ADState) return;
  ++ADCnt;
  if (ADCnt > ANCLK) ADCnvt();
}

void PicCore::ADCnvt() {
  PicReg& con = *RGS[8];
  con.value = (con.value & ~4u) | 2u;  // GO done, ADIF
  mark(con);
  int ch = (con.value >> 3) & 3;
  uint32_t v;
  switch (AN_BITS[ch]) {
    case 1: v = IN_AN[ch]; break;
    case 2: v = 255; break;
    default: v = (read_sys_reg(5) >> ch) & 1 ? 255 : 0; break;
  }
  RGS[9]->value = v;
  mark(*RGS[9]);
  ADState = 0;
  ADCnt = 0;
}

void PicCore::bsf_hook(int index, int bit) {
  if (Processor != 84 || index != 0x88) return;
  PicReg& con1 = *RGS[136];
  if (bit == 1) {
    if ((con1.value & 0x04) && EEState == 2 && EECnt == 4) {
      EEState = 0;
      EECnt = -32;
    }
  } else if (bit == 0) {
    RGS[8]->value = EEProm[RGS[9]->value & 0x3F];
    mark(*RGS[8]);
    con1.value &= ~1u;
    mark(con1);
  }
}

// ------------------------------------------------------------------ model maps

void PicCore::clear_program() {
  // The whole memory, not only the new model's part: words of the old family left
  // above the new last address would come back into view on a larger model.
  Prog.fill(EmptyWord);
  Lines.fill(EmptyWord);
  ProgLoad = 0;
}

void PicCore::build_under60(int model) {
  for (auto& r : RGS) r.reset();
  auto add = [this](int a, int x, int y, std::string name, uint32_t max, int map = 0, int target = -1) {
    RGS[a] = std::make_unique<PicReg>(map ? target : a, x, y, std::move(name), max, map);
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
    for (int bank = 1; bank < 4; ++bank) {
      for (int a = bank * 32; a < bank * 32 + 16; ++a)
        add(a, 0, 0, numbered("Mapped %d", a & 0x0F), 0, 1, a & 0x0F);
      for (int a = bank * 32 + 16; a < bank * 32 + 32; ++a)
        add(a, 345, 68, numbered("GF REG %d", a), 255);
    }
  }
  RGS[3]->value = 0x18;
  for (auto& s : STK) s.reset();
  for (int i = 0; i < 2; ++i)
    STK[i] = std::make_unique<PicReg>(i, 345, 208, numbered("STACK %d", i), LastAddr);
  Stkptr = 0;
}

void PicCore::Under60(int clear, int model) {
  LastStack = 1;
  InstBits = 12;
  GF = OGF = 0;
  if (clear && Processor > 60) clear_program();
  build_under60(model);
  RGS[2]->value = LastAddr;
  RGS[5]->value = 15;
  OPT[0].value = 15;
  RGS[6]->value = 255;
  OPT[1].value = 255;
  RGS[7]->value = 255;
  OPT[2].value = 255;
  OPT[4].value = 0x3F;
  if (!CFG) {
    WDOG = 0;
    WDT.value = 0;
    Freq = 20.0f;
    MHZ = 1;
  }
  Processor = static_cast<int16_t>(model);
  ROMLines = static_cast<int16_t>((LastAddr + 1) / 16);
  rebuild_dirty();
  if (clear) refresh_displays();
}

void PicCore::build_over60() {
  for (auto& r : RGS) r.reset();
  const bool c84 = Processor == 84;
  auto add = [this](int a, std::string name, uint32_t max, int map = 0, int target = -1, int x = 346,
                    int y = 68) {
    RGS[a] = std::make_unique<PicReg>(map ? target : a, x, y, std::move(name), max, map);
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
  clear_program();
  build_over60();
  RGS[2]->value = 0;
  RGS[5]->value = 31;
  RGS[133]->value = 31;
  RGS[6]->value = 255;
  RGS[134]->value = 255;
  RGS[129]->value = 255;
  RGS[10]->value = 0;
  RGS[11]->value = 0;
  RGS[3]->value = 0x18;
  if (Processor == 84) {
    RGS[136]->value = 0;
    EEState = 0;
    EECnt = 0;
  } else {
    RGS[136]->value = 0;
    RGS[8]->value = 0;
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
  Tb = TransInst(Prog[RGS[2]->value & 0x7FF]);
  disp().ModelChanged();
}

void PicCore::Mclr_reg() {
  RGS[2]->value = static_cast<uint32_t>(reset_vector());
  RGS[3]->value &= 0x9F;
  RGS[5]->value = 0x0F;
  RGS[6]->value = 0xFF;
  if (is12()) {
    OPT[0].value = 0x0F;
    OPT[1].value = 0xFF;
    RGS[7]->value = 0xFF;
    OPT[2].value = 0xFF;
    OPT[4].value = 0x3F;
    mark(OPT[0]);
    mark(OPT[1]);
    mark(OPT[2]);
    mark(OPT[4]);
    mark(*RGS[7]);
  } else {
    RGS[133]->value = 0x1F;
    RGS[134]->value = 0xFF;
    RGS[129]->value = 0xFF;
    RGS[10]->value = 0;
    RGS[3]->value &= 0x1F;
    RGS[11]->value = 0;
    if (Processor == 84) {
      uint32_t c = RGS[136]->value & 0x08;
      if (EECnt != 0) c |= 0x08;
      RGS[136]->value = c;
      EECnt = 0;
      EEState = 0;
    } else {
      RGS[8]->value = 0;
      RGS[136]->value = 0;
      ADCnt = 0;
      ADState = 0;
      AN_BITS = {1, 1, 1, 1};
    }
    for (int a : {133, 134, 129, 10, 11, 136, 8}) mark(*RGS[a]);
  }
  for (int a : {2, 3, 5, 6}) mark(*RGS[a]);
  Rate = 256;
  Prescaler = 0;
  Stkptr = 0;
  Tb = TransInst(Prog[RGS[2]->value]);
  disp().MemPrint(Tb);
  uint16_t line = Lines[RGS[2]->value];
  if (line != EmptyWord) disp().SelectLine(line);
  disp().RegStat(true);
}

void PicCore::Rtcc_reg() {
  if (!(OPT[4].value & 0x20) || !is12()) return;
  if (OPT[4].value & 0x08) {
    RTD1 = true;
  } else if (++Prescaler >= Rate) {
    Prescaler = 0;
    RTD1 = true;
  }
}

// ------------------------------------------------------------------ decoding

Tcode PicCore::decode(uint16_t w) const {
  Tcode t;
  t.TxtStr[0] = '\0';
  t.INST = I_NONE;
  if (is12()) {
    w &= 0x0FFF;
    int group = (w >> 9) & 7, sub = (w >> 6) & 7;
    t.f = static_cast<uint8_t>(Processor == 57 ? ((RGS[4]->value & 0x60) | (w & 0x1F)) : (w & 0x1F));
    t.d = static_cast<int8_t>((w >> 5) & 1);
    t.b = static_cast<int8_t>((w >> 5) & 7);
    t.k = w & 0xFF;
    switch (group) {
      case 0:
        if (sub == 0) {
          switch (w) {
            case 0: t.INST = I_NOP; break;
            case 2: t.INST = I_OPTION; break;
            case 3: t.INST = I_SLEEP; break;
            case 4: t.INST = I_CLRWDT; break;
            case 5: case 6: case 7: t.INST = I_TRIS; t.f = static_cast<uint8_t>(w); break;
            default: if (w & 0x20) t.INST = I_MOVWF; break;
          }
        } else if (sub == 1) {
          t.INST = (w & 0x20) ? I_CLRF : I_CLRW;
        } else {
          t.INST = static_cast<int8_t>(I_SUBWF + (sub - 2));
        }
        break;
      case 1: t.INST = static_cast<int8_t>(I_MOVF + sub); break;
      case 2: t.INST = (w & 0x100) ? I_BSF : I_BCF; break;
      case 3: t.INST = (w & 0x100) ? I_BTFSS : I_BTFSC; break;
      case 4: t.INST = (w & 0x100) ? I_CALL : I_RETLW; break;
      case 5: t.INST = I_GOTO; t.k = w & 0x1FF; break;
      case 6: t.INST = (w & 0x100) ? I_IORLW : I_MOVLW; break;
      default: t.INST = (w & 0x100) ? I_XORLW : I_ANDLW; break;
    }
    return t;
  }
  w &= 0x3FFF;
  int group = (w >> 11) & 7, sub = (w >> 8) & 7;
  t.f = static_cast<uint8_t>((w & 0x7F) | ((RGS[3]->value & ST_RP0) ? 0x80 : 0));
  t.d = static_cast<int8_t>((w >> 7) & 1);
  t.b = static_cast<int8_t>((w >> 7) & 7);
  t.k = w & 0xFF;
  switch (group) {
    case 0:
      if (sub == 0) {
        switch (w) {
          case 0: t.INST = I_NOP; break;
          case 8: t.INST = I_RETURN; break;
          case 9: t.INST = I_RETFIE; break;
          case 0x63: t.INST = I_SLEEP; break;
          case 0x64: t.INST = I_CLRWDT; break;
          default: if (w & 0x80) t.INST = I_MOVWF; break;
        }
      } else if (sub == 1) {
        t.INST = (w & 0x80) ? I_CLRF : I_CLRW;
      } else {
        t.INST = static_cast<int8_t>(I_SUBWF + (sub - 2));
      }
      break;
    case 1: t.INST = static_cast<int8_t>(I_MOVF + sub); break;
    case 2: t.INST = (w & 0x400) ? I_BSF : I_BCF; break;
    case 3: t.INST = (w & 0x400) ? I_BTFSS : I_BTFSC; break;
    case 4: t.INST = I_CALL; t.k = w & 0x7FF; break;
    case 5: t.INST = I_GOTO; t.k = w & 0x7FF; break;
    case 6: t.INST = (w & 0x400) ? I_RETLW : I_MOVLW; break;
    default:
      switch (sub) {
        case 0: t.INST = I_IORLW; break;
        case 1: t.INST = I_ANDLW; break;
        case 2: t.INST = I_XORLW; break;
        case 4: case 5: t.INST = I_SUBLW; break;
        case 6: case 7: t.INST = I_ADDLW; break;
        default: break;
      }
      break;
  }
  return t;
}

namespace {

constexpr std::array<const char*, 37> names12 = {
    "NOP", "OPTION", "TRIS", "MOVWF", "CLRW", "CLRF", "SUBWF", "DECF", "IORWF", "ANDWF",
    "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ",
    "BCF", "BSF", "BTFSC", "BTFSS", "RETLW", "CALL", "GOTO", "MOVLW", "IORLW", "ANDLW",
    "XORLW", "SLEEP", "CLRWDT", "", "", "", ""};
constexpr std::array<const char*, 37> names14 = {
    "NOP", "NOP", "NOP", "MOVWF", "CLRW", "CLRF", "SUBWF", "DECF", "IORWF", "ANDWF",
    "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ",
    "BCF", "BSF", "BTFSC", "BTFSS", "RETLW", "CALL", "GOTO", "MOVLW", "IORLW", "ANDLW",
    "XORLW", "SLEEP", "CLRWDT", "RETURN", "RETFIE", "SUBLW", "ADDLW"};

}  // namespace

void PicCore::text_of(Tcode& t) const {
  char* out = t.TxtStr.data();
  const size_t n = t.TxtStr.size();
  if (t.INST < 0) {
    std::snprintf(out, n, "%s", "NOP");
    return;
  }
  const char* m = (is12() ? names12 : names14)[static_cast<size_t>(t.INST)];
  switch (t.INST) {
    case I_MOVWF: case I_CLRF:
      std::snprintf(out, n, "%s  f%d", m, t.f);
      break;
    case I_SUBWF: case I_DECF: case I_IORWF: case I_ANDWF: case I_XORWF: case I_ADDWF:
    case I_MOVF: case I_COMF: case I_INCF: case I_DECFSZ: case I_RRF: case I_RLF:
    case I_SWAPF: case I_INCFSZ:
      if (t.d == 1)
        std::snprintf(out, n, "%s  f%d,f%d", m, t.f, t.f);
      else
        std::snprintf(out, n, "%s  f%d,W", m, t.f);
      break;
    case I_BCF: case I_BSF: case I_BTFSC: case I_BTFSS:
      std::snprintf(out, n, "%s  f%d,%2xh", m, t.f, t.b);
      break;
    case I_RETLW: case I_CALL: case I_GOTO: case I_MOVLW: case I_IORLW: case I_ANDLW:
    case I_XORLW: case I_SUBLW: case I_ADDLW:
      std::snprintf(out, n, "%s  %3xh", m, t.k & (is12() ? 0x1FF : 0x7FF));
      break;
    case I_TRIS:
      std::snprintf(out, n, "%s  %c", m, "ABC"[(t.f - 5) & 3]);
      break;
    default:
      std::snprintf(out, n, "%s", m);
      break;
  }
}

Tcode PicCore::TransInst(uint16_t word) {
  Tcode t = decode(word);
  text_of(t);
  return t;
}

// ------------------------------------------------------------------ execution

void PicCore::IncPC() {
  PicReg& pc = *RGS[2];
  pc.value = pc.value + 1 > static_cast<uint32_t>(LastAddr) ? 0 : pc.value + 1;
  mark(pc);
}

void PicCore::Fetch() {
  I_reg.value = Prog[RGS[2]->value & 0x7FF] & (is12() ? 0x0FFF : 0x3FFF);
  mark(I_reg);
}

void PicCore::push() {
  PicReg& s = *STK[Stkptr];
  s.value = RGS[2]->value;
  mark(s);
  Stkptr = static_cast<uint8_t>((Stkptr + 1) & LastStack);
  mark(*RGS[2]);
}

void PicCore::pop() {
  Stkptr = static_cast<uint8_t>((Stkptr - 1) & LastStack);
  RGS[2]->value = STK[Stkptr]->value;
  mark(*STK[Stkptr]);
  mark(*RGS[2]);
}

void PicCore::second_cycle() {
  ++ICNTR.value;
  ++ILen;
  Prescale();
}

void PicCore::Prescale() {
  const uint32_t opt = is12() ? OPT[4].value : RGS[129]->value;
  if (!(opt & 0x20)) {
    if (opt & 0x08) {
      RTD1 = true;
    } else if (++Prescaler >= Rate) {  // at or past: a lowered rate must not stall
      Prescaler = 0;
      RTD1 = true;
    }
  }
  if (opt & 0x08) {
    if (++Prescaler >= Rate / 2) {
      Prescaler = 0;
      if (WDOG) WTD1 = true;
    }
  } else if (WDOG) {
    WTD1 = true;
  }
  if (RTD2) {
    PicReg& t = *RGS[1];
    uint32_t v = t.value + 1;
    if (!is12() && (v & 0x100)) {
      RGS[11]->value |= T0IF;
      mark(*RGS[11]);
    }
    t.value = v & 0xFF;
    mark(t);
  }
  if (WTD2 && WDOG) {
    ++WDT.value;
    mark(WDT);
    if (WDT.value == 0) {
      RGS[2]->value = 0;
      Fetch();
      Ta = decode(static_cast<uint16_t>(I_reg.value));
      IncPC();
    }
  }
  RTD2 = RTD1;
  RTD1 = false;
  WTD2 = WTD1;
  WTD1 = false;
}

void PicCore::ExeInst(const Tcode& t) {
  ++ICNTR.value;
  ILen = 1;
  mark(ICNTR);
  if (Processor == 84) eeprom_step();
  else if (Processor == 71) adc_step();

  uint32_t& W = OPT[3].value;
  const uint32_t w0 = W;  // W before the instruction (the result may replace it)
  auto alu = [this](int op, uint32_t r) {
    AOP = op;
    ALU.value = r;
    mark(ALU);
  };
  auto zflag = [this](uint32_t r) { set_status(ST_Z, (r & 0xFF) == 0); };
  auto skip = [this]() {
    FNOP = 1;
    second_cycle();
  };
  uint32_t v = 0, r = 0;
  switch (t.INST) {
    case I_OPTION:
      OPT[4].value = W;
      Rate = 2u << (W & 7);
      mark(OPT[4]);
      AOP = 12;
      break;
    case I_TRIS:
      if (t.f == 5) { OPT[0].value = W & 0x0F; mark(OPT[0]); mark(*RGS[5]); }
      else if (t.f == 6) { OPT[1].value = W; mark(OPT[1]); mark(*RGS[6]); }
      else if (t.f == 7) { OPT[2].value = W; mark(OPT[2]); mark(*RGS[7]); }
      AOP = 12;
      break;
    case I_MOVWF:
      write_sys_reg(t.f, 1, W);
      mark(*RGS[3]);
      AOP = 12;
      break;
    case I_CLRW:
      write_sys_reg(t.f, 0, 0);
      set_status(ST_Z, 1);
      alu(0, 0);
      break;
    case I_CLRF:
      write_sys_reg(t.f, 1, 0);
      set_status(ST_Z, 1);
      alu(0, 0);
      break;
    case I_SUBWF:
      v = read_sys_reg(t.f);
      r = v + ((~w0 & 0xFF) + 1);
      write_sys_reg(t.f, t.d, r & 0xFF);
      set_status(ST_C, (r >> 8) & 1);
      set_status(ST_DC, (v & 0x0F) >= (w0 & 0x0F));
      zflag(r);
      alu(1, r);
      break;
    case I_DECF:
      r = read_sys_reg(t.f) - 1;
      write_sys_reg(t.f, t.d, r & 0xFF);
      zflag(r);
      alu(2, r);
      break;
    case I_IORWF:
      r = (read_sys_reg(t.f) | W) & 0xFF;
      write_sys_reg(t.f, t.d, r);
      zflag(r);
      alu(3, r);
      break;
    case I_ANDWF:
      r = (read_sys_reg(t.f) & W) & 0xFF;
      write_sys_reg(t.f, t.d, r);
      zflag(r);
      alu(4, r);
      break;
    case I_XORWF:
      r = (read_sys_reg(t.f) ^ W) & 0xFF;
      write_sys_reg(t.f, t.d, r);
      zflag(r);
      alu(5, r);
      break;
    case I_ADDWF:
      v = read_sys_reg(t.f);
      r = v + w0;
      write_sys_reg(t.f, t.d, r & 0xFF);
      set_status(ST_C, (r >> 8) & 1);
      set_status(ST_DC, (((v & 0x0F) + (w0 & 0x0F)) >> 4) & 1);
      zflag(r);
      alu(6, r);
      break;
    case I_MOVF:
      v = read_sys_reg(t.f);
      write_sys_reg(t.f, t.d, v);
      set_status(ST_Z, v == 0);
      AOP = 12;
      break;
    case I_COMF:
      r = ~read_sys_reg(t.f) & 0xFF;
      write_sys_reg(t.f, t.d, r);
      zflag(r);
      alu(7, r);
      break;
    case I_INCF:
      r = (read_sys_reg(t.f) + 1) & 0xFF;
      write_sys_reg(t.f, t.d, r);
      zflag(r);
      alu(8, r);
      break;
    case I_DECFSZ:
      r = read_sys_reg(t.f) - 1;
      write_sys_reg(t.f, t.d, r & 0xFF);
      alu(2, r);
      if (r == 0) skip();
      break;
    case I_RRF:
      v = read_sys_reg(t.f);
      r = (v | ((RGS[3]->value & ST_C) << 8)) >> 1;
      write_sys_reg(t.f, t.d, r & 0xFF);
      set_status(ST_C, v & 1);
      alu(9, r);
      break;
    case I_RLF:
      v = read_sys_reg(t.f);
      r = (v << 1) | (RGS[3]->value & ST_C);
      write_sys_reg(t.f, t.d, r & 0xFF);
      set_status(ST_C, (r >> 8) & 1);
      alu(10, r);
      break;
    case I_SWAPF:
      v = read_sys_reg(t.f);
      r = (v << 4) | ((v >> 4) & 0x0F);
      write_sys_reg(t.f, t.d, r & 0xFF);
      alu(11, r);
      break;
    case I_INCFSZ:
      r = read_sys_reg(t.f) + 1;
      write_sys_reg(t.f, t.d, r & 0xFF);
      alu(8, r);
      if ((r & 0xFF) == 0) skip();
      break;
    case I_BCF:
      r = read_sys_reg(t.f) & ~(1u << t.b);
      write_sys_reg(t.f, 1, r);
      alu(13, r);
      break;
    case I_BSF: {
      r = read_sys_reg(t.f) | (1u << t.b);
      write_sys_reg(t.f, 1, r);
      alu(14, r);
      bool zero;
      int idx = resolve(t.f, zero);
      bsf_hook(idx, t.b);
      break;
    }
    case I_BTFSC:
      v = read_sys_reg(t.f) & (1u << t.b);
      alu(15, v);
      if (v == 0) skip();
      break;
    case I_BTFSS:
      v = read_sys_reg(t.f) & (1u << t.b);
      alu(15, v);
      if (v != 0) skip();
      break;
    case I_RETLW:
      write_sys_reg(0, 0, t.k & 0xFF);
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_CALL:
      push();
      if (is12())
        RGS[2]->value = static_cast<uint32_t>(LastAddr) & (((RGS[3]->value & 0x60) << 4) | (t.k & 0xFF));
      else
        RGS[2]->value = t.k & static_cast<uint32_t>(LastAddr);
      AOP = 12;
      second_cycle();
      break;
    case I_GOTO:
      if (is12())
        RGS[2]->value = static_cast<uint32_t>(LastAddr) & (((RGS[3]->value & 0x60) << 4) | (t.k & 0x1FF));
      else
        RGS[2]->value = t.k & static_cast<uint32_t>(LastAddr);
      mark(*RGS[2]);
      AOP = 12;
      second_cycle();
      break;
    case I_MOVLW:
      write_sys_reg(0, 0, t.k & 0xFF);
      AOP = 12;
      break;
    case I_IORLW:
      W = (W | t.k) & 0xFF;
      mark(OPT[3]);
      zflag(W);
      alu(3, W);
      break;
    case I_ANDLW:
      W = (W & t.k) & 0xFF;
      mark(OPT[3]);
      zflag(W);
      alu(4, W);
      break;
    case I_XORLW:
      W = (W ^ t.k) & 0xFF;
      mark(OPT[3]);
      zflag(W);
      alu(5, W);
      break;
    case I_SLEEP:
      Stat = STAT_SLEEP;
      disp().StatPrint(STAT_SLEEP, true);
      State = 0;
      set_status(ST_PD, 0);
      set_status(ST_TO, 1);
      if (Processor == 71 && ADState) ADCnvt();
      AOP = 12;
      break;
    case I_CLRWDT: {
      WDT.value = 0;
      mark(WDT);
      uint32_t opt = is12() ? OPT[4].value : RGS[129]->value;
      if (opt & 0x08) Prescaler = 0;
      set_status(ST_PD, 1);
      set_status(ST_TO, 1);
      alu(0, 0);
      break;
    }
    case I_RETURN:
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_RETFIE:
      RGS[11]->value |= GIE;
      mark(*RGS[11]);
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_SUBLW:
      r = t.k + ((~W & 0xFF) + 1);
      v = W;
      W = r & 0xFF;
      mark(OPT[3]);
      set_status(ST_C, (r >> 8) & 1);
      set_status(ST_DC, (t.k & 0x0F) >= (v & 0x0F));
      zflag(r);
      alu(1, r);
      break;
    case I_ADDLW:
      v = W;
      r = v + t.k;
      W = r & 0xFF;
      mark(OPT[3]);
      set_status(ST_C, (r >> 8) & 1);
      set_status(ST_DC, (((v & 0x0F) + (t.k & 0x0F)) >> 4) & 1);
      zflag(r);
      alu(6, r);
      break;
    default:  // NOP and words that are no instruction of the set
      AOP = 12;
      break;
  }
}

void PicCore::IntHandle() {
  if (is12()) return;
  uint32_t ic = RGS[11]->value;
  if (!(ic & GIE)) return;
  bool req = ((ic >> 3) & ic & 7) != 0;
  if (ic & 0x40) {
    if (Processor == 84 && (RGS[136]->value & 0x10)) req = true;
    if (Processor == 71 && (RGS[8]->value & 0x02)) req = true;
  }
  if (!req) return;
  RGS[11]->value = ic & ~GIE;
  mark(*RGS[11]);
  push();
  RGS[2]->value = 4;
  ICNTR.value += 4;
  mark(ICNTR);
  Prescaler += 3;
  Prescale();
  AOP = 12;
}

void PicCore::PicMachine() {
  reset_state();
  track_ = showing();
  Fetch();
  Ta = decode(static_cast<uint16_t>(I_reg.value));
  ++TIME;
  const bool show = showing();
  if (show) {
    text_of(Ta);
    disp().IRPrint(Ta);
  }
  IncPC();
  Prescale();
  FNOP = 0;
  // Ta itself: a watchdog time-out inside ExeInst comes only with its last cycle,
  // after the instruction's fields were used.
  ExeInst(Ta);
  if (FNOP) {
    Ta = decode(0);
    ++TIME;
    if (show) {
      text_of(Ta);
      disp().IRPrint(Ta);
    }
    IncPC();
  }
  IntHandle();
  if (TIME % TScale_ == 0) disp().IOhist();
  if (show) {
    disp().ALUPrint(AOP);
    Tb = TransInst(Prog[RGS[2]->value]);
    disp().MemPrint(Tb);
    disp().RegStat(false);
  }
  if (TScale_ > 1 && TIME % 500 == 0) {
    scol = !scol;
    disp().StatPrint(STAT_RUN, scol != 0);
  }
  if (TIME >= 1000) TIME = 0;
}

uint64_t PicCore::run(uint64_t max_steps, int target) {
  uint64_t n = 0;
  while (State && n < max_steps) {
    PicMachine();
    ++n;
    if (target >= 0 && RGS[2]->value == static_cast<uint32_t>(target)) break;
  }
  return n;
}

}  // namespace mcusim
