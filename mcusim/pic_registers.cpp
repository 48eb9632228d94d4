// The register file: change marks, address resolution, the reads and writes of the
// special registers, and the data EEPROM and A/D converter behind them.
#include "mcusim/pic_core.h"

#include <cmath>

namespace mcusim {

bool PicCore::set_TScale(int scale) {
  if (scale != 1 && scale != 10 && scale != 100 && scale != 1000) return false;
  TScale_ = scale;
  return true;
}

// ------------------------------------------------------------------ change marks

void PicCore::mark_changed(PicReg& r) {
  r.active = 1;
  if (!r.chng) {
    r.chng = 1;
    dirty_.push_back(&r);
  }
}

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

void PicCore::set_status(uint32_t mask, int bit) { status_bit(mask, bit != 0); }

// ------------------------------------------------------------ address resolution

// The register index an instruction's file address reaches.  -1: nothing (an
// unimplemented address); `indf_zero` is set when the access is an INDF access that
// reads 0 and writes nothing (FSR 0, or FSR pointing at INDF itself).
int PicCore::resolve(int fa, bool& indf_zero) const {
  indf_zero = false;
  int idx;
  bool indirect = is12() ? (fa & 0x1F) == 0 : (fa & 0x7F) == 0;
  if (indirect) {
    uint32_t fsr = regs_[addr::FSR].value & 0xFF;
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
    idx = Processor == 54 ? (fa & 0x1F) : (fa & 0x7F);
  } else {
    idx = (fa & 0x7F) | ((regs_[addr::STATUS].value & ST_RP0) ? 0x80 : 0);
  }
  const PicReg* r = RGS[static_cast<size_t>(idx)].get();
  if (!r) return -1;
  if (r->map) idx = r->regnum;
  if (indirect && idx == 0) {  // FSR names INDF: no second indirection
    indf_zero = true;
    return -1;
  }
  return idx;
}

uint32_t PicCore::read_sys_reg(int fa) {
  bool zero;
  int idx = resolve(fa, zero);
  if (zero) return 0;
  if (idx < 0) {
    // 14-bit address 7 (and 0x87) reads 0; other unimplemented addresses read 255
    if (!is12() && (fa & 0x7F) == 7) return 0;
    return 255;
  }
  if (is12()) {
    switch (idx) {
      case addr::PCL: return regs_[addr::PCL].value & 0xFF;
      case addr::FSR: return (regs_[addr::FSR].value | (Processor == 54 ? 0xE0 : 0x80)) & 0xFF;
      case addr::PORTA: return port_read(OPT[opt::TRIS_A].value, IN_A, regs_[addr::PORTA].value);
      case addr::PORTB: return port_read(OPT[opt::TRIS_B].value, IN_B, regs_[addr::PORTB].value);
      case addr::PORTC:
        if (Processor == 57) return port_read(OPT[opt::TRIS_C].value, IN_C, regs_[addr::PORTC].value);
        return regs_[addr::PORTC].value;
      default: return regs_[idx].value;
    }
  }
  switch (idx) {
    case addr::PCL: return regs_[addr::PCL].value & 0xFF;
    case addr::PORTA: return porta14();
    case addr::PORTB: return port_read(regs_[addr::TRISB].value, IN_B, regs_[addr::PORTB].value);
    case addr::PCLATH: return regs_[addr::PCLATH].value & 0x1F;
    case addr::EECON1: return regs_[addr::EECON1].value & (Processor == 84 ? 0x1F : 3);  // or ADCON1
    case addr::EECON2: return Processor == 84 ? 0 : regs_[addr::ADRES].value;  // 16C71: ADRES's alias
    default: return regs_[idx].value;
  }
}

// A read of PORTA on the 14-bit models, whatever the bank: pins set as inputs read
// the applied level, and on the 16C71 ADCON1 decides which pins read as digital.
uint32_t PicCore::porta14() const {
  uint32_t v = port_read(regs_[addr::TRISA].value, IN_A, regs_[addr::PORTA].value);
  if (Processor == 84) return v;
  switch (regs_[addr::ADCON1].value & 3) {
    case 0: case 1: return 0;
    case 2: return v & 0x0C;
    default: return v;
  }
}

void PicCore::write_sys_reg(int fa, int dest, uint32_t value) {
  if (dest != 1) {
    OPT[opt::W].value = value;
    mark(OPT[opt::W]);
    return;
  }
  bool zero;
  int idx = resolve(fa, zero);
  if (idx < 0) return;
  PicReg& r = regs_[idx];
  if (is12()) {
    switch (idx) {
      case addr::TMR0:
        if (!(OPT[opt::OPTION].value & OPT_PSA)) Prescaler = 0;
        RTD2 = false;
        RTHold = true;
        timer_changed();
        r.value = value;
        break;
      case addr::PCL:
        r.value = static_cast<uint32_t>(LastAddr) &
                  (((regs_[addr::STATUS].value & ST_PAGE) << 4) | (value & 0xFF));
        pc_written_ = true;
        break;
      case addr::STATUS: r.value = (value & 0x67) | (r.value & 0x98); break;
      case addr::PORTA: r.value = value & 0x0F; break;
      default: r.value = value; break;
    }
  } else {
    switch (idx) {
      case addr::TMR0:
        if (!(regs_[addr::OPTION].value & OPT_PSA)) Prescaler = 0;
        RTD2 = false;
        RTHold = true;
        timer_changed();
        r.value = value;
        break;
      case addr::PCL:
        r.value = static_cast<uint32_t>(LastAddr) &
                  (((regs_[addr::PCLATH].value & 7) << 8) | (value & 0xFF));
        pc_written_ = true;
        break;
      case addr::STATUS: r.value = (value & 0x67) | (r.value & 0x98); break;
      case addr::PORTA: r.value = value & 0x1F; break;
      case addr::ADCON0:  // EEDATA on the 16C84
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
      case addr::ADRES:  // EEADR on the 16C84
        if (Processor == 71) return;
        r.value = value;
        break;
      case addr::OPTION:
        Rate = 2u << (value & 7);
        timer_changed();
        r.value = value;
        break;
      case addr::TRISA: r.value = value; mark(regs_[addr::PORTA]); break;
      case addr::TRISB: r.value = value; mark(regs_[addr::PORTB]); break;
      case addr::EECON1:  // ADCON1 on the 16C71
        r.value = value;
        if (Processor == 71) {
          switch (value & 3) {
            case 0: AN_BITS = {1, 1, 1, 1}; break;
            case 1: AN_BITS = {1, 1, 1, 2}; break;
            case 2: AN_BITS = {1, 1, 0, 0}; break;
            default: AN_BITS = {0, 0, 0, 0}; break;
          }
          mark(regs_[addr::PORTA]);
        }
        break;
      case addr::EECON2:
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
    regs_[addr::EECON1].value = (regs_[addr::EECON1].value | 0x10) & ~2u;  // EEIF set, WR done
    mark(regs_[addr::EECON1]);
    EEProm[regs_[addr::EEADR].value & 0x3F] = static_cast<uint8_t>(regs_[addr::EEDATA].value);
  }
}

void PicCore::adc_step() {
  if (!ADState) return;
  ++ADCnt;
  if (ADCnt > ANCLK) ADCnvt();
}

void PicCore::ADCnvt() {
  PicReg& con = regs_[addr::ADCON0];
  con.value = (con.value & ~4u) | 2u;  // GO done, ADIF
  mark(con);
  int ch = (con.value >> 3) & 3;
  uint32_t v;
  switch (AN_BITS[ch]) {
    case 1: v = IN_AN[ch]; break;
    case 2: v = 255; break;
    default: v = (porta14() >> ch) & 1 ? 255 : 0; break;  // port A, not bank 1's TRISA
  }
  regs_[addr::ADRES].value = v;
  mark(regs_[addr::ADRES]);
  ADState = 0;
  ADCnt = 0;
}

void PicCore::bsf_hook(int index, int bit) {
  if (Processor != 84 || index != 0x88) return;
  PicReg& con1 = regs_[addr::EECON1];
  if (bit == 1) {
    if ((con1.value & 0x04) && EEState == 2 && EECnt == 4) {
      EEState = 0;
      EECnt = -32;
    }
  } else if (bit == 0) {
    regs_[addr::EEDATA].value = EEProm[regs_[addr::EEADR].value & 0x3F];
    mark(regs_[addr::EEDATA]);
    con1.value &= ~1u;
    mark(con1);
  }
}

}  // namespace mcusim
