// What the simulator's core tells the front panel.  The core runs headless; a window
// (or a test) that wants to follow it overrides the calls it cares about.  None of
// them is made while the run is fast (time scale above 1, status not STEP) except the
// pin sample and the blink of the run status.
#pragma once

#include "mcusim/tcode.h"

namespace mcusim {

class PicDisplay {
 public:
  virtual ~PicDisplay() = default;
  // Status box: 0 "SLEEP", 1 "STOP", 2 "RUN", 3 "STEP"; red when highlighted.
  virtual void StatPrint(int status, bool highlight) {}
  // False while the display keeps what it is told for a later frame: the animated run
  // then passes `IRPrint` and `MemPrint` the fields without the text, and the display
  // forms the text it draws with `PicCore::text_of`.
  virtual bool wants_text() const { return true; }
  // The mnemonic of the instruction being executed, in the instruction-register box.
  virtual void IRPrint(const Tcode& t) {}
  // The instruction at the PC, in the program box.
  virtual void MemPrint(const Tcode& t) {}
  // The name of the last ALU operation (`ALUInst`[op]).
  virtual void ALUPrint(int op) {}
  // Redraw the registers (all of them when forced, else the changed ones).
  virtual void RegStat(bool force) {}
  // Record one sample of the pins for the trace window.
  virtual void IOhist() {}
  // A model was selected or the register map rebuilt: repaint everything.
  virtual void ModelChanged() {}
  // Select source line `line` (0-based) of the editor, as the PC moved there.
  virtual void SelectLine(int line) {}
};

}  // namespace mcusim
