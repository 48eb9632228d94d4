// The execution cycle: the short ways to the plain registers, the PC, the stack, the
// prescaler, timer and watchdog, the instruction rows, interrupts, and the runs.
#include "mcusim/pic_core.h"

namespace mcusim {

// The index `resolve` gives when the register it reaches is plain (see `plain_`),
// else -1.  Same address rules: INDF through FSR, the bank bits, the aliases.
int PicCore::fast_index(int fa) const {
  int pre;
  if (!is12()) {
    int a = fa & 0x7F;
    pre = a ? (a | static_cast<int>((regs_[addr::STATUS].value & ST_RP0) << 2))
            : static_cast<int>(regs_[addr::FSR].value & 0xFF);
  } else {
    int a = fa & 0x1F;
    if (a) {
      pre = Processor == 54 ? a : (fa & 0x7F);
    } else {
      int fsr = static_cast<int>(regs_[addr::FSR].value & 0xFF);
      pre = (Processor == 54 || (fsr & 0x1F) < 0x10) ? (fsr & 0x1F) : (fsr & 0x7F);
    }
  }
  return plain_[static_cast<size_t>(pre)];
}

void PicCore::write_f(int fa, int dest, uint32_t value) {
  if (dest != 1) {
    OPT[opt::W].value = value;
    mark(OPT[opt::W]);
    return;
  }
  int i = fast_index(fa);
  if (i < 0) {
    write_sys_reg(fa, dest, value);
    return;
  }
  PicReg& r = regs_[static_cast<size_t>(i)];
  r.value = value;
  mark(r);
  if (i > 7) GF = i;
}

// The operand of a file instruction and, for its result, its plain register (-1:
// the long way).  Nothing between the read and the write moves what it resolves to.
uint32_t PicCore::operand(int fa, int& i) {
  i = fast_index(fa);
  return i >= 0 ? regs_[static_cast<size_t>(i)].value : read_sys_reg(fa);
}

void PicCore::result(int fa, int dest, int i, uint32_t value) {
  if (dest != 1) {
    OPT[opt::W].value = value;
    mark(OPT[opt::W]);
  } else if (i < 0) {
    write_sys_reg(fa, dest, value);
  } else {
    PicReg& r = regs_[static_cast<size_t>(i)];
    r.value = value;
    mark(r);
    if (i > 7) GF = i;
  }
}

// ------------------------------------------------------------------ the cycle

void PicCore::IncPC() {
  PicReg& pc = regs_[addr::PCL];
  pc.value = pc.value + 1 > static_cast<uint32_t>(LastAddr) ? 0 : pc.value + 1;
  mark(pc);
}

void PicCore::Fetch() {
  I_reg.value = Prog[regs_[addr::PCL].value & 0x7FF] & (is12() ? 0x0FFF : 0x3FFF);
  mark(I_reg);
}

// A push or a pop marks every stack level and the PC: the stack box shows them all.
void PicCore::mark_stack() {
  for (int i = 0; i <= LastStack; ++i) mark(*STK[static_cast<size_t>(i)]);
  mark(regs_[addr::PCL]);
}

void PicCore::push() {
  STK[Stkptr]->value = regs_[addr::PCL].value;
  Stkptr = static_cast<uint8_t>((Stkptr + 1) & LastStack);
  if (track_) [[unlikely]] mark_stack();
}

void PicCore::pop() {
  Stkptr = static_cast<uint8_t>((Stkptr - 1) & LastStack);
  regs_[addr::PCL].value = STK[Stkptr]->value;
  if (track_) [[unlikely]] mark_stack();
}

// The requests of the last cycle: the timer increment and the watchdog tick.
void PicCore::timer_increment() {
  PicReg& t = regs_[addr::TMR0];
  uint32_t v = t.value + 1;
  if (!is12() && (v & 0x100)) {
    regs_[addr::INTCON].value |= INT_T0IF;
    mark(regs_[addr::INTCON]);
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
      regs_[addr::PCL].value = 0;
      Fetch();
      Ta = decode(static_cast<uint16_t>(I_reg.value));
      IncPC();
    }
  }
}

