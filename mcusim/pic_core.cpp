/*
 * Interprets program memory as the 12-bit or 14-bit instruction set of the selected model. step
 * drives one instruction: it fetches and decodes through a cache, advances the program counter,
 * ticks the timers, runs exec, tests for interrupts and reports to the display. exec reaches
 * registers through plain_ where a simple load or store is enough, and otherwise through
 * read_sys_reg and write_sys_reg, which hold the masks and side effects. A model change builds the
 * registers first and then derives plain_, option_ and intcon_ from them. run repeats step until
 * sleep, a step limit or a target address.
 */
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

// The execution cycle's helpers are folded into it.
#define MCUSIM_HOT [[gnu::always_inline]] inline

// fmt must hold exactly one int conversion. Text past 31 characters is cut off by snprintf.
std::string numbered(const char* fmt, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

}  // namespace

// On the 12-bit models OPT holds what has no file address: entries 0 to 2 are the directions that
// TRIS writes, 3 is W and 4 is OPTION. The 14-bit models keep directions and OPTION in file
// registers 133, 134 and 129, but still use OPT[3] as W.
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
  // Starts as a 16C54 with clear 0, which neither empties the memory nor calls ModelChanged; the
  // fills above have to come first.
  PIC54I();
}

bool PicCore::set_TScale(int scale) {
  if (scale != 1 && scale != 10 && scale != 100 && scale != 1000) return false;
  TScale_ = scale;
  return true;
}

// ------------------------------------------------------------------ change marks

void PicCore::mark_changed(PicReg& r) {
  // reset_state takes back chng but leaves active set. chng doubles as the membership test for
  // dirty_, so a register changed several times in one instruction is listed once.
  r.active = 1;
  if (!r.chng) {
    r.chng = 1;
    dirty_.push_back(&r);
  }
}

void PicCore::reset_state() {
  // The flags and the list are cleared together: a chng left at 1 would keep its register out of
  // dirty_ from then on.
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

void PicCore::rebuild_maps() {
  // Choosing the pointers here spares tick and step a family test in each instruction.
  // no_interrupts_ stands in for the INTCON register that the 12-bit models lack.
  option_ = is12() ? &OPT[4].value : &regs_[129].value;
  intcon_ = is12() ? &no_interrupts_ : &regs_[11].value;
  word_mask_ = is12() ? 0x0FFF : 0x3FFF;
  // Bit 16 lies above a program word, so an entry of decoded_ cached for one family cannot match
  // in the other: word 0 has key 10000h on a 12-bit model and 0 on a 14-bit one.
  family_key_ = is12() ? 0x10000 : 0;
  // pre is an address with bank bits or FSR already applied, and plain_ gives the register behind
  // its alias. On the 16C57, 28h leads to register 8 and is plain; 25h leads to port A, register
  // 5, and stays at -1.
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
      // These registers have masked reads, fixed bits or side effects on writing. One that gains
      // such behaviour in read_sys_reg or write_sys_reg must be listed here too, or the fast path
      // would bypass it.
      switch (idx) {
        case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 0x0A:
        case 0x81: case 0x85: case 0x86: case 0x88: case 0x89:
          plain = false;
          break;
        default: plain = true; break;
      }
    }
    if (plain) plain_[static_cast<size_t>(pre)] = static_cast<int16_t>(idx);
  }
}

MCUSIM_HOT void PicCore::status_bit(uint32_t mask, bool bit) {
  PicReg& s = regs_[3];
  s.value = (s.value & ~mask) | (bit ? mask : 0);
  mark(s);
}

void PicCore::set_status(uint32_t mask, int bit) { status_bit(mask, bit != 0); }

// Several flags at once, as the same flags set one after the other.
MCUSIM_HOT void PicCore::status_bits(uint32_t mask, uint32_t bits) {
  // bits must lie inside mask, because they are ORed in unmasked.
  PicReg& s = regs_[3];
  s.value = (s.value & ~mask) | bits;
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
    uint32_t fsr = regs_[4].value & 0xFF;
    if (fsr == 0) {
      indf_zero = true;
      return -1;
    }
    if (is12()) {
      // The low 16 addresses are shared by the banks of the 16C57, so FSR's bank bits are dropped
      // for them: FSR 65h reaches register 5, while FSR 70h reaches 70h itself.
      idx = (Processor == 54 || (fsr & 0x1F) < 0x10) ? (fsr & 0x1F) : (fsr & 0x7F);
    } else {
      idx = static_cast<int>(fsr);
    }
  } else if (is12()) {
    idx = Processor == 54 ? (addr & 0x1F) : (addr & 0x7F);
  } else {
    idx = (addr & 0x7F) | ((regs_[3].value & ST_RP0) ? 0x80 : 0);
  }
  const PicReg* r = RGS[static_cast<size_t>(idx)].get();
  if (!r) return -1;
  // The alias is followed before the test for INDF, so FSR 80h on a 14-bit model, which maps to
  // register 0, is caught as well.
  if (r->map) idx = r->regnum;
  if (indirect && idx == 0) {  // FSR names INDF: no second indirection
    indf_zero = true;
    return -1;
  }
  return idx;
}

