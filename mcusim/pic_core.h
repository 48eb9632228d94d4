// The simulated processor: program memory, the register file of the four models
// (PIC16C54, 16C57, 16C71, 16C84), address resolution and the special registers,
// the data EEPROM and the A/D converter, and the execution cycle with its prescaler,
// timer, watchdog, stack and interrupts.  The front panel owns one and draws its
// register objects; everything runs without a window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mcusim/pic_display.h"
#include "mcusim/pic_reg.h"
#include "mcusim/tcode.h"

namespace mcusim {

inline constexpr int PageSize = 512;
inline constexpr int first_g_reg = 8;
inline constexpr uint16_t EmptyWord = 0xFFFF;

// File addresses of the special registers; bank 1 of the 14-bit models starts at 0x80.
namespace addr {
inline constexpr int INDF = 0;
inline constexpr int TMR0 = 1;  // "RTCC" on the 12-bit models
inline constexpr int PCL = 2;   // the 12-bit models keep the whole PC here
inline constexpr int STATUS = 3;
inline constexpr int FSR = 4;
inline constexpr int PORTA = 5, PORTB = 6, PORTC = 7;
inline constexpr int EEDATA = 8, ADCON0 = 8;  // 16C84, 16C71
inline constexpr int EEADR = 9, ADRES = 9;
inline constexpr int PCLATH = 10;
inline constexpr int INTCON = 11;
inline constexpr int OPTION = 0x81;  // the 12-bit models hold it in `OPT` instead
inline constexpr int TRISA = 0x85, TRISB = 0x86;
inline constexpr int EECON1 = 0x88, ADCON1 = 0x88;
inline constexpr int EECON2 = 0x89;
}  // namespace addr

// Entries of `OPT`: the registers outside the file.
namespace opt {
inline constexpr int TRIS_A = 0, TRIS_B = 1, TRIS_C = 2, W = 3, OPTION = 4;
}

// STATUS bits.
inline constexpr uint32_t ST_C = 0x01, ST_DC = 0x02, ST_Z = 0x04, ST_PD = 0x08, ST_TO = 0x10,
                          ST_RP0 = 0x20, ST_PAGE = 0x60;
// OPTION bits.
inline constexpr uint32_t OPT_PSA = 0x08, OPT_T0CS = 0x20;
// INTCON bits.
inline constexpr uint32_t INT_GIE = 0x80, INT_PEIE = 0x40, INT_T0IF = 0x04;

// Status shown in the panel (`Stat`).
enum RunStatus : int { STAT_SLEEP = 0, STAT_STOP = 1, STAT_RUN = 2, STAT_STEP = 3 };

class PicCore {
 public:
  PicCore();
  PicCore(const PicCore&) = delete;
  PicCore& operator=(const PicCore&) = delete;

  void set_display(PicDisplay* d) { display_ = d; }

  // ---- model parameters
  int16_t Processor = 54;
  int16_t LastAddr = 511;
  int16_t LastReg = 31;
  int16_t LastStack = 1;
  int16_t InstBits = 12;
  int16_t ROMLines = 32;
  bool is12() const { return Processor < 60; }
  int reset_vector() const { return is12() ? LastAddr : 0; }

  // ---- program memory
  std::array<uint16_t, 2048> Prog;
  std::array<uint16_t, 2048> Lines;
  int ProgLoad = 0;

  // ---- register objects
  std::array<RegSlot, 256> RGS;  // each names its entry of `regs_`, or none
  std::array<PicReg, 5> OPT;  // TRIS A, B, C, W, OPTION (12-bit)
  std::array<std::unique_ptr<PicReg>, 8> STK;
  uint8_t Stkptr = 0;
  PicReg I_reg, ALU, ICNTR, WDT;

  // ---- pins and peripherals
  uint8_t IN_A = 0, IN_B = 0, IN_C = 0;
  std::array<uint8_t, 4> IN_AN{};
  std::array<uint8_t, 4> AN_BITS{1, 1, 1, 1};
  int ANCLK = 5;
  std::array<uint8_t, 64> EEProm{};
  uint8_t EEState = 0;
  int16_t EECnt = 0;
  uint8_t ADState = 0;
  uint16_t ADCnt = 0;
  uint32_t Rate = 256;
  uint32_t Prescaler = 0;
  int GF = 0, OGF = 0;