void PicCore::Prescale() {
  const uint32_t opt = *option_;
  if (!(opt & OPT_T0CS)) {
    if (opt & OPT_PSA) {
      RTD1 = true;
    } else if (++Prescaler >= Rate) {  // at or past: a lowered rate must not stall
      Prescaler = 0;
      RTD1 = true;
    }
  }
  if (opt & OPT_PSA) {
    if (++Prescaler >= Rate / 2) {
      Prescaler = 0;
      if (WDOG) WTD1 = true;
    }
  } else if (WDOG) {
    WTD1 = true;
  }
  if (RTD2) timer_increment();
  if (WTD2) [[unlikely]] carry_out_requests();
  RTD2 = RTD1;
  RTD1 = false;
  if (RTHold) [[unlikely]] {
    RTHold = false;
    RTD2 = false;
  }
  WTD2 = WTD1;
  WTD1 = false;
}

void PicCore::second_cycle() {
  ++ICNTR.value;
  ++ILen;
  cycle();
}

void PicCore::cycle() {
  if (to_event_ > 1) {
    --to_event_;
    ++Prescaler;
    if (RTD2) {  // the increment the last cycle requested
      RTD2 = false;
      timer_increment();
    }
    return;
  }
  Prescale();
  if (to_event_) to_event_ = cycles_to_event();
}

// Cycles until `Prescale` does more than count the prescaler up and carry out the
// timer increment requested in the cycle before: with the internal clock on the
// timer, the count reaching the rate; with the external clock and the prescaler on
// the watchdog, the count reaching half the rate.  Everything else (the prescaler on
// the timer of the internal clock) is an event every cycle.  Called right after a
// `Prescale` of a run whose watchdog is off, so no watchdog request is pending and
// this cycle's requests are shifted on.
uint32_t PicCore::cycles_to_event() const {
  const uint32_t opt = *option_;
  uint32_t wrap;
  if (!(opt & OPT_T0CS)) {
    if (opt & OPT_PSA) return 1;
    wrap = Rate;
  } else if (opt & OPT_PSA) {
    wrap = Rate / 2;
  } else {
    return 1;
  }
  return Prescaler < wrap ? wrap - Prescaler : 1;
}