// The index `resolve` gives when the register it reaches is plain (see `plain_`),
// else -1.  Same address rules: INDF through FSR, the bank bits, the aliases.
MCUSIM_HOT int PicCore::fast_index(int addr) const {
  int pre;
  if (!is12()) {
    int a = addr & 0x7F;
    // RP0 is 20h, and shifted left by 2 it becomes the bank bit 80h. File address 0 takes FSR
    // instead; with FSR 0 the index is 0, whose plain_ entry is -1, so the zero-reading case is
    // left to resolve.
    pre = a ? (a | static_cast<int>((regs_[3].value & ST_RP0) << 2)) : static_cast<int>(regs_[4].value & 0xFF);
  } else {
    int a = addr & 0x1F;
    if (a) {
      pre = Processor == 54 ? a : (addr & 0x7F);
    } else {
      int fsr = static_cast<int>(regs_[4].value & 0xFF);
      pre = (Processor == 54 || (fsr & 0x1F) < 0x10) ? (fsr & 0x1F) : (fsr & 0x7F);
    }
  }
  return plain_[static_cast<size_t>(pre)];
}

MCUSIM_HOT void PicCore::write_f(int addr, int dest, uint32_t value) {
  // A dest other than 1 sends the value to W, and addr is then ignored.
  if (dest != 1) {
    OPT[3].value = value;
    mark(OPT[3]);
    return;
  }
  int i = fast_index(addr);
  if (i < 0) {
    write_sys_reg(addr, dest, value);
    return;
  }
  PicReg& r = regs_[static_cast<size_t>(i)];
  r.value = value;
  mark(r);
  // The test is needed even here, since FSR, register 4, is plain on the 14-bit models and GF
  // follows only registers above 7.
  if (i > 7) GF = i;
}

// The operand of a file instruction and, for its result, its plain register (-1:
// the long way).  Nothing between the read and the write moves what it resolves to.
MCUSIM_HOT uint32_t PicCore::operand(int addr, int& i) {
  i = fast_index(addr);
  return i >= 0 ? regs_[static_cast<size_t>(i)].value : read_sys_reg(addr);
}