  // ---- settings (read from the settings file by the panel)
  bool CFG = false;     // a settings file was read
  int WDOG = 0;         // watchdog enabled
  float Freq = 20.0f;   // oscillator frequency
  int MHZ = 1;          // unit: 1 MHz, 0 kHz
  // The trace sampling interval in instructions; only 1, 10, 100 and 1000 are
  // accepted (anything else leaves it unchanged and returns false).
  bool set_TScale(int scale);
  int TScale() const { return TScale_; }

  // ---- execution state
  Tcode Ta, Tb;
  int AOP = 0;
  int Stat = STAT_STOP;
  int State = 0;
  int TIME = 0;
  int scol = 0;
  int FNOP = 0;
  int ILen = 0;
  bool RTD1 = false, RTD2 = false, WTD1 = false, WTD2 = false;
  // A write to TMR0 holds the timer for the two cycles after it: the requests of the
  // writing cycle and the next one are dropped.
  bool RTHold = false;

  // ---- register file
  uint32_t read_sys_reg(int file_addr);
  void write_sys_reg(int file_addr, int dest, uint32_t value);
  void set_status(uint32_t mask, int bit);
  void set_state(PicReg* r) {
    if (r && track_) mark_changed(*r);
  }
  void reset_state();

  // ---- models
  void Under60(int clear, int model);
  void Over60();
  void PIC54I();
  // The model commands of the panel: 54, 57, 71 or 84; the model in use does nothing.
  void select_model(int model);
  void Mclr_reg();
  void Rtcc_reg();

  // ---- decoding
  Tcode TransInst(uint16_t word);  // decoded, with its text
  void text_of(Tcode& t) const;    // the text of the fields of `t`, into its `TxtStr`

  // ---- execution
  void ExeInst(const Tcode& t);
  void PicMachine();
  void Prescale();
  void IncPC();
  void Fetch();
  void IntHandle();
  void ADCnvt();

  // Runs instructions while `State` is set (a SLEEP clears it), at most `max_steps`
  // of them, stopping early when the PC reaches `target` (-1: no target).  Returns
  // the number of instructions run.  The panel's run modes call it in slices.  While
  // something is shown each instruction is one `PicMachine`; otherwise the run takes
  // its own step, which ends in the same state without the display's bookkeeping.
  uint64_t run(uint64_t max_steps, int target = -1);

  // ---- short names for the panel and tests
  uint32_t& PC() { return RGS[addr::PCL]->value; }
  uint32_t& W() { return OPT[opt::W].value; }
  uint32_t& STATUS() { return RGS[addr::STATUS]->value; }
  PicReg& option_reg() { return is12() ? OPT[opt::OPTION] : *RGS[addr::OPTION]; }
  PicReg& timer_reg() { return *RGS[addr::TMR0]; }