void PicCore::ExeInst(const Tcode& t) {
  ++ICNTR.value;
  ILen = 1;
  mark(ICNTR);
  if (EECnt != 0 || ADState) [[unlikely]] {
    if (Processor == 84) {
      if (EECnt != 0) eeprom_step();
    } else if (Processor == 71 && ADState) {
      adc_step();
    }
  }

  uint32_t& W = OPT[opt::W].value;
  const uint32_t w0 = W;  // W before the instruction (the result may replace it)
  auto alu = [this](int op, uint32_t r) __attribute__((always_inline)) {
    AOP = op;
    ALU.value = r;
    mark(ALU);
  };
  auto zflag = [this](uint32_t r) __attribute__((always_inline)) { status_bit(ST_Z, (r & 0xFF) == 0); };
  auto skip = [this]() __attribute__((always_inline)) {
    FNOP = 1;
    second_cycle();
  };
  uint32_t v = 0, r = 0;
  int i = -1;  // the plain register of the operand, see `operand`
  switch (t.INST) {
    case I_OPTION:
      OPT[opt::OPTION].value = W;
      Rate = 2u << (W & 7);
      timer_changed();
      mark(OPT[opt::OPTION]);
      AOP = 12;
      break;
    case I_TRIS:
      if (t.f == 5) { OPT[opt::TRIS_A].value = W & 0x0F; mark(OPT[opt::TRIS_A]); mark(regs_[addr::PORTA]); }
      else if (t.f == 6) { OPT[opt::TRIS_B].value = W; mark(OPT[opt::TRIS_B]); mark(regs_[addr::PORTB]); }
      else if (t.f == 7) { OPT[opt::TRIS_C].value = W; mark(OPT[opt::TRIS_C]); mark(regs_[addr::PORTC]); }
      AOP = 12;
      break;
    case I_MOVWF:
      write_f(t.f, 1, W);
      mark(regs_[addr::STATUS]);
      AOP = 12;
      break;
    case I_CLRW:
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
      r = v + ((~w0 & 0xFF) + 1);
      result(t.f, t.d, i, r & 0xFF);
      status_bits(ST_C | ST_DC | ST_Z, ((r >> 8) & 1 ? ST_C : 0) | ((v & 0x0F) >= (w0 & 0x0F) ? ST_DC : 0) |
                                           ((r & 0xFF) == 0 ? ST_Z : 0));
      alu(1, r);
      break;
    case I_DECF:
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
      if (r == 0) skip();
      break;
    case I_RRF:
      v = operand(t.f, i);
      r = (v | ((regs_[addr::STATUS].value & ST_C) << 8)) >> 1;
      result(t.f, t.d, i, r & 0xFF);
      status_bit(ST_C, v & 1);
      alu(9, r);
      break;
    case I_RLF:
      v = operand(t.f, i);
      r = (v << 1) | (regs_[addr::STATUS].value & ST_C);
      result(t.f, t.d, i, r & 0xFF);
      status_bit(ST_C, (r >> 8) & 1);
      alu(10, r);
      break;
    case I_SWAPF:
      v = operand(t.f, i);
      r = (v << 4) | ((v >> 4) & 0x0F);
      result(t.f, t.d, i, r & 0xFF);
      alu(11, r);
      break;
    case I_INCFSZ:
      r = operand(t.f, i) + 1;
      result(t.f, t.d, i, r & 0xFF);
      alu(8, r);
      if ((r & 0xFF) == 0) skip();
      break;
    case I_BCF:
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
      write_f(0, 0, t.k & 0xFF);
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_CALL:
      push();
      if (is12())
        regs_[addr::PCL].value = static_cast<uint32_t>(LastAddr) &
            (((regs_[addr::STATUS].value & ST_PAGE) << 4) | (t.k & 0xFF));
      else
        regs_[addr::PCL].value = t.k & static_cast<uint32_t>(LastAddr);
      AOP = 12;
      second_cycle();
      break;
    case I_GOTO:
      if (is12())
        regs_[addr::PCL].value = static_cast<uint32_t>(LastAddr) &
            (((regs_[addr::STATUS].value & ST_PAGE) << 4) | (t.k & 0x1FF));
      else
        regs_[addr::PCL].value = t.k & static_cast<uint32_t>(LastAddr);
      mark(regs_[addr::PCL]);
      AOP = 12;
      second_cycle();
      break;
    case I_MOVLW:
      write_f(0, 0, t.k & 0xFF);
      AOP = 12;
      break;
    case I_IORLW:
      W = (W | t.k) & 0xFF;
      mark(OPT[opt::W]);
      zflag(W);
      alu(3, W);
      break;
    case I_ANDLW:
      W = (W & t.k) & 0xFF;
      mark(OPT[opt::W]);
      zflag(W);
      alu(4, W);
      break;
    case I_XORLW:
      W = (W ^ t.k) & 0xFF;
      mark(OPT[opt::W]);
      zflag(W);
      alu(5, W);
      break;
    case I_SLEEP:
      Stat = STAT_SLEEP;
      disp().StatPrint(STAT_SLEEP, true);
      State = 0;
      status_bit(ST_PD, 0);
      status_bit(ST_TO, 1);
      if (Processor == 71 && ADState) ADCnvt();
      AOP = 12;
      break;
    case I_CLRWDT: {
      WDT.value = 0;
      mark(WDT);
      if (*option_ & OPT_PSA) Prescaler = 0;
      timer_changed();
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
      regs_[addr::INTCON].value |= INT_GIE;
      mark(regs_[addr::INTCON]);
      pop();
      AOP = 12;
      second_cycle();
      break;
    case I_SUBLW:
      r = t.k + ((~W & 0xFF) + 1);
      v = W;
      W = r & 0xFF;
      mark(OPT[opt::W]);
      status_bit(ST_C, (r >> 8) & 1);
      status_bit(ST_DC, (t.k & 0x0F) >= (v & 0x0F));
      zflag(r);
      alu(1, r);
      break;
    case I_ADDLW:
      v = W;
      r = v + t.k;
      W = r & 0xFF;
      mark(OPT[opt::W]);
      status_bit(ST_C, (r >> 8) & 1);
      status_bit(ST_DC, (((v & 0x0F) + (t.k & 0x0F)) >> 4) & 1);
      zflag(r);
      alu(6, r);
      break;
    default:  // NOP and words that are no instruction of the set
      AOP = 12;
      break;
  }
  // A write to PCL flushes the fetched word like a GOTO (a skip already took the cycle).
  if (pc_written_) [[unlikely]] {
    pc_written_ = false;
    if (!FNOP) second_cycle();
  }
}

void PicCore::IntHandle() {
  if (!is12() && (regs_[addr::INTCON].value & INT_GIE)) interrupt_test();
}

void PicCore::interrupt_test() {
  uint32_t ic = regs_[addr::INTCON].value;
  bool req = ((ic >> 3) & ic & 7) != 0;
  if (ic & INT_PEIE) {
    if (Processor == 84 && (regs_[addr::EECON1].value & 0x10)) req = true;
    if (Processor == 71 && (regs_[addr::ADCON0].value & 0x02)) req = true;
  }
  if (!req) return;
  regs_[addr::INTCON].value = ic & ~INT_GIE;
  mark(regs_[addr::INTCON]);
  push();
  regs_[addr::PCL].value = 4;
  ICNTR.value += 4;
  mark(ICNTR);
  Prescaler += 3;
  Prescale();
  timer_changed();
  AOP = 12;
}

void PicCore::take(const Decoded& e) {
  Ta.TxtStr[0] = '\0';
  Ta.INST = e.INST;
  Ta.f = static_cast<uint8_t>(e.INST == I_TRIS ? e.f : e.f | bank_bits());
  Ta.d = e.d;
  Ta.k = e.k;
  Ta.b = e.b;
}

// The entry of the word at `pc`, decoded again when the word or the family changed.
PicCore::Decoded& PicCore::decoded(size_t pc, uint32_t word) {
  Decoded& e = decoded_[pc];
  const uint32_t key = word | family_key_;
  if (e.key != key) [[unlikely]] {
    // kept without bank bits: the 16C57's come from FSR, the 14-bit ones from RP0
    const Tcode t = decode(static_cast<uint16_t>(word), 0);
    e.key = key;
    e.INST = t.INST;
    e.f = t.f;
    e.d = t.d;
    e.k = t.k;
    e.b = t.b;
  }
  return e;
}

bool PicCore::sample_due() const {
  switch (TScale_) {  // TIME runs from 1 to 1000
    case 1: return true;
    case 10: return TIME % 10 == 0;
    case 100: return TIME % 100 == 0;
    default: return TIME % TScale_ == 0;
  }
}

bool PicCore::interrupt_requested() const {
  const uint32_t ic = *intcon_;
  return (ic & INT_GIE) && (((ic >> 3) & ic & 7) || (ic & INT_PEIE));
}

// Flattened as the run loops are: one call is the whole cycle.
[[gnu::flatten]] void PicCore::PicMachine() {
  if (!dirty_.empty()) reset_state();
  const bool show = showing();
  const bool text = show && disp().wants_text();
  if (show && !text) lazy_text_ = true;
  track_ = show;
  const size_t pc = regs_[addr::PCL].value & 0x7FF;
  const uint32_t word = Prog[pc] & word_mask_;
  I_reg.value = word;
  mark(I_reg);
  take(decoded(pc, word));
  ++TIME;
  if (show) {
    if (text) text_of(Ta);
    disp().IRPrint(Ta);
  }
  IncPC();
  Prescale();
  FNOP = 0;
  // Ta itself: a watchdog time-out inside ExeInst comes only with its last cycle,
  // after the instruction's fields were used.
  ExeInst(Ta);
  if (FNOP) {
    take(Decoded{});  // word 0, with the bank bits of this moment
    ++TIME;
    if (show) {
      if (text) text_of(Ta);
      disp().IRPrint(Ta);
    }
    IncPC();
  }
  if (interrupt_requested()) interrupt_test();
  // the time scale is 1, 10, 100 or 1000: above 1, samples and blinks fall on tens
  const bool tens = TScale_ == 1 || TIME % 10 == 0;
  if (tens && sample_due()) disp().IOhist();
  if (show) {
    disp().ALUPrint(AOP);
    Tb = decode(Prog[regs_[addr::PCL].value]);
    if (text) text_of(Tb);
    else Tb.TxtStr[0] = '\0';
    disp().MemPrint(Tb);
    disp().RegStat(false);
  }
  if (tens && TScale_ > 1 && TIME % 500 == 0) blink();
  if (TIME >= 1000) TIME = 0;
}

void PicCore::blink() {
  scol = !scol;
  disp().StatPrint(STAT_RUN, scol != 0);
}

// The instruction of `PicMachine` while nothing is shown: the change marks stay off,
// the instruction goes from its decoded entry into a local rather than through `Ta`,
// the prescaler counts between timer events (`cycle`), and only a TIME that is a
// multiple of ten looks at the pin samples and the blink.  A watchdog time-out
// replaces the instruction in `Ta` in the middle of the cycle, so a run with the
// watchdog on steps.  `Ta` ends as the stepping run leaves it.
uint64_t PicCore::quiet_run(uint64_t max_steps, int target) {
  if (!dirty_.empty()) reset_state();
  track_ = false;
  to_event_ = 1;  // count from here, starting with a whole `Prescale`
  Tcode t = Ta;
  int tens = (TIME % 10 + 10) % 10;  // TIME modulo 10, kept alongside
  uint64_t n = 0;
  while (State && n < max_steps) {
    const size_t pc = regs_[addr::PCL].value & 0x7FF;
    const uint32_t word = Prog[pc] & word_mask_;
    I_reg.value = word;
    const Decoded& e = decoded(pc, word);
    t.INST = e.INST;
    t.f = static_cast<uint8_t>(e.INST == I_TRIS ? e.f : e.f | bank_bits());
    t.d = e.d;
    t.k = e.k;
    t.b = e.b;
    ++TIME;
    if (++tens == 10) tens = 0;
    IncPC();
    cycle();
    FNOP = 0;
    ExeInst(t);
    if (FNOP) {
      t.INST = I_NOP;
      t.f = static_cast<uint8_t>(bank_bits());
      t.d = 0;
      t.k = 0;
      t.b = 0;
      ++TIME;
      if (++tens == 10) tens = 0;
      IncPC();
    }
    if (interrupt_requested()) interrupt_test();
    if (tens == 0) [[unlikely]] {
      if (sample_due()) disp().IOhist();
      if (TIME % 500 == 0) blink();
    }
    if (TIME >= 1000) [[unlikely]] {
      TIME = 0;
      tens = 0;
    }
    ++n;
    if (target >= 0 && regs_[addr::PCL].value == static_cast<uint32_t>(target)) break;
  }
  to_event_ = 0;
  if (n > 0) {
    t.TxtStr[0] = '\0';
    Ta = t;
  }
  return n;
}

// Flattened: the whole cycle is folded into the loops.
[[gnu::flatten]] uint64_t PicCore::run(uint64_t max_steps, int target) {
  if (!showing() && !WDOG) return quiet_run(max_steps, target);
  uint64_t n = 0;
  while (State && n < max_steps) {
    PicMachine();
    ++n;
    if (target >= 0 && regs_[addr::PCL].value == static_cast<uint32_t>(target)) break;
  }
  if (lazy_text_) {  // the run ends with the texts a stepping run leaves
    lazy_text_ = false;
    text_of(Ta);
    text_of(Tb);
  }
  return n;
}

}  // namespace mcusim