// i must come from operand for the same addr. It saves resolving the address a second time, and -1
// sends the write through write_sys_reg.
MCUSIM_HOT void PicCore::result(int addr, int dest, int i, uint32_t value) {
  if (dest != 1) {
    OPT[3].value = value;
    mark(OPT[3]);
  } else if (i < 0) {
    write_sys_reg(addr, dest, value);
  } else {
    PicReg& r = regs_[static_cast<size_t>(i)];
    r.value = value;
    mark(r);
    if (i > 7) GF = i;
  }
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
      case 2: return regs_[2].value & 0xFF;
      // Address bits that FSR lacks read as ones: a stored 05h reads E5h on the 16C54, which has
      // five bits, and 85h on the 16C57, which has seven.
      case 4: return (regs_[4].value | (Processor == 54 ? 0xE0 : 0x80)) & 0xFF;
      case 5: return port_read(OPT[0].value, IN_A, regs_[5].value);
      case 6: return port_read(OPT[1].value, IN_B, regs_[6].value);
      case 7:
        if (Processor == 57) return port_read(OPT[2].value, IN_C, regs_[7].value);
        return regs_[7].value;
      default: return regs_[idx].value;
    }
  }
  switch (idx) {
    case 2: return regs_[2].value & 0xFF;
    case 5: {
      uint32_t v = port_read(regs_[133].value, IN_A, regs_[5].value);
      if (Processor == 84) return v;
      switch (regs_[136].value & 3) {
        case 0: case 1: return 0;
        case 2: return v & 0x0C;
        default: return v;
      }
    }
    case 6: return port_read(regs_[134].value, IN_B, regs_[6].value);
    case 0x0A: return regs_[10].value & 0x1F;
    case 0x88: return regs_[136].value & (Processor == 84 ? 0x1F : 3);
    case 0x89: return Processor == 84 ? 0 : regs_[9].value;
    default: return regs_[idx].value;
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
  // Returning before mark leaves both registers and change marks untouched, for example on a write
  // through INDF with FSR 0.
  if (idx < 0) return;
  PicReg& r = regs_[idx];
  if (is12()) {
    switch (idx) {
      case 1:
        // With OPTION bit 3 clear the prescaler serves the timer, and writing the timer restarts
        // the prescaler's count.
        if (!(OPT[4].value & 0x08)) Prescaler = 0;
        r.value = value;
        break;
      case 2:
        // STATUS bits 6:5 become address bits 10:9 and bit 8 stays 0, so a computed jump lands in
        // the lower half of a page. STATUS 20h and value 34h give 234h on the 16C57; on the 16C54
        // LastAddr cuts this to 034h.
        r.value = static_cast<uint32_t>(LastAddr) &
                  (((regs_[3].value & 0x60) << 4) | (value & 0xFF));
        break;
      // TO, PD and bit 7 keep their old state. Writing FFh over 18h leaves 7Fh.
      case 3: r.value = (value & 0x67) | (r.value & 0x98); break;
      case 5: r.value = value & 0x0F; break;
      default: r.value = value; break;
    }
  } else {
    switch (idx) {
      case 1:
        if (!(regs_[129].value & 0x08)) Prescaler = 0;
        r.value = value;
        break;
      case 2:
        // PCLATH supplies the bits above the written byte: PCLATH 3 and value 10h give 310h.
        // ANDing with LastAddr, 1023, drops bit 10.
        r.value = static_cast<uint32_t>(LastAddr) &
                  (((regs_[10].value & 7) << 8) | (value & 0xFF));
        break;
      case 3: r.value = (value & 0x67) | (r.value & 0x98); break;
      case 5: r.value = value & 0x1F; break;
      case 8:
        if (Processor == 71) {
          uint32_t old = r.value;
          uint32_t v = value;
          // A conversion starts on the write that first brings ADON and GO together. Writing the
          // same bits again does not restart ADCnt.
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
              // This choice follows the clock frequency, taken in MHz: 4 MHz gives ANCLK 8, and 32
              // kHz gives ceil(0.064) = 1. The lower limit of 1 covers a frequency of zero.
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
        // Returns instead of breaking, so the ignored write leaves no change mark and does not
        // move GF.
        if (Processor == 71) return;
        r.value = value;
        break;
      case 0x81:
        // OPTION's low three bits give the timer's divisor: 0 gives 2 and 7 gives 256. tick uses
        // half of it for the watchdog.
        Rate = 2u << (value & 7);
        r.value = value;
        break;
      // The port is marked along with its direction register, since what it reads depends on the
      // direction bits.
      case 0x85: r.value = value; mark(regs_[5]); break;
      case 0x86: r.value = value; mark(regs_[6]); break;
      case 0x88:
        r.value = value;
        if (Processor == 71) {
          switch (value & 3) {
            // ADCnvt reads these by channel: 1 takes the level from IN_AN and 2 reads as full
            // scale.
            case 0: AN_BITS = {1, 1, 1, 1}; break;
            case 1: AN_BITS = {1, 1, 1, 2}; break;
            case 2: AN_BITS = {1, 1, 0, 0}; break;
            default: AN_BITS = {0, 0, 0, 0}; break;
          }
          mark(regs_[5]);
        }
        break;
      case 0x89:
        if (Processor != 84) return;
        // EECnt numbers the instructions of the unlock sequence. Storing 55h makes it 1, loading
        // AAh 2 and storing AAh 3, as the next test demands; bsf_hook then expects 4. An
        // instruction in between breaks the sequence.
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
  // Positive counts time the unlock sequence, negative ones the write itself. bsf_hook sets -32,
  // so the count reaches 0 and the byte is stored 32 instructions later.
  if (EECnt == 0) return;
  ++EECnt;
  if (EECnt > 4) {
    EECnt = 0;
    EEState = 0;
  } else if (EECnt == 0) {
    regs_[136].value |= 0x10;  // EEIF
    mark(regs_[136]);
    EEProm[regs_[9].value & 0x3F] = static_cast<uint8_t>(regs_[8].value);
  }
}

void PicCore::adc_step() {
  if (!ADState) return;
  ++ADCnt;
  // Counts instructions, not cycles, so a GOTO counts once. With ANCLK 5 the conversion ends on
  // the sixth instruction after the one that started it.
  if (ADCnt > ANCLK) ADCnvt();
}

void PicCore::ADCnvt() {
  PicReg& con = regs_[8];
  con.value = (con.value & ~4u) | 2u;  // GO done, ADIF
  mark(con);
  int ch = (con.value >> 3) & 3;
  uint32_t v;
  switch (AN_BITS[ch]) {
    case 1: v = IN_AN[ch]; break;
    case 2: v = 255; break;
    default: v = (read_sys_reg(5) >> ch) & 1 ? 255 : 0; break;
  }
  regs_[9].value = v;
  mark(regs_[9]);
  // With ADState 0 adc_step stays idle until a later write to ADCON0 starts another conversion.
  ADState = 0;
  ADCnt = 0;
}

void PicCore::bsf_hook(int index, int bit) {
  if (Processor != 84 || index != 0x88) return;
  PicReg& con1 = regs_[136];
  if (bit == 1) {
    // Setting WR starts a write only with WREN, bit 2, already set and AAh stored by the
    // instruction just before. The negative count also keeps a new 55h from arming the sequence
    // until the write is over.
    if ((con1.value & 0x04) && EEState == 2 && EECnt == 4) {
      EEState = 0;
      EECnt = -32;
    }
  } else if (bit == 0) {
    // A read completes within the BSF itself, so the RD bit is cleared again at once and the next
    // instruction finds the byte in EEDATA.
    regs_[8].value = EEProm[regs_[9].value & 0x3F];
    mark(regs_[8]);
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
  // Builds the register in regs_ and then publishes it through RGS. A mapped address gets its
  // target as regnum, which resolve follows; an address left null counts as unimplemented.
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
    // In banks 1 to 3 the lower 16 addresses are aliases and the upper 16 are registers of their
    // own: 45h maps to 5, while 55h has its own storage.
    for (int bank = 1; bank < 4; ++bank) {
      for (int a = bank * 32; a < bank * 32 + 16; ++a)
        add(a, 0, 0, numbered("Mapped %d", a & 0x0F), 0, 1, a & 0x0F);
      for (int a = bank * 32 + 16; a < bank * 32 + 32; ++a)
        add(a, 345, 68, numbered("GF REG %d", a), 255);
    }
  }
  regs_[3].value = 0x18;
  for (auto& s : STK) s.reset();
  for (int i = 0; i < 2; ++i)
    STK[i] = std::make_unique<PicReg>(i, 345, 208, numbered("STACK %d", i), LastAddr);
  Stkptr = 0;
}

void PicCore::Under60(int clear, int model) {
  LastStack = 1;
  InstBits = 12;
  GF = OGF = 0;
  // Processor still names the old model here. A program therefore survives a change between 16C54
  // and 16C57 but is cleared when coming from a 14-bit model, so the assignment to Processor has
  // to stay below.
  if (clear && Processor > 60) clear_program();
  build_under60(model);
  // The 12-bit models start at their last address, 511 or 2047; inc_pc then wraps to 0 after that
  // word has been fetched.
  regs_[2].value = LastAddr;
  regs_[5].value = 15;
  OPT[0].value = 15;
  regs_[6].value = 255;
  OPT[1].value = 255;
  regs_[7].value = 255;
  OPT[2].value = 255;
  OPT[4].value = 0x3F;
  // A nonzero CFG keeps the watchdog switch and the clock across the model change.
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

void PicCore::build_over60() {
  for (auto& r : RGS) r.reset();
  // Processor must already name the new model, so select_model sets it before calling Over60.
  // Under60 works the other way round and gets the model as an argument.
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
  // The upper bank repeats the lower one except where it has registers of its own, such as OPTION
  // at 129. Addresses 7 and 135 get no entry, so resolve returns -1 for them.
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
    // The conversion result can be read from either bank, since 137 leads to register 9.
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
  // Clears without a condition, so a change between 16C84 and 16C71 also drops the program, unlike
  // one between the two 12-bit models.
  clear_program();
  build_over60();
  regs_[2].value = 0;
  regs_[5].value = 31;
  regs_[133].value = 31;
  regs_[6].value = 255;
  regs_[134].value = 255;
  regs_[129].value = 255;
  regs_[10].value = 0;
  regs_[11].value = 0;
  regs_[3].value = 0x18;
  if (Processor == 84) {
    regs_[136].value = 0;
    EEState = 0;
    EECnt = 0;
  } else {
    regs_[136].value = 0;
    regs_[8].value = 0;
    ADCnt = 0;
    ADState = 0;
  }
  if (!CFG) {
    WDOG = 0;
    WDT.value = 0;
    MHZ = 1;
  }
  ROMLines = static_cast<int16_t>((LastAddr + 1) / 16);
  // Both calls need the finished registers: the first lists those whose chng is set, the second
  // follows the alias links.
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
  // Choosing the current model again leaves its program and registers alone.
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
      // Acts as an upper limit when CFG is set: a clock of 4 MHz is kept, and one of 20 comes down
      // to 10.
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
  Tb = TransInst(Prog[regs_[2].value & 0x7FF]);
  disp().ModelChanged();
}

void PicCore::Mclr_reg() {
  regs_[2].value = static_cast<uint32_t>(reset_vector());
  // Clears the page or bank bits 6:5 and keeps TO and PD as they were.
  regs_[3].value &= 0x9F;
  regs_[5].value = 0x0F;
  regs_[6].value = 0xFF;
  if (is12()) {
    OPT[0].value = 0x0F;
    OPT[1].value = 0xFF;
    regs_[7].value = 0xFF;
    OPT[2].value = 0xFF;
    OPT[4].value = 0x3F;
    mark(OPT[0]);
    mark(OPT[1]);
    mark(OPT[2]);
    mark(OPT[4]);
    mark(regs_[7]);
  } else {
    regs_[133].value = 0x1F;
    regs_[134].value = 0xFF;
    regs_[129].value = 0xFF;
    regs_[10].value = 0;
    regs_[3].value &= 0x1F;
    regs_[11].value = 0;
    if (Processor == 84) {
      // The error bit survives the reset, and it is set when the reset cuts off a sequence or
      // write that was still counting. EECnt must therefore be read before it is cleared.
      uint32_t c = regs_[136].value & 0x08;
      if (EECnt != 0) c |= 0x08;
      regs_[136].value = c;
      EECnt = 0;
      EEState = 0;
    } else {
      regs_[8].value = 0;
      regs_[136].value = 0;
      ADCnt = 0;
      ADState = 0;
      AN_BITS = {1, 1, 1, 1};
    }
    for (int a : {133, 134, 129, 10, 11, 136, 8}) mark(regs_[a]);
  }
  for (int a : {2, 3, 5, 6}) mark(regs_[a]);
  Rate = 256;
  Prescaler = 0;
  Stkptr = 0;
  Tb = TransInst(Prog[regs_[2].value]);
  disp().MemPrint(Tb);
  uint16_t line = Lines[regs_[2].value];
  // EmptyWord marks an address that has no source line to select.
  if (line != EmptyWord) disp().SelectLine(line);
  disp().RegStat(true);
}

void PicCore::Rtcc_reg() {
  // OPTION bit 5 hands the timer to an outside clock. tick counts for the timer while the bit is
  // clear and this method while it is set, so the two do not count together. The increment itself
  // waits for a later tick, through RTD1.
  if (!(OPT[4].value & 0x20) || !is12()) return;
  if (OPT[4].value & 0x08) {
    RTD1 = true;
  } else if (++Prescaler >= Rate) {
    Prescaler = 0;
    RTD1 = true;
  }
}

// ------------------------------------------------------------------ decoding

// The bank bits of a file address: on the 16C57 FSR bits 6:5, on the 14-bit
// models RP0 as bit 7.
uint32_t PicCore::bank_bits() const {
  if (is12()) return Processor == 57 ? (regs_[4].value & 0x60) : 0;
  return (regs_[3].value & ST_RP0) << 2;
}

// Splits a word into fields and ORs bank into f. Words outside the instruction set keep I_NONE,
// which text_of shows as NOP and exec treats as one. step passes bank 0 and lets take add the
// current bits, so that a cached decoding stays valid when the bank changes.
Tcode PicCore::decode(uint16_t w, uint32_t bank) const {
  Tcode t;
  t.TxtStr[0] = '\0';
  t.INST = I_NONE;
  if (is12()) {
    w &= 0x0FFF;
    int group = (w >> 9) & 7, sub = (w >> 6) & 7;
    t.f = static_cast<uint8_t>(bank | (w & 0x1F));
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
            // The port number is stored without bank bits, because exec compares f with 5, 6 and
            // 7.
            case 5: case 6: case 7: t.INST = I_TRIS; t.f = static_cast<uint8_t>(w); break;
            default: if (w & 0x20) t.INST = I_MOVWF; break;
          }
        } else if (sub == 1) {
          t.INST = (w & 0x20) ? I_CLRF : I_CLRW;
        } else {
          // Works because the codes from I_SUBWF on follow the order of the opcodes. Word 1C5h has
          // sub 7, which is I_SUBWF + 5, ADDWF, with d 0 and f 5.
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
  t.f = static_cast<uint8_t>((w & 0x7F) | bank);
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
        // The same code order serves the 14-bit set: 0786h has sub 7 and becomes ADDWF with d 1
        // and f 6.
        t.INST = static_cast<int8_t>(I_SUBWF + (sub - 2));
      }
      break;
    case 1: t.INST = static_cast<int8_t>(I_MOVF + sub); break;
    case 2: t.INST = (w & 0x400) ? I_BSF : I_BCF; break;
    case 3: t.INST = (w & 0x400) ? I_BTFSS : I_BTFSC; break;
    case 4: t.INST = I_CALL; t.k = w & 0x7FF; break;
    case 5: t.INST = I_GOTO; t.k = w & 0x7FF; break;
    // Bits 9:8 do not matter here, so 3405h and 3705h both decode to RETLW 5.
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

// Indexed by INST, so the order must follow the I_ codes. The empty names at the end belong to
// codes that the 12-bit decoder does not produce.
constexpr std::array<const char*, 37> names12 = {
    "NOP", "OPTION", "TRIS", "MOVWF", "CLRW", "CLRF", "SUBWF", "DECF", "IORWF", "ANDWF",
    "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ",
    "BCF", "BSF", "BTFSC", "BTFSS", "RETLW", "CALL", "GOTO", "MOVLW", "IORLW", "ANDLW",
    "XORLW", "SLEEP", "CLRWDT", "", "", "", ""};
// Entries 1 and 2 are fillers, since the 14-bit decoder yields neither OPTION nor TRIS.
constexpr std::array<const char*, 37> names14 = {
    "NOP", "NOP", "NOP", "MOVWF", "CLRW", "CLRF", "SUBWF", "DECF", "IORWF", "ANDWF",
    "XORWF", "ADDWF", "MOVF", "COMF", "INCF", "DECFSZ", "RRF", "RLF", "SWAPF", "INCFSZ",
    "BCF", "BSF", "BTFSC", "BTFSS", "RETLW", "CALL", "GOTO", "MOVLW", "IORLW", "ANDLW",
    "XORLW", "SLEEP", "CLRWDT", "RETURN", "RETFIE", "SUBLW", "ADDLW"};

}  // namespace

void PicCore::text_of(Tcode& t) const {
  char* out = t.TxtStr.data();
  const size_t n = t.TxtStr.size();
  // I_NONE is negative and has to be caught before INST is used as an index.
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

MCUSIM_HOT void PicCore::inc_pc() {
  PicReg& pc = regs_[2];
  // Past the last address the counter wraps to 0, which is how a 12-bit model gets from its reset
  // address to the start of the program.
  pc.value = pc.value + 1 > static_cast<uint32_t>(LastAddr) ? 0 : pc.value + 1;
  mark(pc);
}

void PicCore::IncPC() { inc_pc(); }

void PicCore::Fetch() {
  I_reg.value = Prog[regs_[2].value & 0x7FF] & (is12() ? 0x0FFF : 0x3FFF);
  mark(I_reg);
}

void PicCore::push() {
  // Stkptr names the next free slot. LastStack is 1 or 7, so the AND makes the stack a ring: on a
  // 12-bit model a third push overwrites the first return address.
  PicReg& s = *STK[Stkptr];
  s.value = regs_[2].value;
  mark(s);
  Stkptr = static_cast<uint8_t>((Stkptr + 1) & LastStack);
  mark(regs_[2]);
}

void PicCore::pop() {
  // Popping with Stkptr 0 wraps to the last slot and returns whatever it holds; no underflow is
  // reported.
  Stkptr = static_cast<uint8_t>((Stkptr - 1) & LastStack);
  regs_[2].value = STK[Stkptr]->value;
  mark(*STK[Stkptr]);
  mark(regs_[2]);
}

// The requests of the last cycle: the timer increment and the watchdog tick.
MCUSIM_HOT void PicCore::timer_increment() {
  PicReg& t = regs_[1];
  uint32_t v = t.value + 1;
  // Going from FFh to 100h sets bit 8, which raises T0IF before the value is cut back to 0.
  if (!is12() && (v & 0x100)) {
    regs_[11].value |= T0IF;
    mark(regs_[11]);
  }
  t.value = v & 0xFF;
  mark(t);
}

// The watchdog request of the last cycle.
void PicCore::carry_out_requests() {
  if (WDOG) {
    ++WDT.value;
    mark(WDT);
    if (WDT.value == 0) {
      regs_[2].value = 0;
      Fetch();
      Ta = decode(static_cast<uint16_t>(I_reg.value));
      inc_pc();
    }
  }
}

MCUSIM_HOT void PicCore::tick() {
  // One prescaler is shared: with OPTION bit 3 clear it divides for the timer, with the bit set it
  // divides for the watchdog and the timer counts undivided.
  const uint32_t opt = *option_;
  if (!(opt & 0x20)) {
    if (opt & 0x08) {
      RTD1 = true;
    } else if (++Prescaler >= Rate) {  // at or past: a lowered rate must not stall
      Prescaler = 0;
      RTD1 = true;
    }
  }
  if (opt & 0x08) {
    // The watchdog divides by half the timer's rate: OPTION's low bits 0 give 1 and 7 give 128.
    if (++Prescaler >= Rate / 2) {
      Prescaler = 0;
      if (WDOG) WTD1 = true;
    }
  } else if (WDOG) {
    WTD1 = true;
  }
  // Requests of the previous tick are carried out before the new ones move up. A request raised
  // now therefore reaches the timer one cycle later; swapping these steps would lose that delay.
  if (RTD2) timer_increment();
  if (WTD2) [[unlikely]] carry_out_requests();
  RTD2 = RTD1;
  RTD1 = false;
  WTD2 = WTD1;
  WTD1 = false;
}

void PicCore::Prescale() { tick(); }

MCUSIM_HOT void PicCore::second_cycle() {
  // Charges the extra cycle of branches, returns and taken skips, so that the timers see it too.
  // ICNTR needs no mark, since exec marked it on entry.
  ++ICNTR.value;
  ++ILen;
  tick();
}

void PicCore::ExeInst(const Tcode& t) { exec(t); }


MCUSIM_HOT void PicCore::exec(const Tcode& t) {
  ++ICNTR.value;
  ILen = 1;
  mark(ICNTR);
  // The peripherals advance before the instruction acts, so the count that an unlock write or BSF
  // tests already includes that instruction.
  if (EECnt != 0 || ADState) [[unlikely]] {
    if (Processor == 84) {
      if (EECnt != 0) eeprom_step();
    } else if (Processor == 71 && ADState) {
      adc_step();
    }
  }

  uint32_t& W = OPT[3].value;
  const uint32_t w0 = W;  // W before the instruction (the result may replace it)
  auto alu = [this](int op, uint32_t r) __attribute__((always_inline)) {
    AOP = op;
    ALU.value = r;
    mark(ALU);
  };
  auto zflag = [this](uint32_t r) __attribute__((always_inline)) { status_bit(ST_Z, (r & 0xFF) == 0); };
  auto skip = [this]() __attribute__((always_inline)) {
    // FNOP tells step to throw away the next instruction; the cycle this costs is charged here.
    FNOP = 1;
    second_cycle();
  };
  uint32_t v = 0, r = 0;
  int i = -1;  // the plain register of the operand, see `operand`
  switch (t.INST) {
    case I_OPTION:
      OPT[4].value = W;
      Rate = 2u << (W & 7);
      mark(OPT[4]);
      AOP = 12;
      break;
    case I_TRIS:
      if (t.f == 5) { OPT[0].value = W & 0x0F; mark(OPT[0]); mark(regs_[5]); }
      else if (t.f == 6) { OPT[1].value = W; mark(OPT[1]); mark(regs_[6]); }
      else if (t.f == 7) { OPT[2].value = W; mark(OPT[2]); mark(regs_[7]); }
      AOP = 12;
      break;
    case I_MOVWF:
      write_f(t.f, 1, W);
      mark(regs_[3]);
      AOP = 12;
      break;
    case I_CLRW:
      // dest 0 sends the zero to W, so f has no influence.
      write_f(t.f, 0, 0);
      status_bit(ST_Z, 1);
      alu(0, 0);
      break;
    case I_CLRF:
      write_f(t.f, 1, 0);
      status_bit(ST_Z, 1);
      alu(0, 0);
      break;
    case I_SUBWF:
      v = operand(t.f, i);
      // Subtracts by adding the two's complement, so bit 8 is set when there is no borrow. 5 - 3
      // gives 5 + FDh = 102h, result 2 with C set; 3 - 5 gives 3 + FBh = FEh with C clear.
      r = v + ((~w0 & 0xFF) + 1);
      result(t.f, t.d, i, r & 0xFF);
      // The flags are set after the result is stored, so with STATUS as destination the flags of
      // the operation win.
      status_bits(ST_C | ST_DC | ST_Z, ((r >> 8) & 1 ? ST_C : 0) | ((v & 0x0F) >= (w0 & 0x0F) ? ST_DC : 0) |
                                           ((r & 0xFF) == 0 ? ST_Z : 0));
      alu(1, r);
      break;
    case I_DECF:
      // Zero wraps to FFFFFFFFh; FFh is stored, and zflag looks at the low byte alone.
      r = operand(t.f, i) - 1;
      result(t.f, t.d, i, r & 0xFF);
      zflag(r);
      alu(2, r);
      break;
    case I_IORWF:
      r = (operand(t.f, i) | W) & 0xFF;
      result(t.f, t.d, i, r);
      zflag(r);
      alu(3, r);
      break;
    case I_ANDWF:
      r = (operand(t.f, i) & W) & 0xFF;
      result(t.f, t.d, i, r);
      zflag(r);
      alu(4, r);
      break;
    case I_XORWF:
      r = (operand(t.f, i) ^ W) & 0xFF;
      result(t.f, t.d, i, r);
      zflag(r);
      alu(5, r);
      break;
    case I_ADDWF:
      v = operand(t.f, i);
      r = v + w0;
      result(t.f, t.d, i, r & 0xFF);
      status_bits(ST_C | ST_DC | ST_Z, ((r >> 8) & 1 ? ST_C : 0) |
                                           ((((v & 0x0F) + (w0 & 0x0F)) >> 4) & 1 ? ST_DC : 0) |
                                           ((r & 0xFF) == 0 ? ST_Z : 0));
      alu(6, r);
      break;
    case I_MOVF:
      v = operand(t.f, i);
      result(t.f, t.d, i, v);
      status_bit(ST_Z, v == 0);
      AOP = 12;
      break;
    case I_COMF:
      r = ~operand(t.f, i) & 0xFF;
      result(t.f, t.d, i, r);
      zflag(r);
      alu(7, r);
      break;
    case I_INCF:
      r = (operand(t.f, i) + 1) & 0xFF;
      result(t.f, t.d, i, r);
      zflag(r);
      alu(8, r);
      break;
    case I_DECFSZ:
      r = operand(t.f, i) - 1;
      result(t.f, t.d, i, r & 0xFF);
      alu(2, r);
      // r is 0 only for an operand of 1. An operand of 0 wraps around and does not skip.
      if (r == 0) skip();
      break;
    case I_RRF:
      v = operand(t.f, i);
      // The old carry enters as bit 8 and is shifted into bit 7: 01h with C set gives 101h >> 1 =
      // 80h, and the bit shifted out becomes the new C.
      r = (v | ((regs_[3].value & ST_C) << 8)) >> 1;
      result(t.f, t.d, i, r & 0xFF);
      status_bit(ST_C, v & 1);
      alu(9, r);
      break;
    case I_RLF:
      v = operand(t.f, i);
      // 80h with C set gives 101h: 01h is stored and bit 8 becomes the new C.
      r = (v << 1) | (regs_[3].value & ST_C);
      result(t.f, t.d, i, r & 0xFF);
      status_bit(ST_C, (r >> 8) & 1);
      alu(10, r);
      break;
    case I_SWAPF:
      v = operand(t.f, i);
      // A5h gives A50h | 0Ah = A5Ah, of which 5Ah is stored.
      r = (v << 4) | ((v >> 4) & 0x0F);
      result(t.f, t.d, i, r & 0xFF);
      alu(11, r);
      break;
    case I_INCFSZ:
      r = operand(t.f, i) + 1;
      result(t.f, t.d, i, r & 0xFF);
      alu(8, r);
      // The mask is needed because FFh + 1 is 100h here, not 0.
      if ((r & 0xFF) == 0) skip();
      break;
    case I_BCF:
      // The whole register is read and written back, so on a port the other bits are rewritten
      // with what port_read returned.
      r = operand(t.f, i) & ~(1u << t.b);
      result(t.f, 1, i, r);
      alu(13, r);
      break;
    case I_BSF: {
      r = operand(t.f, i) | (1u << t.b);
      result(t.f, 1, i, r);
      alu(14, r);
      if (Processor == 84) {
        bool zero;
        // Called after the result is stored, because the hook tests and clears bits of the stored
        // EECON1. An address that resolves to -1 matches nothing there.
        bsf_hook(resolve(t.f, zero), t.b);
      }
      break;
    }
    case I_BTFSC:
      v = operand(t.f, i) & (1u << t.b);
      alu(15, v);
      if (v == 0) skip();
      break;
    case I_BTFSS:
      v = operand(t.f, i) & (1u << t.b);
      alu(15, v);
      if (v != 0) skip();
      break;
    case I_RETLW:
      // W and the program counter are settled before the second cycle, since a watchdog time-out
      // in its tick can replace the counter.
      write_f(0, 0, t.k & 0xFF);
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_CALL:
      // step has already advanced the counter, so the value pushed is the address after the CALL.
      push();
      // A 12-bit CALL carries only eight address bits, so its target lies in the lower half of a
      // page: STATUS 40h and k 12h give 412h on the 16C57.
      if (is12())
        regs_[2].value = static_cast<uint32_t>(LastAddr) & (((regs_[3].value & 0x60) << 4) | (t.k & 0xFF));
      else
        regs_[2].value = t.k & static_cast<uint32_t>(LastAddr);
      AOP = 12;
      second_cycle();
      break;
    case I_GOTO:
      // GOTO carries nine bits and reaches the whole page: STATUS 20h and k 1FFh give 3FFh on the
      // 16C57.
      if (is12())
        regs_[2].value = static_cast<uint32_t>(LastAddr) & (((regs_[3].value & 0x60) << 4) | (t.k & 0x1FF));
      else
        regs_[2].value = t.k & static_cast<uint32_t>(LastAddr);
      mark(regs_[2]);
      AOP = 12;
      second_cycle();
      break;
    case I_MOVLW:
      write_f(0, 0, t.k & 0xFF);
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
      // Ends the loop in run once this step is finished.
      State = 0;
      status_bit(ST_PD, 0);
      status_bit(ST_TO, 1);
      // No further instructions run adc_step during sleep, so a pending conversion is completed at
      // once.
      if (Processor == 71 && ADState) ADCnvt();
      AOP = 12;
      break;
    case I_CLRWDT: {
      WDT.value = 0;
      mark(WDT);
      // The prescaler is cleared only while it is assigned to the watchdog; otherwise the timer's
      // count would be disturbed.
      if (*option_ & 0x08) Prescaler = 0;
      status_bit(ST_PD, 1);
      status_bit(ST_TO, 1);
      alu(0, 0);
      break;
    }
    case I_RETURN:
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_RETFIE:
      // Allows interrupts again after interrupt_test switched them off on entry.
      regs_[11].value |= GIE;
      mark(regs_[11]);
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_SUBLW:
      // Computes k - W, not W - k: k 2 and W 3 give 2 + FDh = FFh with C clear. The old W is saved
      // in v because the digit carry is worked out after W is replaced.
      r = t.k + ((~W & 0xFF) + 1);
      v = W;
      W = r & 0xFF;
      mark(OPT[3]);
      status_bit(ST_C, (r >> 8) & 1);
      status_bit(ST_DC, (t.k & 0x0F) >= (v & 0x0F));
      zflag(r);
      alu(1, r);
      break;
    case I_ADDLW:
      v = W;
      r = v + t.k;
      W = r & 0xFF;
      mark(OPT[3]);
      status_bit(ST_C, (r >> 8) & 1);
      status_bit(ST_DC, (((v & 0x0F) + (t.k & 0x0F)) >> 4) & 1);
      zflag(r);
      alu(6, r);
      break;
    default:  // NOP and words that are no instruction of the set
      AOP = 12;
      break;
  }
}

void PicCore::IntHandle() {
  if (!is12() && (regs_[11].value & GIE)) interrupt_test();
}

void PicCore::interrupt_test() {
  uint32_t ic = regs_[11].value;
  // The enable bits 5:3 sit three places above their flags 2:0, so the shift lines them up. INTCON
  // 24h gives 4 & 24h & 7 = 4, a request from the timer. GIE is not tested here; the callers do
  // that.
  bool req = ((ic >> 3) & ic & 7) != 0;
  if (ic & 0x40) {
    if (Processor == 84 && (regs_[136].value & 0x10)) req = true;
    if (Processor == 71 && (regs_[8].value & 0x02)) req = true;
  }
  if (!req) return;
  // Clearing GIE before entering the handler keeps the same pending flag from interrupting it
  // again.
  regs_[11].value = ic & ~GIE;
  mark(regs_[11]);
  push();
  // The address to resume at has been pushed, so execution can go on at the interrupt vector,
  // address 4.
  regs_[2].value = 4;
  ICNTR.value += 4;
  mark(ICNTR);
  Prescaler += 3;
  tick();
  AOP = 12;
}

MCUSIM_HOT void PicCore::take(const Decoded& e) {
  Ta.TxtStr[0] = '\0';
  Ta.INST = e.INST;
  // The bank bits are added at execution time from the present FSR or RP0. TRIS is left out
  // because its f is a port number.
  Ta.f = static_cast<uint8_t>(e.INST == I_TRIS ? e.f : e.f | bank_bits());
  Ta.d = e.d;
  Ta.k = e.k;
  Ta.b = e.b;
}

MCUSIM_HOT bool PicCore::sample_due() const {
  switch (TScale_) {  // TIME runs from 1 to 1000
    case 1: return true;
    case 10: return TIME % 10 == 0;
    case 100: return TIME % 100 == 0;
    default: return TIME % TScale_ == 0;
  }
}

void PicCore::PicMachine() { step(); }

MCUSIM_HOT void PicCore::step() {
  // Marks are dropped at the start of a step, not at its end, so afterwards they still tell what
  // the last instruction changed.
  if (!dirty_.empty()) reset_state();
  const bool show = showing();
  track_ = show;
  // Fetch, and `Ta` from the word decoded once
  const size_t pc = regs_[2].value & 0x7FF;
  const uint32_t word = Prog[pc] & word_mask_;
  I_reg.value = word;
  mark(I_reg);
  Decoded& e = decoded_[pc];
  const uint32_t key = word | family_key_;
  // The key is compared with the word just read, so a changed program word is decoded anew without
  // the cache having to be flushed.
  if (e.key != key) {
    // kept without bank bits: the 16C57's come from FSR, the 14-bit ones from RP0
    const Tcode t = decode(static_cast<uint16_t>(word), 0);
    e.key = key;
    e.INST = t.INST;
    e.f = t.f;
    e.d = t.d;
    e.k = t.k;
    e.b = t.b;
  }
  take(e);
  ++TIME;
  if (show) {
    text_of(Ta);
    disp().IRPrint(Ta);
  }
  // The counter moves on before execution, so that CALL pushes the right return address and a jump
  // can simply overwrite it.
  inc_pc();
  tick();
  FNOP = 0;
  // Ta itself: a watchdog time-out inside ExeInst comes only with its last cycle,
  // after the instruction's fields were used.
  exec(Ta);
  // Passes over the skipped word as a NOP. Its cycle was already counted by the skip in exec, so
  // only TIME and the program counter move here.
  if (FNOP) {
    take(Decoded{});  // word 0, with the bank bits of this moment
    ++TIME;
    if (show) {
      text_of(Ta);
      disp().IRPrint(Ta);
    }
    inc_pc();
  }
  // A cheap test ahead of the call. Bit 6 alone is let through, because the flag that belongs to
  // it lies in EECON1 or ADCON0, where interrupt_test looks.
  if (const uint32_t ic = *intcon_; (ic & GIE) && (((ic >> 3) & ic & 7) || (ic & 0x40))) interrupt_test();
  // the time scale is 1, 10, 100 or 1000: above 1, samples and blinks fall on tens
  const bool tens = TScale_ == 1 || TIME % 10 == 0;
  if (tens && sample_due()) disp().IOhist();
  if (show) {
    disp().ALUPrint(AOP);
    Tb = TransInst(Prog[regs_[2].value]);
    disp().MemPrint(Tb);
    disp().RegStat(false);
  }
  // Toggles the run indicator at the half and full thousand of TIME; at time scale 1 there is no
  // blinking.
  if (tens && TScale_ > 1 && TIME % 500 == 0) {
    scol = !scol;
    disp().StatPrint(STAT_RUN, scol != 0);
  }
  // A skip advances TIME twice in one step and can take it from 999 to 1001, so equality would not
  // be enough.
  if (TIME >= 1000) TIME = 0;
}

uint64_t PicCore::run(uint64_t max_steps, int target) {
  uint64_t n = 0;
  // State is tested before each step, so a stopped processor returns 0 at once, and a SLEEP still
  // counts as a step. An instruction and the word it skips count as one.
  while (State && n < max_steps) {
    step();
    ++n;
    // The target is compared after the step, so a run that starts on the target address still gets
    // going. A negative target switches the test off.
    if (target >= 0 && regs_[2].value == static_cast<uint32_t>(target)) break;
  }
  return n;
}

}  // namespace mcusim