 private:
  // The bank bits of a file address: on the 16C57 FSR bits 6:5, on the 14-bit
  // models RP0 as bit 7.
  uint32_t bank_bits() const {
    if (is12()) return Processor == 57 ? (regs_[addr::FSR].value & 0x60) : 0;
    return (regs_[addr::STATUS].value & ST_RP0) << 2;
  }
  Tcode decode(uint16_t word, uint32_t bank) const;
  Tcode decode(uint16_t word) const { return decode(word, bank_bits()); }
  // Inline: while nothing is drawn this is one test.
  [[gnu::always_inline]] void mark(PicReg& r) {
    if (track_) [[unlikely]] set_state(&r);
  }
  void push();
  void mark_stack();
  void pop();
  void second_cycle();
  // Inline: the ALU rows set flags on every instruction.
  [[gnu::always_inline]] void status_bit(uint32_t mask, bool bit) { status_bits(mask, bit ? mask : 0); }
  // Several flags at once, as the same flags set one after the other.
  [[gnu::always_inline]] void status_bits(uint32_t mask, uint32_t bits) {
    PicReg& s = regs_[addr::STATUS];
    s.value = (s.value & ~mask) | bits;
    mark(s);
  }
  uint32_t operand(int fa, int& i);
  void result(int fa, int dest, int i, uint32_t value);
  void timer_increment();
  void carry_out_requests();
  void interrupt_test();
  // One instruction cycle of the prescaler inside a run: see `to_event_`.
  void cycle();
  uint32_t cycles_to_event() const;
  // Something other than a cycle moved the prescaler, its rate, the clock source or a
  // request: the next cycle takes the whole `Prescale` again.
  void timer_changed() {
    if (to_event_) to_event_ = 1;
  }
  uint64_t quiet_run(uint64_t max_steps, int target);
  bool interrupt_requested() const;
  void blink();  // the run status, red and blue in turn
  void eeprom_step();
  void adc_step();
  void bsf_hook(int index, int bit);
  int resolve(int fa, bool& indf_zero) const;
  uint32_t porta14() const;
  void build_under60(int model);
  void build_over60();
  void clear_program();
  void rebuild_dirty();
  void rebuild_maps();
  [[gnu::noinline]] void mark_changed(PicReg& r);
  int fast_index(int fa) const;
  void write_f(int fa, int dest, uint32_t value);
  bool sample_due() const;
  void refresh_displays();
  uint32_t port_read(uint32_t tris, uint8_t in, uint32_t latch) const {
    return ((tris & in) | (~tris & latch)) & 0xFF;
  }

  PicDisplay* display_ = nullptr;
  PicDisplay null_display_;
  PicDisplay& disp() { return display_ ? *display_ : null_display_; }
  bool showing() const { return TScale_ == 1 || Stat == STAT_STEP; }
  int TScale_ = 1;
  // While nothing is drawn (fast run) the change marks are not kept; the panel
  // redraws every register, forced, when the run stops.
  bool track_ = true;
  bool int_pending_ = false;
  bool lazy_text_ = false;   // `Ta` and `Tb` went to the display without their text
  bool pc_written_ = false;  // an instruction wrote PCL: it takes a second cycle
  std::vector<PicReg*> dirty_;  // registers whose `chng` is set

  // Each program word is decoded once.  An entry holds the fields without the bank
  // bits (added at every fetch, from FSR or RP0 as they are then) and is keyed by the
  // word it was decoded from and the instruction family, so a rewritten word or a
  // model change of the other family decodes again on its next fetch.
  struct Decoded {
    uint32_t key = UINT32_MAX;  // the masked word, bit 16 set for the 12-bit family
    int8_t INST = I_NOP;
    uint8_t f = 0;  // without the bank bits
    int8_t d = 0;
    int8_t b = 0;
    uint16_t k = 0;
  };
  std::array<Decoded, 2048> decoded_;
  Decoded& decoded(size_t pc, uint32_t word);
  void take(const Decoded& e);  // into `Ta`, with the bank bits of this moment
  // While a run counts cycles, the cycles left until `Prescale` has more to do than
  // count the prescaler up (a timer or watchdog request, the prescaler reaching its
  // rate); 0 while no run counts.  Between events a cycle only moves the count.
  uint32_t to_event_ = 0;
  // For every register index an address reaches before aliases are followed: the
  // register it names when neither its reads nor its writes have a rule of their
  // own (the general registers; on the 14-bit models also FSR and INTCON), else
  // -1.  Those take the short way through `operand`/`result`/`write_f`; all others
  // go through `read_sys_reg`/`write_sys_reg`.  Rebuilt with the register map.
  std::array<int16_t, 256> plain_{};
  uint32_t* option_ = nullptr;  // OPTION's value (OPT entry 4 or address 129)
  uint32_t* intcon_ = nullptr;  // INTCON's value; on the 12-bit models a constant 0
  uint32_t no_interrupts_ = 0;
  uint32_t word_mask_ = 0x0FFF;   // of a fetched word
  uint32_t family_key_ = 0x10000; // `Decoded::key`'s family bit
  std::array<PicReg, 256> regs_;  // the register objects of the map, by address
};

}  // namespace mcusim
