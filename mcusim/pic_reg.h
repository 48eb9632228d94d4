// One simulated register: the contents, the largest value a register dialog accepts,
// where the front panel draws it, and the two flags the panel uses to redraw only
// what an instruction changed.
#pragma once

#include <cstdint>
#include <string>

namespace mcusim {

struct PicReg {
  PicReg() : PicReg(0, 0, 0, std::string(), 0) {}
  PicReg(int regnum_, int x_, int y_, std::string name_, uint32_t maxval_, int map_ = 0)
      : value(0), maxval(maxval_), map(static_cast<int16_t>(map_)), x(static_cast<int16_t>(x_)),
        y(static_cast<int16_t>(y_)), active(0), chng(1), name(std::move(name_)),
        regnum(static_cast<int16_t>(regnum_)) {}

  PicReg& operator=(uint32_t v) {
    value = v;
    return *this;
  }

  uint32_t value;   // 8-bit registers hold 0-255; the PC an address; counters up to 32 bits
  uint32_t maxval;  // largest value the register dialogs accept
  int16_t map;      // nonzero: an alias, every access goes to register `regnum`
  int16_t x, y;     // top-left corner of the box on the panel; 0 or less: never drawn
  uint8_t active;   // changed during the current instruction (drawn red)
  uint8_t chng;     // must be redrawn
  std::string name;
  int16_t regnum;   // the address, the alias target, or 255 for the instruction counter
};

// One address of the register map: the register object there, or none where the
// model has no register.  The objects themselves live in one block of the core.
class RegSlot {
 public:
  PicReg* get() const { return reg_; }
  PicReg* operator->() const { return reg_; }
  PicReg& operator*() const { return *reg_; }
  explicit operator bool() const { return reg_ != nullptr; }
  void reset(PicReg* r = nullptr) { reg_ = r; }

 private:
  PicReg* reg_ = nullptr;
};

}  // namespace mcusim
