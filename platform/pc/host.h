// Where the emulated PC is shown.  A DOS program runs on the caller's thread as the
// sequential program it was; whenever it waits for a key, polls an empty keyboard or
// sleeps, the machine hands control to its host, which delivers input (keys, mouse),
// repaints and, for a real clock, lets the time pass.  host/ has two: a Qt window and
// a headless host driven by a script.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

enum class Wait {
  Key,    // the program blocks until a key arrives
  Poll,   // the program tests the keyboard (or the mouse) and goes on when nothing came
  Delay,  // the program sleeps until Machine::clock() reaches `until_ms`
};

struct Idle {
  Wait why;
  uint64_t until_ms = 0;  // Delay only
};

class Host {
 public:
  virtual ~Host() = default;
  // Called with an empty keyboard buffer (Key, Poll) or during a delay.  A host may
  // end the program by throwing pc::ProgramEnd (window closed, script ended).
  virtual void idle(Machine& m, const Idle& idle) = 0;
  virtual void beep(Machine& m, int hz, int ms) {}
  // The video mode (and with it the display's size) changed.
  virtual void video_mode_changed(Machine& m) {}
  // Called during long work, from the program's screen and card writes and from
  // Machine::keep_alive(), at most about 60 times a second of real time: a window
  // repaints when Machine::display_changes() moved and handles its events (a close
  // throws ProgramEnd).  The headless host does nothing.
  virtual void refresh(Machine& m) {}
};

// Ends the DOS program: thrown by Machine::exit() and by hosts, caught by pc::run().
struct ProgramEnd {
  enum class Reason { Exit, ScriptEnded, WindowClosed, NoInput };
  int code = 0;
  Reason reason = Reason::Exit;
};

}  // namespace pc
