// lowsyn2's control: start-up, key traps, the main loop, the menus with their entry
// field and help panel, the rules by which an entry changes the design, the hidden
// commands and the program-wide error handler.
#include "lowpass/program.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "lowpass/engineering_number.h"
#include "platform/pc/basic_number.h"

namespace lowpass {

namespace {

constexpr float kTwoPi = 6.283186f;

// Indexed by screen row, 1 to 13, so the order here must match the cases of dispatchMain and the
// topics of kMainHelp.
const char* const kMainLabels[14] = {
    "",
    "Circuit..........",
    "  Butterworth....",
    "  Chebyshev......",
    "     Ripple......",
    "  Bessel.........",
    "Number of poles..",
    "Cutoff frequency.",
    " Response @ fx...",
    " Scale Resistors.",
    " Gain Entry......",
    " Capacitor menu..",
    " Resistors.......",
    " Display.........",
};

constexpr const char* kReturnLine = "<Return to Main Menu>";

// The help of the main menu's rows (the first line of each is the topic's title).
const std::vector<std::vector<const char*>> kMainHelp = {
    {},
    {"WELCOME", "", "This program designs low-pass filters", "built of multiple feedback (MFB) or",
     "Sallen-Key sections.  Press <enter> here", "to select the circuit.",
     "See Caldrin Application Bulletin", "TN-611 for details.", "", "The up and down",
     " arrows move cursor to next line."},
    {"  Press <enter> to select Butterworth", "", "  Maximally flat pass band.",
     "  Type a number with <enter> to set", "  the number of poles as well."},
    {"  Press <enter> to select Chebyshev", "", "  Equal ripple in the pass band,",
     "  steeper fall beyond the cutoff.", "  Type 1 to 9 to set the poles, or a",
     "  ripple below 5 (dB) with <enter>."},
    {"  Enter ripple in dB...", "      greater than zero", "      up to 4dB",
     "   ** CHEBYSHEV FILTERS ONLY **"},
    {"   Press <enter> to select Bessel", "", "   Nearly constant delay in the pass",
     "   band, gentle fall beyond the cutoff.", "   Type a number with <enter> to set",
     "   the number of poles as well."},
    {"Enter number of poles", "   1, 2, 3... to 8", "", "Each pair of poles is one section;",
     "an odd number adds a real pole."},
    {"Enter cutoff frequency in Hz", "    e.g.       1000", "          or   1k",
     "          or   1e3"},
    {"   Enter a frequency in Hz", "", "   The Display option 'fn, Q, Response'",
     "   shows the response at this frequency."},
    {"Enter resistor value in ohms", "", "Resistors are scaled to about this", "value."},
    {"The default gain for each section of", "the filter is 1.  Press <enter> to",
     "enter the gain of each section."},
    {"Press <enter> to enter capacitor menu", "", "Capacitors are chosen from the",
     "1.0, 2.2, 3.3, 4.7, 6.8 series; you may", "enter your own values instead."},
    {"Resistor values can be calculated as", "exact values or rounded to standard 1%",
     "values.  Press <enter> to change."},
    {"You can choose three display options:", "  component values,",
     "  gain, fn, Q and response at fx,", "  sensitivities.", "Press <enter> to choose."},
};

// Indexed by row_ - 3, as the choices of a submenu start on row 3; the order is that of
// DisplayMode.
const std::vector<std::vector<const char*>> kDisplayHelp = {
    {"Displays component values required to", "build each section of the filter."},
    {"Displays the gain, natural frequency", "(fn) and Q of each section, and the",
     "response at the frequency fx."},
    {"Displays sensitivities of filter", "sections: the percent change of fn and",
     "of Q when one component rises by 1%."},
};

const std::vector<std::vector<const char*>> kCircuitHelp = {
    {"The Multiple Feedback (MFB) or Infinite", "Gain circuit is inverting; it needs",
     "three resistors and two capacitors."},
    {"The Sallen-Key topology uses an", "op amp as a non-inverting amplifier;",
     "gain above 1 needs two more resistors."},
};

bool isEntryCharacter(int c) {
  // 65 to 122 runs from 'A' to 'z' and so takes in the six signs between the two alphabets. A plus
  // sign or a space is not accepted; 1k, 1e3 and 1e-3 are.
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || (c >= 65 && c <= 122);
}

std::string upperTwo(const std::string& s) {
  std::string t = s.substr(0, 2);
  for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// VAL of up to `count` characters after the command's two letters.
float commandNumber(const std::string& entry, std::size_t count) {
  // The size test comes first because substr(2) throws on a text shorter than two characters; a
  // command without a number reads as the value of an empty text.
  return pc::basic::to_single(pc::basic::val(entry.size() > 2 ? entry.substr(2, count) : ""));
}

// The run time's own words for the codes the calculation and the printer report.
std::string runTimeMessage(int code) {
  switch (code) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    default: return "Unprintable error";
  }
}

}  // namespace

// --- number fields -------------------------------------------------------------------------------

std::string usingFixed(double value, int digits, int decimals, bool plus) {
  // Formats a number right-aligned in a fixed field, like a PRINT USING mask: `digits` places
  // before the point, and a leading % when the text does not fit. For example 3.5 with 3 digits, 2
  // decimals and plus gives "  +3.50", 7 wide.
  if (!std::isfinite(value)) return "%" + pc::basic::str(float(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string mag = buf;
  // Tested on the rounded text, so -0.001 with two decimals prints as 0.00 and not as -0.00.
  bool zero = std::all_of(mag.begin(), mag.end(), [](char c) { return c == '0' || c == '.'; });
  bool negative = value < 0 && !zero;
  std::string sign = plus ? (negative ? "-" : "+") : (negative ? "-" : "");
  std::string body = sign + mag;
  // The sign has a place of its own only with `plus`; otherwise a minus uses up one of the digit
  // places, so -70 just fits 3 digits.
  const std::size_t width = std::size_t(digits + (decimals > 0 ? decimals + 1 : 0) + (plus ? 1 : 0));
  if (body.size() > width) return "%" + body;
  return std::string(width - body.size(), ' ') + body;
}

// Rounds to one significant digit for the frequency axis: 1500 gives "2E+03". Zero, negative and
// non-finite values give "0E+00", since they have no usable logarithm.
std::string usingExponent(double value) {
  if (!(value > 0) || !std::isfinite(value)) return "0E+00";
  int e = int(std::floor(std::log10(value)));
  long mant = std::lround(value / std::pow(10.0, e));
  // Rounding can carry into the next decade: 9600 is 9.6 at exponent 3, rounds to 10, and becomes
  // 1E+04.
  if (mant >= 10) {
    mant = 1;
    ++e;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%ldE%c%02d", mant, e < 0 ? '-' : '+', std::abs(e));
  return buf;
}

// --- start and keys ------------------------------------------------------------------------------

Lowsyn2::Lowsyn2(pc::Machine& m) : m_(m) {
  // The hook captures this object, so it must not outlive it; the destructor takes it off again.
  m_.keyboard().trap = [this](uint8_t scan, bool grey, uint8_t shift) { return onTrap(scan, grey, shift); };
}

Lowsyn2::~Lowsyn2() { m_.keyboard().trap = nullptr; }

int lowsyn2(pc::Machine& m) {
  Lowsyn2 program(m);
  return program.run();
}

// Only queues the key and returns true if it did. The work is done later by runPendingTraps or
// readKey, so no menu action starts in the middle of a drawing or a calculation. Break is queued
// even while the other traps are disarmed.
bool Lowsyn2::onTrap(uint8_t scan, bool grey, uint8_t shift) {
  if (scan == pc::scan::ScrollLock && (shift & pc::shift::Ctrl)) {
    pending_.push_back(Trap::Break);
    return true;
  }
  if (!trapsArmed_) return false;
  // The keypad's arrows are arrows only while Num Lock (or Shift against it) does not
  // make them digits; the grey arrows always are.
  const bool shifted = (shift & (pc::shift::LeftShift | pc::shift::RightShift)) != 0;
  // Num Lock off without Shift, or on with Shift, makes an arrow; with just one of the two the key
  // is a digit and is left to normal typing.
  const bool keypadArrow = !grey && (((shift & pc::shift::NumLock) != 0) == shifted);
  switch (scan) {
    case pc::scan::Up:
      if (!grey && !keypadArrow) return false;
      pending_.push_back(Trap::Up);
      return true;
    case pc::scan::Down:
      if (!grey && !keypadArrow) return false;
      pending_.push_back(Trap::Down);
      return true;
    case pc::scan::F1: pending_.push_back(Trap::F1); return true;
    case pc::scan::F2: pending_.push_back(Trap::F2); return true;
    case pc::scan::F3: pending_.push_back(Trap::F3); return true;
    default: return false;
  }
}

// Waits for one key for every screen that asks a question. Break is looked for on each pass and
// ends the program from any prompt, while other queued traps stay in the queue for the main loop.
// An extended key sends 0 and then its scan code, and is returned as 256 plus that code.
int Lowsyn2::readKey() {
  for (;;) {
    if (std::find(pending_.begin(), pending_.end(), Trap::Break) != pending_.end()) quickExit();
    if (m_.wait_key_or_trap()) {
      int c = m_.getch();
      if (c == 0) return 256 + m_.getch();
      return c;
    }
  }
}

void Lowsyn2::runPendingTraps() {
  // Disarmed first, so arrow and function keys pressed while an action runs are not queued behind
  // it; mainLoop arms them again before it waits.
  trapsArmed_ = false;
  while (!pending_.empty()) {
    Trap t = pending_.front();
    // Removed before it is acted on, because an action can itself call readKey, which searches
    // this same queue.
    pending_.pop_front();
    switch (t) {
      case Trap::Break: quickExit();
      case Trap::Up: moveUp(); break;
      case Trap::Down: moveDown(); break;
      case Trap::F1: quitQuestion(); break;
      case Trap::F2: plotKey(); break;
      case Trap::F3:
        // Commits a half-typed entry first, so the printout is made from the value on screen.
        if (!entry_.empty()) dispatchEntry();
        printResults();
        break;
    }
  }
}

int Lowsyn2::run() {
  titleScreen();
  probeGraphics();
  // The design starts from its defaults and is calculated once before the first key, so the menu
  // has section data to draw. The loop that follows has no way out of its own; the program ends
  // through m_.exit.
  d_ = FilterDesign{};
  color(7);
  m_.basic().cls();
  m_.basic().locate(1, 63);
  recalculateAndShow();
  mainLoop();
  return 0;
}

void Lowsyn2::titleScreen() {
  auto& b = m_.basic();
  b.screen(0);
  color(7);
  b.cls();
  b.print("                            lowsyn2");
  b.print("                LOW-PASS FILTER DESIGN PROGRAM");
  b.print("");
  b.print("                          RELEASE 1.0");
  b.locate(24, 50);
  b.print("PRESS ENTER TO CONTINUE", false);
  readKey();
}

void Lowsyn2::probeGraphics() {
  auto& b = m_.basic();
  // screen() returning 0 means the mode was accepted. EGA is tried before Hercules, and graphMode_
  // remembers which one drawGraph has to select.
  if (b.screen(9) == 0) graphMode_ = 9;
  else if (b.screen(3) == 0) graphMode_ = 3;
  b.screen(0);
  // Without a graphics mode the program still runs; graphMode_ stays 0 and plotKey then shows a
  // message instead of a graph.
  if (graphMode_ != 0) return;
  color(7);
  b.cls();
  b.print("You cannot view response graphs.  Requires EGA, VGA or Hercules mono graphics.");
  b.print("You must first load MSHERC to run Hercules graphics.");
  b.print("Press <enter>", false);
  readKey();
}

// Alternates between queued traps and typed keys, traps first. The error count restarts on each
// pass, so classify counts only the errors caused by one key or one batch of traps. Traps are
// armed just for the wait itself; a wait that ends without a key goes round again to run what was
// queued.
void Lowsyn2::mainLoop() {
  for (;;) {
    trap_.resetCount();
    if (!pending_.empty()) {
      runPendingTraps();
      continue;
    }
    trapsArmed_ = true;
    const bool key = m_.wait_key_or_trap();
    trapsArmed_ = false;
    if (!key) continue;
    int c = m_.getch();
    if (c == 0) {
      // The second byte has to be read, or the next pass would take the scan code for a typed
      // character.
      m_.getch();  // an extended key without a trap does nothing
      continue;
    }
    if (c == '\r') dispatchEntry();
    else if (c == '\b') backspace();
    else typeCharacter(c);
  }
}

void Lowsyn2::typeCharacter(int c) {
  if (entry_.size() >= 12 || !isEntryCharacter(c)) return;
  auto& b = m_.basic();
  // The first character blanks the old value in the field. Until then the value stays visible, and
  // Enter with nothing typed is still a valid choice on the rows that only select.
  if (entry_.empty()) {
    b.locate(row_, entryColumn());
    b.print(std::string(10, ' '), false);
    b.locate(row_, entryColumn());
  }
  entry_.push_back(char(c));
  b.print(std::string(1, char(c)), false);
}

void Lowsyn2::backspace() {
  if (entry_.empty()) return;
  entry_.pop_back();
  auto& b = m_.basic();
  // Erases at the actual cursor position, which sits just behind the last typed character; column
  // 1 has nothing to its left.
  int col = b.pos();
  if (col > 1) {
    b.locate(row_, col - 1);
    b.print(" ", false);
    b.locate(row_, col - 1);
  }
}

// --- entries -------------------------------------------------------------------------------------

bool Lowsyn2::confirmDesignChange() {
  // Answers whether the design may change. Capacitors belong to the design they were chosen for,
  // so they are cleared whenever the answer is yes; the question is asked only if the user typed
  // some in. The question wipes the screen, so callers must redraw afterwards, as dispatchEntry
  // does on its way out.
  if (!d_.capacitorsEntered) {
    d_.capacitors.clear();
    return true;
  }
  bell();
  auto& b = m_.basic();
  color(7);
  b.cls();
  b.locate(8, 1);
  b.print("This change will cause your entered");
  b.print("capacitor values to be lost!!");
  b.print("");
  b.print("  Type 'Y' to erase old design...");
  b.print("  <enter> to return without changes.", false);
  int k = readKey();
  if (k == 'y' || k == 'Y') {
    d_.capacitors.clear();
    d_.capacitorsEntered = false;
    return true;
  }
  return false;
}

// Maps a menu row to its section, highest section first, or to 0 for a row that has none. With 3
// sections the gain menu has section 3 on row 3 and section 1 on row 5; the capacitor menu uses
// row pairs, so rows 3 and 4 are section 3 and rows 7 and 8 section 1.
int Lowsyn2::sectionOfRow(int row) const {
  const int count = d_.sections();
  if (menu_ == MenuId::Gain) {
    int idx = row - 3;
    return idx >= 0 && idx < count ? count - idx : 0;
  }
  if (menu_ == MenuId::Capacitor) {
    int idx = (row - 3) / 2;
    // The row test is needed because integer division rounds toward zero: row 2 would give (2 - 3)
    // / 2 = 0 and pass for the first section.
    return row >= 3 && idx < count ? count - idx : 0;
  }
  return 0;
}

int Lowsyn2::menuLastRow() const {
  const int count = d_.sections();
  switch (menu_) {
    case MenuId::Main: return 13;
    case MenuId::Circuit: return 6;
    case MenuId::Display: return 7;
    case MenuId::Gain: return 3 + count;
    // Return row of the capacitor menu, after a blank line when there is room. 8 poles make 4
    // sections and row 12; 9 or 10 poles make 5 sections, and dropping the blank line keeps the
    // row at 13, the last one drawMenu clears.
    case MenuId::Capacitor: return 3 + 2 * count + (d_.n < 9 ? 1 : 0);
  }
  return 13;
}

// Carries out the entry of the current row, also when it is empty, then clears it and redraws with
// a new calculation. entry_ itself stays filled until the switch is done, because dispatchMain and
// hiddenCommand read it.
void Lowsyn2::dispatchEntry() {
  std::string entry = entry_;
  if (upperTwo(entry) == "ZD") quickExit();
  // Worked out before the switch, since dispatchMain can change both menu_ and row_.
  const bool returnRow = menu_ != MenuId::Main && row_ == menuLastRow();
  switch (menu_) {
    case MenuId::Capacitor: {
      int i = sectionOfRow(row_);
      float v = parseEngineeringValue(entry, *this);
      // Odd rows are C1 and even rows C2. A typed value is stored negative, which keeps it apart
      // from positive ones; the menus show its magnitude.
      if (!returnRow && i > 0 && v > 0) {
        ((row_ % 2) ? d_.capacitors.C1 : d_.capacitors.C2)[std::size_t(i)] = -v;
        d_.capacitorsEntered = true;
      }
      break;
    }
    case MenuId::Display:
      // Row 6 is the blank line before the return row; the limit makes it act like row 5.
      if (!returnRow) d_.displayMode = DisplayMode(std::min(row_ - 3, 2));
      break;
    case MenuId::Circuit:
      if (!returnRow) {
        int c = std::min(row_ - 3, 1);
        // Choosing the circuit already in use skips the question, so entered capacitors survive
        // it.
        if (c != int(d_.circuit) && confirmDesignChange()) d_.circuit = CircuitTopology(c);
      }
      break;
    case MenuId::Gain: {
      int i = sectionOfRow(row_);
      if (returnRow || i == 0) break;
      float v = parseEngineeringValue(entry, *this);
      // Turns a gain the Sallen-Key stage cannot have into a refusal: 0.5 sounds the bell here but
      // is accepted for MFB.
      if (d_.circuit == CircuitTopology::SallenKey && v < 1) v = 0;
      if (v > 0) {
        if (confirmDesignChange()) d_.G[std::size_t(i)] = v;
      } else {
        bell();
      }
      break;
    }
    case MenuId::Main: dispatchMain(); break;
  }
  if (returnRow) {
    entry_.clear();
    returnToMainMenu();
    return;
  }
  entry_.clear();
  redrawAll();
}

// One case for each main menu row. Rows that alter the sections ask confirmDesignChange before
// touching the design, and its place on the left of each && matters: a declined change leaves
// every field as it was.
void Lowsyn2::dispatchMain() {
  std::string entry = entry_;
  const double number = pc::basic::val(entry);
  const float value = pc::basic::to_single(number);
  switch (row_) {
    case 1:
      // Row 1 is the only place where the hidden commands are recognised; other text there just
      // opens the circuit menu.
      if (!hiddenCommand()) openSubMenu(MenuId::Circuit);
      break;
    case 2:
      if (confirmDesignChange()) {
        d_.r = kButterworth;
        // Plain Enter reads as 0 and fails the range, so it switches the type and keeps the pole
        // count; a count above maxPoles is ignored in the same way.
        if (value > 1 && value <= d_.maxPoles) d_.n = int16_t(std::nearbyint(value));
      }
      break;
    case 3:
      if (confirmDesignChange()) {
        // A whole number from 1 to 9 is a pole count and a fraction below 5 a ripple: 3 sets n =
        // 3, 0.5 sets 0.5 dB. A ripple of exactly 3 dB has to be entered on row 4.
        if (value == std::floor(value) && value >= 1 && value <= 9) d_.n = int16_t(value);
        else if (value > 0 && value < 5) d_.r = value;
        // Coming from another type, r is 0 or negative and would not mean Chebyshev, so the ripple
        // starts at 1 dB.
        if (!(d_.r > 0)) d_.r = 1;
      }
      break;
    case 4:
      if (confirmDesignChange() && value > 0) {
        // A positive r is itself the mark of a Chebyshev design, so entering a ripple also selects
        // that type. With the default limit, 6 becomes 4 with a bell.
        d_.r = value;
        if (value > d_.maxRippleDb) {
          d_.r = float(d_.maxRippleDb);
          bell();
        }
      }
      break;
    case 5:
      if (confirmDesignChange()) {
        d_.r = kBessel;
        if (value > 1 && value <= d_.maxPoles) d_.n = int16_t(std::nearbyint(value));
      }
      break;
    case 6:
      if (confirmDesignChange() && !d_.setPoleCount(value)) bell();
      break;
    case 7: {
      float v = parseEngineeringValue(entry, *this);
      if (confirmDesignChange() && v != 0) {
        // A negative entry is taken as an angular frequency and divided by two pi: -6283.186
        // becomes 1000 Hz, with a bell to point out the conversion.
        if (v < 0) {
          bell();
          v = -v / kTwoPi;
        }
        d_.fc = v;
      }
      break;
    }
    case 8:
      // fx is only the frequency at which the response is read, so no question is asked. An empty
      // entry keeps the old value, while a typed 0 is stored.
      if (!entry.empty()) d_.fx = std::fabs(parseEngineeringValue(entry, *this));
      break;
    case 9: {
      float v = parseEngineeringValue(entry, *this);
      if (confirmDesignChange() && v > 0) d_.Rs = v;
      break;
    }
    case 10: openSubMenu(MenuId::Gain); break;
    case 11: openSubMenu(MenuId::Capacitor); break;
    case 12:
      d_.resistorMode = d_.resistorMode == ResistorMode::Exact ? ResistorMode::Standard1Percent
                                                               : ResistorMode::Exact;
      break;
    case 13: openSubMenu(MenuId::Display); break;
  }
}

// Returns true when the text was a command, even if its value was refused with a bell, so that
// dispatchMain does not open the circuit menu as well.
bool Lowsyn2::hiddenCommand() {
  const std::string cmd = upperTwo(entry_);
  if (cmd == "KJ") {
    // The digit count sizes every engineering text: kept to what a single holds.
    float v = commandNumber(entry_, 8);
    // Limited to -1 to 99 before the conversion, because converting a float outside the int range
    // is undefined. The limits still lie outside 1 to 7, so the bell is kept: KJ12 sounds it and
    // gives 7. A non-finite number gives 4.
    int digits = std::isfinite(v) ? int(std::clamp(std::nearbyint(v), -1.0f, 99.0f)) : 4;
    if (digits < 1 || digits > 7) {
      bell();
      digits = std::clamp(digits, 1, 7);
    }
    d_.significantDigits = digits;
  } else if (cmd == "DQ") {
    float v = commandNumber(entry_, 3);
    // DQ12 exceeds the table size, so the limit becomes 10 and the bell sounds.
    if (!d_.setMaxPoles(int(v))) bell();
  } else if (cmd == "QX") {
    d_.maxRippleDb = int(commandNumber(entry_, 2));
  } else if (cmd == "VZ") {
    // From here on, reportError ends the program at the first error it is given.
    trap_.setEnabled(false);
  } else if (cmd == "XQ") {
    toggleDataFile();
  } else if (cmd == "KX") {
    // KX0.707 stores r = -0.707 and sets n = 2, a single second-order section.
    float q = commandNumber(entry_, 7);
    if (confirmDesignChange() && !d_.setFixedQ(q)) bell();
  } else {
    return false;
  }
  return true;
}

// --- moving between rows and menus ---------------------------------------------------------------

void Lowsyn2::openSubMenu(MenuId id) {
  // Remembers the main menu row for returnToMainMenu, so the pointer comes back to the row that
  // opened the submenu. Drawing is left to the redraw at the end of dispatchEntry.
  mainRow_ = row_;
  menu_ = id;
  row_ = 3;
}

void Lowsyn2::returnToMainMenu() {
  menu_ = MenuId::Main;
  row_ = mainRow_;
  redrawAll();
}

void Lowsyn2::moveUp() {
  // Leaving a row commits what was typed on it, as Enter would. This can change the menu, the row
  // and the number of sections, so the move is worked out afterwards.
  if (!entry_.empty()) dispatchEntry();
  clearHint();
  drawPointer(false);
  // From the first row the pointer wraps round to the last, which in a submenu is the return line.
  row_ = row_ <= menuFirstRow() ? menuLastRow() : row_ - 1;
  drawPointer(true);
  drawHelp();
  placeCursor();
}

void Lowsyn2::moveDown() {
  if (!entry_.empty()) dispatchEntry();
  clearHint();
  if (row_ >= menuLastRow()) {
    // Moving down past the return line leaves a submenu, while the main menu wraps to its first
    // row. The full redraw makes erasing the pointer unnecessary.
    if (menu_ != MenuId::Main) {
      returnToMainMenu();
      return;
    }
    drawPointer(false);
    row_ = menuFirstRow();
  } else {
    drawPointer(false);
    ++row_;
  }
  drawPointer(true);
  drawHelp();
  placeCursor();
}

void Lowsyn2::redrawAll() {
  color(7);
  m_.basic().cls();
  recalculateAndShow();
}

void Lowsyn2::plotKey() {
  if (!entry_.empty()) dispatchEntry();
  if (graphMode_ != 0) {
    // Set before redrawAll, since the recalculation started there is what follows the request;
    // nothing is plotted here.
    graphFlag_ = true;
    redrawAll();
    return;
  }
  auto& b = m_.basic();
  color(7);
  b.cls();
  b.locate(10, 1);
  b.print("Sorry... EGA, VGA, or Hercules graphics required.");
  b.print("");
  b.print("If you have Hercules mono graphics, run MSHERC first.");
  b.print("");
  b.print("    Press any key...", false);
  readKey();
  redrawAll();
}

void Lowsyn2::quitQuestion() {
  auto& b = m_.basic();
  color(7);
  b.cls();
  b.locate(8, 15);
  b.print("'Q' to Quit program");
  b.print("");
  b.locate(10, 15);
  b.print("<enter> to re-enter filter program ", false);
  int k = readKey();
  if (k == 'q' || k == 'Q') {
    b.print("");
    b.print("");
    b.print("");
    b.print("Thank you for considering Caldrin.");
    b.print("");
    b.print("");
    m_.exit(0);
  }
  entry_.clear();  // the redraw blanks the field
  redrawAll();
}

void Lowsyn2::quickExit() {
  auto& b = m_.basic();
  color(7);
  b.cls();
  b.locate(8, 15);
  b.print("Quick exit to DOS.");
  m_.exit(0);
}

// --- the menus on screen ---------------------------------------------------------------------------

void Lowsyn2::color(int fg, int bg) { m_.basic().color(fg, bg); }

void Lowsyn2::drawPointer(bool on) {
  color(15);
  at(row_, 43, on ? "\x10" : " ");
}

void Lowsyn2::placeCursor() { m_.basic().locate(row_, entryColumn()); }

void Lowsyn2::clearHint() {
  color(7);
  // Seven blanks from column 73 cover the longest hint.
  at(row_, 73, "       ");
}

std::string Lowsyn2::hintText() const {
  switch (menu_) {
    case MenuId::Main:
      switch (row_) {
        case 4: return " (dB)";
        case 6: return " (1-8)";
        case 7:
        case 8: return " (Hz)";
        case 9: return "(ohms)";
        default: return "<enter>";
      }
    case MenuId::Gain:
    case MenuId::Capacitor:
      // Rows without a section, such as the return line, take no value.
      return row_ == menuLastRow() || sectionOfRow(row_) == 0 ? "<enter>" : "<entry>";
    default: return "<enter>";
  }
}

// Clears and redraws the menu half, columns 43 to 79. It reads the section coefficients in k_ to
// tell real poles from pairs, so they must already match the present design.
void Lowsyn2::drawMenu() {
  auto& b = m_.basic();
  for (int r = 1; r <= 13; ++r) at(r, 43, std::string(37, ' '));
  color(15);
  const int digits = d_.significantDigits;
  const FilterKind kind = kindOf(d_.r);
  auto mark = [&](int row, bool on) {
    if (on) at(row, 63, " *");
  };
  switch (menu_) {
    case MenuId::Main: {
      for (int r = 1; r <= 13; ++r) at(r, 45, kMainLabels[r]);
      at(1, 63, d_.circuit == CircuitTopology::SallenKey ? "Sallen-Key" : " MFB");
      mark(2, kind == FilterKind::Butterworth);
      mark(3, kind == FilterKind::Chebyshev);
      // r is a ripple only for Chebyshev; for the other types the field stays blank.
      if (kind == FilterKind::Chebyshev) at(4, 63, pc::basic::str(d_.r));
      mark(5, kind == FilterKind::Bessel);
      at(6, 63, pc::basic::str(float(d_.n)));
      at(7, 63, engineeringText(d_.fc, digits, ""));
      at(8, 63, d_.fx == 0 ? " 0" : engineeringText(d_.fx, digits, ""));
      at(9, 63, engineeringText(d_.Rs, digits, ""));
      at(12, 63, d_.resistorMode == ResistorMode::Standard1Percent ? " Std. 1%" : " Exact");
      break;
    }
    case MenuId::Circuit:
      at(3, 45, "MFB............");
      at(4, 45, "Sallen-Key.....");
      mark(3 + int(d_.circuit), true);
      at(6, 45, kReturnLine);
      break;
    case MenuId::Display:
      at(3, 45, "Component Values.");
      at(4, 45, "fn, Q, Response..");
      at(5, 45, "Sensitivities....");
      mark(3 + int(d_.displayMode), true);
      at(7, 45, kReturnLine);
      break;
    case MenuId::Gain:
    case MenuId::Capacitor: {
      const bool gain = menu_ == MenuId::Gain;
      at(1, 47, gain ? "Section              Gain" : "Section   C#    Current Value");
      at(2, 47, std::string(29, '\xC4'));
      const int count = d_.sections();
      int r = 3;
      for (int i = count; i >= 1; --i) {
        const bool real = k_.a[std::size_t(i)] == 0;
        // Letters run down the screen while section numbers fall: with 4 poles, section 2 is A (65
        // + 2 - 2) and section 1 is B.
        std::string letter(1, char(65 + d_.n / 2 - i));
        if (real) at(r, 48, "Real");
        else at(r, 49, letter);
        if (gain) {
          at(r, 64, pc::basic::str(d_.G[std::size_t(i)]));
          ++r;
        } else {
          at(r, 57, "C1:");
          at(r, 64, engineeringText(std::fabs(d_.capacitors.C1[std::size_t(i)]), digits, "F"));
          ++r;
          // A real pole has no C2 but still takes up two rows, because sectionOfRow and the
          // odd/even test for C1 and C2 count on pairs.
          if (real) {
            at(r, 57, "----- No C2 -----");
          } else {
            at(r, 57, "C2:");
            at(r, 64, engineeringText(std::fabs(d_.capacitors.C2[std::size_t(i)]), digits, "F"));
          }
          ++r;
        }
      }
      at(menuLastRow(), 48, kReturnLine);
      break;
    }
  }
  color(7);
  at(25, 5, "<F1> Quit     <F2> Plot     <F3> Print");
  drawHelp();
  placeCursor();
  (void)b;
}

// Collects the text for the current row first and prints it in one place below. Rows with no topic
// leave the panel blank.
void Lowsyn2::drawHelp() {
  color(7);
  for (int r = 1; r <= 13; ++r) at(r, 1, std::string(44, ' '));
  std::vector<std::string> lines;
  auto take = [&](const std::vector<const char*>& v) {
    for (const char* s : v) lines.emplace_back(s);
  };
  const int digits = d_.significantDigits;
  switch (menu_) {
    case MenuId::Main: take(kMainHelp[std::size_t(row_)]); break;
    case MenuId::Display:
      if (row_ >= 3 && row_ <= 5) take(kDisplayHelp[std::size_t(row_ - 3)]);
      break;
    case MenuId::Circuit:
      if (row_ >= 3 && row_ <= 4) take(kCircuitHelp[std::size_t(row_ - 3)]);
      break;
    case MenuId::Gain:
      if (sectionOfRow(row_) != 0) {
        lines = {"Gain of this section is shown.", ""};
        if (d_.circuit == CircuitTopology::SallenKey) {
          lines.push_back("Gain must be 1 or greater for");
          lines.push_back("the Sallen-Key circuit.");
        } else {
          lines.push_back("Although MFB circuit is inverting,");
          lines.push_back("enter the gain as a positive number.");
        }
      }
      break;
    case MenuId::Capacitor: {
      const int i = sectionOfRow(row_);
      if (i == 0) break;
      const auto si = std::size_t(i);
      const bool c1Row = row_ % 2 == 1;
      if (!c1Row && k_.a[si] == 0) {
        lines = {"There is no C2 in a real pole section."};
        break;
      }
      float value = std::fabs(c1Row ? d_.capacitors.C1[si] : d_.capacitors.C2[si]);
      lines = {"The current value of this capacitor", "is " + engineeringText(value, digits, "") + "F.",
               "You may enter a new value...", ""};
      if (c1Row) {
        lines.push_back("A value larger than " + engineeringText(d_.capacitors.C1max[si], digits, "F"));
        lines.push_back("will force a change in the current");
        lines.push_back("value of C2 in this section.");
      } else {
        lines.push_back("A value smaller than " + engineeringText(d_.capacitors.C2min[si], digits, "F"));
        lines.push_back("will force a change in the current");
        lines.push_back("value of C1 in this section.");
      }
      break;
    }
  }
  for (std::size_t j = 0; j < lines.size() && j < 13; ++j) at(int(j) + 1, 1, lines[j].substr(0, 44));
  color(15);
  std::string hint = hintText();
  // Lines the hints up: seven characters start at column 73, and shorter ones are placed so that
  // their opening bracket falls on column 74, whether or not a blank precedes it.
  at(row_, hint.size() >= 7 ? 73 : 74 - (hint[0] == ' ' ? 1 : 0), hint);
  drawPointer(true);  // column 43 lies inside the panel just blanked
  color(7);
}

// --- the error handler -----------------------------------------------------------------------------

void Lowsyn2::reportError(int code) {
  auto& b = m_.basic();
  switch (trap_.classify(code)) {
    case ErrorAction::Unhandled: {
      // Without the handler the run time ends the program with its own message.
      color(7);
      b.locate(std::min(b.csrlin(), 24), 1);
      b.print("");
      b.print(runTimeMessage(code));
      b.print("Hit any key to return to system", false);
      readKey();
      m_.exit(code);
    }
    case ErrorAction::PrinterProblem:
      printerProblem();
      return;
    case ErrorAction::AskQuit: {
      color(7);
      b.cls();
      b.locate(8, 15);
      b.print("'Q' to Quit program");
      b.print("");
      b.locate(10, 15);
      b.print("<enter> to re-enter filter program ", false);
      int k = readKey();
      if (k == 'q' || k == 'Q') {
        b.print("");
        b.print("");
        b.print("");
        b.print("Thank you for considering Caldrin.");
        b.print("");
        b.print("");
        m_.exit(0);
      }
      // Starting again from 0 makes the next error the first one, so it pauses for a key once
      // more.
      trap_.resetCount();
      b.cls();
      return;
    }
    case ErrorAction::ReportAndWait:
    case ErrorAction::Report: {
      const bool wait = trap_.count() == 1;
      // The message may interrupt output in the middle of a line, so the cursor position is kept
      // and put back below. The colour is not kept; output goes on in 14.
      const int row = b.csrlin(), col = b.pos();
      color(15);
      at(4, 1, kCalculationErrorLine1);
      at(5, 1, kCalculationErrorLine2);
      at(6, 1, "");
      at(7, 1, kErrorCodeLabel + std::to_string(code));
      if (wait) {
        at(8, 1, kRecoveryPrompt);
        readKey();
      }
      color(14);
      b.locate(row, col);
      return;
    }
  }
}

}  // namespace lowpass
