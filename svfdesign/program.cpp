/*
 * Runs the filter designer on a text screen: a form of requirements on which the user moves a
 * focus, types values or toggles choices, with the results beside it. Designer owns the design
 * record, the focus, the text being typed and a queue of trapped keys. The main loop recalculates
 * after each Enter and then waits in ReadKey, which also carries out the queued arrow and function
 * keys. The calculating code reports back through the DesignScreen overrides. Pages that take over
 * the screen turn trapping off while they read keys, then repaint the main screen, the form and
 * the panel.
 */
#include "svfdesign/program.h"

#include <cmath>
#include <deque>
#include <string>

#include "platform/pc/basic_number.h"
#include "svfdesign/data_file.h"
#include "svfdesign/hardcopy.h"
#include "svfdesign/plot.h"
#include "svfdesign/screen_image.h"
#include "svfilter/design_driver.h"
#include "svfilter/eng_numbers.h"
#include "svfilter/gain_analysis.h"
#include "svfilter/recalculate.h"
#include "svfilter/response_engine.h"

namespace svfdesign {

namespace {

constexpr char kFocusMarker = char(16);
constexpr char kItemMarker = char(254);
constexpr char kDegree = char(248);
constexpr int kHighlight = 14;
// Longest value that can be typed, in the form and on the special page alike.
constexpr int kMaxEntry = 7;

const std::string kArrowRight = "   =====>";
const std::string kArrowLeft = "<=====  ";

// The bound key events, served at the program's key waits.
enum class Event { Up, Down, Left, Right, Exit, Plot, Components, Print, Help };

// n must not be negative, because the cast would turn it into an enormous length.
std::string Blanks(int n) { return std::string(std::size_t(n), ' '); }
// A number as PRINT shows it: sign position, digits, a blank.
std::string Plain(float x) { return pc::basic::str(x) + " "; }
// An engineering number; a zero is set off by one blank as the panel shows it.
std::string Eng(float x, int digits) {
  const std::string s = svf::EngText(x, digits, "");
  return x == 0 ? " " + s : s;
}

// The whole state of the program in one object. Construction draws nothing and binds no key; Run
// does both in the order they need.
class Designer : public svf::DesignScreen {
 public:
  explicit Designer(pc::Machine& m) : m_(m), b_(m.basic()), painter_(m) {}
  // The key trap captures `this`, so it has to be removed before the object goes. Copying is
  // deleted for the same reason, as the trap would still point at the first object.
  ~Designer() override { m_.keyboard().trap = nullptr; }
  Designer(const Designer&) = delete;
  Designer& operator=(const Designer&) = delete;

  // The title pages read their keys before the traps are bound. The defaults come before the first
  // screen, which already reads the focus position and the filter type from the record.
  int Run() {
    b_.color(0, 11);
    b_.cls();
    ShowTitle();
    d_.helpShown = 0;
    svf::SetDefaults(d_);
    DrawMainScreen();
    BindKeys();
    MainLoop();
    return 0;
  }

  // --- what the core shows ---------------------------------------------------
  void ShowMessage(std::string_view image) override {
    // Returns after Space is pressed. During that wait the arrows and F2 to F5 do nothing, while
    // the exit key still works.
    HideCursor();
    Show(image, 16, 1);
    WaitForSpace();
  }
  void ShowNotice(std::string_view image) override {
    // rfind with position 0 tests for a prefix; the frame image starts one row above the other
    // help images.
    Show(image, image.rfind("ImgTutorialFrame", 0) == 0 ? 15 : 16, 1);
  }
  void EditForm() override;
  void DrawPanel() override;
  void SweepStarted() override {
    b_.color(11, 0);
    At(23, 1, Blanks(80));
    At(23, 32, std::string(1, char(180)) + Blanks(16) + char(195));
    b_.color(14, 0);
    At(23, 5, std::string("Gathering data...") + char(26));
    Show("ImgBusyMark", 23, 40);
    Show("ImgBufferGauge", 15, 1);
    b_.color(0, 11);
  }
  void SweepBlock(int blocksDrawn) override {
    b_.color(kHighlight);
    // Each block fills three cells of the gauge: the first, with count 0, starts at column 25 and
    // the next at column 28.
    At(18, 25 + 3 * blocksDrawn, std::string(3, char(219)));
    b_.color(0, 11);
  }

 private:
  // --- screen helpers --------------------------------------------------------
  void At(int row, int col, const std::string& text) {
    b_.locate(row, col);
    b_.print(text, false);
  }
  void Show(std::string_view image, int row, int col) { painter_.Show(StoredScreen(image), row, col); }
  void HideCursor() {
    // Bit 5 of the start line switches the text cursor off on PC video hardware.
    m_.screen().set_cursor_shape(0x20, 0);
  }
  // Printing moves the cursor, so this is called after each repaint while an entry field is open.
  void ShowEntryCursor() {
    b_.locate(entryRow_, entryCol_);
    m_.screen().set_cursor_shape(10, 12);
  }
  int FocusRow() const { return int(d_.focusRow); }
  int FocusCol() const { return int(d_.focusCol); }
  // True for the two responses defined by a centre and a band; these need an even order and show
  // row 7 as an entry.
  bool Band() const { return d_.responseType == "Bandpass" || d_.responseType == "Notch"; }

  // --- keys ------------------------------------------------------------------
  void BindKeys() {
    // The handler only queues an event and claims the key. The action runs later, inside ReadKey,
    // so a calculation or a repaint is not interrupted halfway. With trapping off the key passes
    // on to the ordinary buffer.
    m_.keyboard().trap = [this](uint8_t scan, bool grey, uint8_t state) {
      if (!trapping_) return false;
      auto e = Classify(scan, grey, state);
      if (!e) return false;
      pending_.push_back(*e);
      return true;
    };
    trapping_ = true;
  }

  // The user keys as a shift byte (80h extended, 40h Caps Lock, 20h Num Lock, the
  // shift keys below) and a scan code, and the built-in keypad cursor keys, which
  // take no lock state.
  static std::optional<Event> Classify(uint8_t scan, bool grey, uint8_t state) {
    // The mask drops Scroll Lock and Insert from the BIOS shift state, which frees the top bit to
    // mark an extended key. A grey Up arrow with Num Lock on gives 80h + 20h = A0h and is
    // accepted.
    const uint8_t flags = uint8_t((grey ? 0x80 : 0) | (state & 0x6F));
    const bool builtIn = flags == 0;
    switch (scan) {
      case 0x48:
        if (builtIn || flags == 0x80 || flags == 0xC0 || flags == 0xA0) return Event::Up;
        break;
      case 0x50:
        if (builtIn || flags == 0x80 || flags == 0xC0 || flags == 0xA0) return Event::Down;
        break;
      case 0x4B:
        if (builtIn || flags == 0xA0 || flags == 0xC0) return Event::Left;
        break;
      case 0x4D:
        if (builtIn || flags == 0xA0 || flags == 0xC0) return Event::Right;
        break;
      case 0x46:
        if (flags == 0x20) return Event::Exit;
        break;
      default:
        break;
    }
    // The function keys trap whatever the lock keys say, not with Shift, Ctrl or Alt.
    if (!grey && (state & 0x0F) == 0 && scan >= 0x3B && scan <= 0x3F) {
      static constexpr Event f[] = {Event::Exit, Event::Plot, Event::Components, Event::Print, Event::Help};
      return f[scan - 0x3B];
    }
    return std::nullopt;
  }

  // Each event leaves the queue before it is served, because its handler can show a message and
  // come back here through WaitForSpace. While a message waits, F2 to F5 are taken off the queue
  // and dropped; the arrow handlers make the same test themselves.
  void ServeTraps() {
    while (!pending_.empty()) {
      const Event e = pending_.front();
      pending_.pop_front();
      switch (e) {
        case Event::Up: CursorUp(); break;
        case Event::Down: CursorDown(); break;
        case Event::Left: CursorLeft(); break;
        case Event::Right: CursorRight(); break;
        case Event::Exit: ExitProgram(); break;
        case Event::Help: if (d_.waitingForSpace != 1) ShowHelpGuide(); break;
        case Event::Components: if (d_.waitingForSpace != 1) ShowComponents(); break;
        case Event::Print: if (d_.waitingForSpace != 1) PrintComponents(); break;
        case Event::Plot: if (d_.waitingForSpace != 1) PlotResponse(); break;
      }
    }
  }

  // A key from the buffer (an extended key as 256 + scan code), or -1 when a bound key
  // was served meanwhile.
  int ReadKey() {
    // Returning -1 after serving lets the caller look again at the focus and the entry field,
    // which the handler may have changed.
    if (!m_.wait_key_or_trap()) {
      ServeTraps();
      return -1;
    }
    const int c = m_.getch();
    return c == 0 ? 256 + m_.getch() : c;
  }
  // The Space bar, read without trapping (the help guide and the exit page).
  void ReadSpace() {
    for (;;) {
      const int c = m_.getch();
      // The second byte of an extended key has to be read here. Alt+D, for one, sends 0 and then
      // 20h, which would otherwise pass for the Space bar.
      if (c == 0) m_.getch();
      else if (c == ' ') return;
    }
  }

  // Goes through ReadKey, unlike ReadSpace, so trapped keys are still served during the wait and
  // the exit key can end the program.
  void WaitForSpace() {
    d_.waitingForSpace = 1;
    for (;;) {
      const int k = ReadKey();
      if (k == ' ') break;
    }
    d_.waitingForSpace = 0;
  }

  // --- program flow ------------------------------------------------------------
  void ShowTitle() {
    HideCursor();
    Show("ImgNotice", 1, 1);
    ReadSpace();
    Show("ImgTitle", 1, 1);
    ReadSpace();
  }

  // Paints the fixed text and the focus marker; the values come from DrawPanel and the prompts
  // from EditForm, so callers that repaint run those too.
  void DrawMainScreen() {
    b_.color(0, 11);
    b_.cls();
    b_.color(15);
    At(2, 25, " VX318 FILTER DESIGN GUIDE");
    At(3, 34, " Rev 1.1");
    b_.color(11, 0);
    At(4, 5, " Desired Response :");
    At(7, 5, "  Filter Type     :");
    At(8, 54, " Filter Response     :");
    b_.color(15, 11);
    At(23, 1, "<F1> Exit");
    At(23, 15, "<F2> Plot");
    At(23, 28, "<F3> Component Values");
    At(23, 52, "<F4> Printout");
    At(23, 68, "<F5> Help");
    WriteMarker();
    // Until the guide has been seen, the screen also carries the opening prompt and the help on
    // responses.
    if (d_.helpShown == 0) {
      b_.color(15, 11);
      At(FocusRow(), 25, "<= <Enter> For more options");
      Show("ImgTutorialFrame", 15, 1);
      Show("ImgHelpResponses", 16, 1);
    } else {
      Show("ImgTutorialFrame", 15, 1);
    }
    b_.color(0, 11);
  }

  void WriteMarker() {
    b_.color(kHighlight, 11);
    At(FocusRow(), FocusCol(), std::string(1, kFocusMarker));
    b_.color(0, 11);
  }

  // Works at the present focus position, so it has to run before the focus moves. It also covers
  // the area where prompts are shown.
  void EraseMarker() {
    b_.color(0, 11);
    At(FocusRow(), FocusCol(), " ");
    Show("ImgBlankBox", 4, 24);
  }

  // Opened by F5 and once by the main loop at the start. Trapping is off while it waits, so an
  // arrow or function key does not act behind the page.
  void ShowHelpGuide() {
    trapping_ = false;
    Show("ImgTutorialFrame2", 15, 1);
    Show("ImgHelpGuide", 1, 24);
    ReadSpace();
    b_.color(0, 11);
    b_.cls();
    DrawMainScreen();
    EditForm();
    DrawPanel();
    // Set after the redraw, so that the first DrawMainScreen still paints the opening help.
    d_.helpShown = 1;
    trapping_ = true;
  }

  // Does not return, so whoever served the event must not count on any cleanup after it.
  [[noreturn]] void ExitProgram() {
    trapping_ = false;
    HideCursor();
    Show("ImgExit", 1, 1);
    ReadSpace();
    b_.color(15, 0);
    b_.cls();
    m_.exit(0);
  }

  // One pass of the outer loop is one recalculation, and Enter is what ends the inner loop. The
  // first pass calculates before it opens the guide, so the panel drawn after the guide already
  // has results.
  void MainLoop() {
    for (;;) {
      svf::Recalculate(d_, *this);
      if (d_.helpShown == 0) ShowHelpGuide();
      for (;;) {
        if (FocusRow() <= 10 && FocusCol() == 5) b_.locate(FocusRow(), FocusCol());
        const int key = ReadKey();
        if (key < 0) continue;
        HideCursor();
        if (key == 13) {
          // Kind 5 tells ApplyEntry not to recalculate, since leaving the inner loop leads to
          // Recalculate anyway.
          d_.entryKind = 5;
          // Enter with nothing typed changes the choice under the focus; with text it applies that
          // text as the value.
          if (entryText_.empty()) ToggleField();
          else ApplyEntry();
          break;
        }
        EditValue(key);
        if (entryRow_ != 0) ShowEntryCursor();
      }
    }
  }

  // --- navigation ------------------------------------------------------------
  void Arrow(int kind, int row, int col) {
    // The order matters: the typed value belongs to the old focus, so it is applied first, and the
    // marker is erased before the position changes. EditForm then opens the new field and discards
    // the old text. The kinds are 1 up, 2 down, 3 right and 4 left.
    d_.entryKind = float(kind);
    ApplyEntry();
    EraseMarker();
    d_.focusRow = float(row);
    d_.focusCol = float(col);
    EditForm();
    WriteMarker();
    if (entryRow_ != 0) ShowEntryCursor();
  }
  // True when row 7 holds two fields, the lower and the upper band edge; edgeFh_ then tells which
  // of them is open.
  bool Edges() const { return FocusRow() == 7 && FocusCol() == 54 && d_.bwByEdges == 1; }

  void CursorUp() {
    if (d_.waitingForSpace == 1) return;
    HideCursor();
    const int r = FocusRow();
    int nr = r, nc = FocusCol();
    if (FocusCol() == 5) {
      // Indexed by the row being left: row 11 leads to 10 and row 8 to 5, skipping the rows
      // without a choice. Row 12 is handled apart, because the ripple row above it is a stop only
      // for Chebyschev.
      static constexpr int up[15] = {0, 0, 0, 0, 0, 0, 0, 0, 5, 8, 9, 10, 0, 12, 12};
      if (r == 5) nr = 14, nc = 54;
      else if (r == 12) nr = d_.filterType == "Chebyschev" ? 11 : 10;
      else nr = up[r];
    } else {
      if (r == 5) {
        nc = 5;
        // Leaving the top of the right column wraps to the lowest usable row of the left one,
        // which depends on the filter type.
        nr = d_.filterType == "InvChebyschev" ? 13 : d_.filterType == "Tuned" ? 14 : 12;
      } else if (r == 6) nr = 5;
      else if (r == 7) nr = 6;
      else if (r == 9) nr = Band() ? 7 : 6;
      else if (r == 13) nr = 9;
      else if (r == 14) nr = 13;
    }
    // Changed before Arrow, whose EditForm uses it to place the new field. The pending text is
    // still applied to the right edge, since ApplyEntry goes by the column where it was typed.
    edgeFh_ = false;
    Arrow(1, nr, nc);
  }

  // Walks down the left column, on to the right one and back to its start. The ripple, Amin and
  // tuned rows are visited only with the filter type they belong to, and row 7 only for a band
  // response.
  void CursorDown() {
    if (d_.waitingForSpace == 1) return;
    HideCursor();
    const int r = FocusRow();
    int nr = r, nc = FocusCol();
    bool fh = false;
    if (FocusCol() == 5) {
      if (r == 5) nr = 8;
      else if (r == 8) nr = 9;
      else if (r == 9) nr = 10;
      else if (r == 10) nr = d_.filterType == "Chebyschev" ? 11 : 12;
      else if (r == 11) nr = 12;
      else if (r == 12) {
        if (d_.filterType == "InvChebyschev") nr = 13;
        else if (d_.filterType == "Tuned") nr = 14;
        else nr = 5, nc = 54;
      } else if (r == 13) {
        if (d_.filterType == "Tuned") nr = 14;
        else nr = 5, nc = 54;
      } else if (r == 14) nr = 5, nc = 54;
    } else {
      if (r == 5) nr = 6;
      else if (r == 6) nr = Band() ? 7 : 9;
      else if (r == 7) {
        // With band edges, the first Down moves from fl to fh on the same row and the second goes
        // on to row 9.
        if (Edges() && !edgeFh_) fh = true;
        else nr = 9;
      } else if (r == 9) nr = 13;
      else if (r == 13) nr = 14;
      else if (r == 14) nr = 5, nc = 5;
    }
    edgeFh_ = fh;
    Arrow(2, nr, nc);
  }

  void CursorRight() {
    if (d_.waitingForSpace == 1) return;
    HideCursor();
    const int r = FocusRow();
    if (FocusCol() == 54) {
      // The right column has nothing further to its right except fh on row 7. In bandwidth mode
      // the focus stays put, but Arrow still applies what was typed.
      if (r != 7) return;
      if (Edges()) edgeFh_ = true;
      Arrow(3, 7, 54);
      return;
    }
    // Crosses to a row near the present one: row 5 to the order, rows 8 to 11 to the response
    // frequency, and the lower rows to the topology.
    const int nr = r == 5 ? 5 : r <= 11 ? 9 : 14;
    edgeFh_ = false;
    Arrow(3, nr, 54);
  }

  void CursorLeft() {
    if (d_.waitingForSpace == 1) return;
    HideCursor();
    const int r = FocusRow();
    if (FocusCol() == 5) return;
    // In band-edge mode Left returns to the fl field and keeps the focus on row 7.
    if (r == 7 && Edges()) {
      edgeFh_ = false;
      Arrow(4, 7, 54);
      return;
    }
    // Rows 5 and 6 lead to the response at the top, row 7 to the first filter type, and rows 13
    // and 14 to the lowest usable row of the left column.
    int nr = 5;
    if (r == 7) nr = 8;
    else if (r == 9) nr = 9;
    else if (r >= 13) nr = d_.filterType == "InvChebyschev" ? 13 : d_.filterType == "Tuned" ? 14 : 12;
    edgeFh_ = false;
    Arrow(4, nr, 5);
  }

  // --- Enter without an entry ----------------------------------------------------
  void ToggleField() {
    d_.entryKind = 5;
    const int r = FocusRow(), c = FocusCol();
    if (c == 5) {
      if (r == 5) {
        // The responses go round as Lowpass, Highpass, Bandpass, Notch. An InvChebyschev filter
        // exists here for the first two only, so it turns back to Lowpass with a message.
        if (d_.responseType == "Lowpass") d_.responseType = "Highpass";
        else if (d_.responseType == "Highpass") {
          if (d_.filterType == "InvChebyschev") {
            d_.responseType = "Lowpass";
            ShowMessage("ImgMsgInvChebOnlyLpHp");
          } else {
            d_.responseType = "Bandpass";
            // A bandpass is built from a prototype of half the order, so an odd order goes up by
            // one: 5 becomes 6 with a prototype of 3.
            if (std::fmod(d_.order, 2.0f) != 0) d_.order += 1;
            d_.protoOrder = d_.order / 2;
          }
        } else if (d_.responseType == "Bandpass") d_.responseType = "Notch";
        else d_.responseType = "Lowpass";
      } else if (r == 8) d_.filterType = "Butterworth";
      else if (r == 9) d_.filterType = "Bessel";
      else if (r == 10) d_.filterType = "Chebyschev";
      else if (r == 14) d_.filterType = "Tuned";
      else if (r == 12) {
        if (d_.responseType == "Lowpass" || d_.responseType == "Highpass") d_.filterType = "InvChebyschev";
        else {
          ShowMessage("ImgMsgInvChebOnlyLpHp");
          EditForm();
        }
      }
    } else if (r == 13) {
      EraseMarker();
      d_.resistorMode = d_.resistorMode == 0 ? 1 : 0;
    } else if (r == 14) {
      EraseMarker();
      // Goes round Auto, Inverting, Noninverting. The two fixed choices set the topology name as
      // well; returning to Auto changes the mode alone.
      if (d_.topologyMode == "Auto") d_.topologyMode = d_.topologyName = "Inverting";
      else if (d_.topologyMode == "Inverting") d_.topologyMode = d_.topologyName = "Noninverting";
      else d_.topologyMode = "Auto";
    } else if (r == 7) {
      EraseMarker();
      d_.bwByEdges = d_.bwByEdges == 0 ? 1 : 0;
    }
  }

  // --- typing ----------------------------------------------------------------------
  bool KeyFilter(int key) const {
    // These rows hold choices that Enter changes, so typing there is ignored.
    const int r = FocusRow(), c = FocusCol();
    if (c == 5 && (r <= 10 || r == 12 || r == 14)) return false;
    if (c == 54 && (r == 13 || r == 14)) return false;
    if (key >= '0' && key <= '9') return true;
    // The test against 256 comes before the cast: an extended key such as 256 + 4Bh would shrink
    // to the letter K and be taken as a suffix.
    return key == '.' || key == 8 || (key < 256 && std::string_view("TuUkKpPfFgGnNmM").find(char(key)) != std::string_view::npos);
  }

  void EditValue(int key) {
    b_.color(0);
    if (!KeyFilter(key) || entryRow_ == 0) return;
    // The first accepted key wipes the old value from the field, so the new digits do not mix with
    // it.
    if (entryText_.empty()) At(entryRow_, entryCol_, Blanks(10));
    if (key == 8) {
      if (!entryText_.empty()) {
        entryText_.pop_back();
        // entryCol_ is the column of the next character, so it moves with each key and the column
        // minus the length of the text remains the start of the field. ApplyEntry depends on that
        // to tell fl from fh.
        --entryCol_;
        At(entryRow_, entryCol_, " ");
      }
    } else if (int(entryText_.size()) < kMaxEntry) {
      entryText_.push_back(char(key));
      At(entryRow_, entryCol_, std::string(1, char(key)));
      ++entryCol_;
    }
    b_.locate(entryRow_, entryCol_);
    // This entry in the order field opens the special page and is not applied as an order. The
    // design is run again afterwards, since the page can change the capacitor or the topology, and
    // the text is cleared.
    if (FocusRow() == 5 && FocusCol() == 54 && entryText_ == "947") {
      SpecialPage();
      svf::RunDesign(d_, *this);
      DrawMainScreen();
      DrawPanel();
      EditForm();
      entryText_.clear();
    }
  }

  // --- value application --------------------------------------------------------
  void FreqLimit(std::string_view image) {
    // The record is put back before the message appears, and EditForm then drops the rejected text
    // and opens the field again.
    svf::RestoreLastGood(d_);
    ShowMessage(image);
    EditForm();
  }
  // Finds the edges whose difference is the bandwidth and whose product is fc squared. With fc
  // 1000 and bandwidth 1500 the root is 2500, so fh = 750 + 1250 = 2000 and fl = -750 + 1250 =
  // 500.
  void BandFromCentre() {
    d_.fh = d_.bandwidth / 2 + std::sqrt(d_.bandwidth * d_.bandwidth + 4 * d_.fc * d_.fc) / 2;
    d_.fl = -d_.bandwidth / 2 + std::sqrt(d_.bandwidth * d_.bandwidth + 4 * d_.fc * d_.fc) / 2;
  }
  // The reverse step: edges of 500 and 2000 give fc 1000, bandwidth 1500 and a Q of about 0.667.
  // Both callers first make fl lower than fh, which keeps the division away from zero.
  void CentreFromEdges() {
    d_.fc = std::sqrt(d_.fl * d_.fh);
    d_.bandwidth = std::fabs(d_.fh - d_.fl);
    d_.bpQ = d_.fc / d_.bandwidth;
  }

  // Turns the typed text into the field under the focus, holding each to its range, and then
  // clears the text. It has to run while the focus and the entry column still belong to that text.
  void ApplyEntry() {
    if (!entryText_.empty()) {
      entryLen_ = int(entryText_.size());
      std::string text = entryText_;
      // ENGVAL works on the string it is given and val() reads the result from it, so a copy is
      // passed and the typed text stays as it was.
      svf::ENGVAL(text);
      const float v = float(std::fabs(pc::basic::val(text)));
      const int r = FocusRow(), c = FocusCol();
      if (c == 5 && r == 11) {
        d_.rippleDb = v;
        // Ripple may be 0.01 to 10 dB; outside that it becomes 2 dB and the user is told.
        if (v > 10 || v < 0.01f) {
          d_.rippleDb = 2;
          ShowMessage("ImgMsgRippleLimits");
        }
      } else if (c == 5 && r == 13) {
        d_.aminDb = v;
        if (v > 100 || v < 4) {
          d_.aminDb = 20;
          ShowMessage("ImgMsgAminLimits");
        }
      } else if (c == 54 && r == 5) {
        // Fractions are cut off, not rounded, so 4.7 counts as 4.
        const float n = std::trunc(v);
        if (Band()) {
          d_.order = n;
          // A band response takes even orders from 2 to 10. An order of 7 becomes 8 with a
          // prototype of 4, and anything out of range becomes 10.
          if (n < 2 || n > 10) {
            d_.order = 10;
            d_.protoOrder = 5;
            ShowMessage("ImgMsgOrderLimits");
            EditForm();
          } else if (std::fmod(n, 2.0f) != 0) {
            d_.order = n + 1;
            ShowMessage("ImgMsgEvenOrder");
            EditForm();
          }
          d_.protoOrder = d_.order / 2;
        } else {
          // For lowpass and highpass the order and the prototype order are the same number; out of
          // range, both become 2.
          d_.protoOrder = n;
          if (n < 2 || n > 10) {
            d_.protoOrder = 2;
            ShowMessage("ImgMsgOrderLimits");
            Show("ImgTutorialFrame", 15, 1);
          }
          d_.order = d_.protoOrder;
        }
      } else if (c == 54 && r == 6) {
        if (v > 100000 || v < 0.01f) {
          FreqLimit("ImgMsgFreqLimits");
        } else {
          d_.fc = v;
          // A new centre keeps the Q, so the bandwidth scales with it. A new bandwidth, in the
          // branch below, keeps the centre and changes the Q.
          d_.bandwidth = d_.fc / d_.bpQ;
          BandFromCentre();
        }
      } else if (c == 54 && r == 7 && d_.bwByEdges == 0) {
        if (v > 100000 || v <= 0.0001f) {
          FreqLimit("ImgMsgFreqLimits");
        } else {
          d_.bandwidth = v;
          BandFromCentre();
          d_.bpQ = d_.fc / d_.bandwidth;
        }
      } else if (c == 54 && r == 7 && entryCol_ - entryLen_ == 60) {
        // The start column tells the two edge fields apart: "500" typed at column 60 leaves
        // entryCol_ at 63 with length 3, which gives 60 for fl. The fh field starts at column 71,
        // as EditForm sets them.
        if (v < 0.01f || v > 99999) {
          FreqLimit("ImgMsgFreqLimits");
        } else {
          d_.fl = v;
          if (d_.fl >= d_.fh) {
            // A lower edge at or above fh pushes fh up: 60000 moves it to 80000. At 85000 the sum
            // would pass 100000, so the pair becomes 70000 and 100000.
            d_.fh = d_.fl < 50000 ? 2 * d_.fl : d_.fl + 20000;
            if (d_.fh > 100000) d_.fh = 100000, d_.fl = 70000;
          }
          // Entering fl also holds the band to one octave: with fl 500 an fh of 2000 comes down to
          // 1000.
          if (2 * d_.fl < d_.fh) d_.fh = 2 * d_.fl;
          CentreFromEdges();
        }
      } else if (c == 54 && r == 7 && entryCol_ - entryLen_ == 71) {
        if (v < 0.02f || v > 100000) {
          FreqLimit("ImgMsgFreqLimits");
        } else {
          d_.fh = v;
          // An upper edge that is not above fl pulls fl down to half of the new fh.
          if (d_.fh <= d_.fl) {
            ShowMessage("ImgMsgEdgeOrder");
            d_.fl = d_.fh / 2;
          }
          CentreFromEdges();
        }
      } else if (c == 54 && r == 9) {
        if (v > 1000000) FreqLimit("ImgMsgPlotFreqLimits");
        else d_.respFreq = v;
      }
      entryText_.clear();
    }
    // After an arrow key the design is calculated here, even if nothing was typed; after Enter the
    // main loop does it.
    if (d_.entryKind != 5) svf::Recalculate(d_, *this);
  }


  // --- the component table (F3) -------------------------------------------------------
  void ShowComponents() {
    // The table prints section gains, passband gain and maximum input, so the gain analysis has to
    // be run before it.
    svf::GainAnalysis(d_);
    Printout();
    DrawMainScreen();
    EditForm();
    DrawPanel();
  }

  // The design's requirements on rows 3 to 5 of both pages.
  void SpecLines() {
    // Slot 0 holds exact resistor values; any other slot is labelled as the nearest 1%.
    const int m = d_.Slot();
    b_.color(14, 11);
    At(3, 1, "Response: " + d_.responseType);
    At(3, 28, "Input Config: " + d_.topologyName);
    At(4, 1, "Type    : " + d_.filterType);
    std::string label;
    if (d_.responseType == "Bandpass") label = "fcenter    :";
    else if (d_.responseType == "Notch") label = "fnotch     :";
    else if (d_.filterType == "Butterworth" || d_.filterType == "Bessel") label = "f-3db      :";
    else if (d_.filterType == "InvChebyschev") label = "fstopbnd   :";
    else label = "fcutoff    :";
    At(3, 57, label + svf::EngText(d_.fc, 4, "") + "Hz");
    if (Band()) {
      At(4, 57, "Bandwidth  :" + svf::EngText(d_.bandwidth, 4, "") + "Hz");
      At(5, 1, "Order n :" + Plain(d_.order));
    } else {
      At(4, 57, "Order n    :" + Plain(d_.order));
    }
    At(5, 57, std::string("Resistors  :") + (m == 0 ? " exact" : " nearest 1%"));
    if (d_.filterType == "Chebyschev") At(5, 1, "Ripple  :" + Plain(d_.rippleDb) + " dB ");
    if (d_.filterType == "InvChebyschev") At(5, 1, "Av min  :" + Plain(-d_.aminDb) + " dB");
  }

  void WaitSpaceToExit() {
    b_.color(11, 0);
    At(23, 30, "<Space> to exit");
    HideCursor();
    ReadSpace();
  }

  std::string OutputLabel() const {
    if (d_.filterType == "InvChebyschev" || d_.responseType == "Notch") return "Aux";
    return d_.responseType == "Lowpass" ? "Lp" : d_.responseType == "Highpass" ? "Hp" : "Bp";
  }

  // Shows two pages, the table and the block diagram, each left with Space. Trapping is off
  // throughout, so a function key cannot open another page on top of these.
  void Printout() {
    trapping_ = false;
    const int m = d_.Slot();
    const int pairs = svf::Index(d_.pairCount, 0, svf::kMaxSections);
    const std::string ohm(1, char(0xEA));
    // A zero means that the part is not fitted, so it prints dashes with no ohm sign.
    auto res = [&](float v) { return v == 0 ? std::string(" ----") : svf::EngText(v, 4, "") + ohm; };
    bool rfNote = false;
    b_.color(0, 11);
    b_.cls();
    b_.color(11, 0);
    At(2, 22, "***VX318 Filter Component Values***");
    SpecLines();
    Show("ImgSeparator", 6, 1);
    b_.color(0, 11);
    At(7, 1, Blanks(80));
    At(8, 1, Blanks(80));
    for (auto [c, t] : {std::pair{9, "Subckt"}, {20, " fo"}, {28, " Q"}, {37, "fz"}, {46, "RF1,2"}, {54, " RQ"},
                        {64, "RG"}, {71, " R2A"}})
      At(7, c, t);
    for (auto [c, t] : {std::pair{8, " C ext"}, {19, "  Rp"}, {28, " Cp"}, {36, " Rz1"}, {45, " Rz2"}, {54, " Rz3 "},
                        {61, "Ckt-gain"}})
      At(8, c, t);
    if (d_.qCompUsed == 1) At(8, 72, "Qcomp");
    for (int k = 1; k <= pairs; ++k) {
      // Each section takes two rows and a blank one. The first begins on row 9 and the fifth on
      // row 21, which just leaves room for the footer on row 23.
      const int r = 3 * k + 6;
      b_.color(0, 11);
      At(r, 1, " Sub");
      At(r + 1, 1, " Ckt" + Plain(float(k)));
      b_.color(15, 11);
      At(r, 10, d_.subcktKind[std::size_t(k)]);
      At(r, 17, svf::EngText(d_.sectionF0[m][k], 4, "") + "Hz");
      At(r, 26, svf::EngText(d_.designQ[0][k], 4, "") + (d_.sectionQ[2][k] == 1 ? "*" : ""));
      At(r, 34, d_.sectionFz[m][k] == 0 ? "  ----" : svf::EngText(d_.sectionFz[m][k], 4, "") + "Hz");
      if (d_.rF12[m][k] == 0) {
        At(r, 44, " ----");
      } else {
        // Marks a low resistance in the table and remembers it, so that the warning can be printed
        // under the diagram on the second page.
        const bool low = d_.rF12[m][k] < 2000;
        rfNote = rfNote || low;
        At(r, 44, res(d_.rF12[m][k]) + (low ? "**" : ""));
      }
      At(r, 53, res(d_.rQ[m][k]));
      // For other topologies the value 50000 also means no external part. It is looked up in slot
      // 0, since rounding to 1% can change it.
      const bool noRG = d_.topologyName == "Inverting" ? d_.rG[m][k] == 0 : (d_.rG[0][k] == 50000 || d_.rG[0][k] == 0);
      At(r, 62, noRG ? " ----" : res(d_.rG[m][k]));
      At(r, 71, d_.r2A[0][k] == 50000 || d_.r2A[0][k] == 0 ? " ----" : res(d_.r2A[m][k]));
      At(r + 1, 8, d_.cExt[k] == 0 ? " ----" : svf::EngText(d_.cExt[k], 3, ""));
      At(r + 1, 17, res(d_.rP[m][k]));
      At(r + 1, 26, d_.cP[k] == 0 ? "  ----" : svf::EngText(d_.cP[k], 4, ""));
      At(r + 1, 35, res(d_.rZ1[m][k]));
      At(r + 1, 44, res(d_.rZ2[m][k]));
      At(r + 1, 53, res(d_.rZ3[m][k]));
      At(r + 1, 62, svf::EngText(d_.sectionGain[m][k], 4, ""));
      if (d_.sectionQ[2][k] == 1) At(r + 1, 71, svf::EngText(d_.sectionQ[m][k], 4, ""));
    }
    // One to four sections put the footer at 3 * pairs + 10, so three give row 19. Five put it on
    // row 23, where the exit prompt fits between its two texts.
    const int footer = 3 * pairs - 3 + (pairs == 5 ? 11 : 13);
    b_.color(14, 11);
    if (d_.qCompUsed == 1) At(footer, 3, "* Q compensation used");
    At(footer, 49, "Gain, Max Vin:" + svf::EngText(d_.passGain, 3, "") + "V/V ," +
                       svf::EngText(d_.peakGain > 0 ? 10 / d_.peakGain : 0, 3, "") + "V");
    WaitSpaceToExit();

    // The block diagram.
    b_.color(0, 11);
    b_.cls();
    b_.color(11, 0);
    At(2, 26, "VX318 Filter Block Diagram");
    SpecLines();
    Show("ImgSeparator", 6, 1);
    Show("ImgVin", 10, 2);
    int c = 7;
    for (int k = 1; k <= pairs; ++k) {
      // Boxes stand 13 columns apart at 7, 20, 33 and so on. c outlives the loop because the
      // output symbol is placed one step after the last box.
      c = 7 + 13 * (k - 1);
      b_.color(0, 11);
      At(8, c, "   Subckt" + Plain(float(k)));
      Show("ImgSectionBox", 10, c);
      b_.color(0, 15);
      // The first section of an ODD design is the real pole and gets no output label.
      if (!(k == 1 && d_.parity == "ODD")) At(10, c + 9, OutputLabel());
      At(11, c + 9, "out");
      At(11, c + 1, "in");
      At(12, c + 5, d_.subcktKind[std::size_t(k)]);
    }
    Show("ImgVout", 10, c + 13);
    Show("ImgBuildNote", 16, 4);
    if (rfNote) {
      b_.color(15, 11);
      At(20, 1, "** RF1,2 load Highpass and Bandpass outputs. Max load current (including");
      At(21, 1, "   C dv/dt current thru integrator amplifiers) should not exceed 10 ma.");
    }
    WaitSpaceToExit();
    b_.color(0, 11);
    b_.cls();
    trapping_ = true;
  }


  // --- the printout (F4) ------------------------------------------------------------------
  void PrintComponents() {
    trapping_ = false;
    b_.color(11, 0);
    At(23, 1, Blanks(80));
    At(23, 23, "(gathering data for printout)");
    HideCursor();
    // Has to come before HardcopyText, which only reads the design and prints the gains found
    // here.
    svf::GainAnalysis(d_);
    b_.color(0, 11);
    b_.cls();
    // Line by line, as PRINT sent them; a printer that fails stops the listing there.
    const std::string text = HardcopyText(d_);
    bool failed = false;
    for (std::size_t p = 0; p < text.size() && !failed;) {
      // Takes one line with its CR LF. The search relies on the text ending with CR LF, which
      // PrintLines ensures by adding it to every line.
      const std::size_t e = std::min(text.find("\r\n", p) + 2, text.size());
      failed = !m_.printer().write(std::string_view(text).substr(p, e - p));
      p = e;
    }
    // Closed after a failure too, before the message is shown.
    m_.printer().close();
    if (failed) {
      Show("ImgMsgPrinter", 1, 1);
      ReadSpace();
    }
    b_.color(0, 11);
    b_.cls();
    DrawMainScreen();
    EditForm();
    DrawPanel();
    trapping_ = true;
  }


  // --- the response plot (F2) -----------------------------------------------------------
  void PlotResponse() {
    b_.color(0, 11);
    HideCursor();
    // The panel shows point 1 as the response at the single chosen frequency, and the sweep
    // overwrites it. Both values are kept here and put back after the plot.
    const float gain1 = d_.gainArr[1], phase1 = d_.phaseArr[1];
    d_.respMode = "frequencysweep";
    svf::EvalResponse(d_, *this);
    // The plots read arrows and F1 to F3 with meanings of their own, so those keys have to reach
    // them untrapped.
    trapping_ = false;
    // The EGA graph is tried first and the CGA one only if that mode is refused; the message
    // appears when neither can be set.
    if (!EgaPlot(m_, d_, plot_) && !CgaPlot(m_, d_)) {
      Show("ImgMsgNoGraphics", 1, 1);
      ReadSpace();
    }
    d_.gainArr[1] = gain1;
    d_.phaseArr[1] = phase1;
    b_.color(0, 11);
    b_.cls();
    DrawMainScreen();
    EditForm();
    DrawPanel();
    trapping_ = true;
  }

  // --- the special page ------------------------------------------------------------
  std::string LineInput() { return m_.read_line(kMaxEntry); }

  // Shows the menu again until a listed number or an empty line is entered. Each page returns
  // straight to EditValue, which then reruns the design.
  void SpecialPage() {
    for (;;) {
      b_.color(0, 11);
      b_.cls();
      At(22, 33, "<Enter> to exit");
      At(2, 27, "FilterVX Special Entry Page");
      b_.locate(4, 1);
      for (const char* l : {"1) Topology ", "2) C integrator", "3) Store Response data", "", "Enter 1,2 or 3"})
        b_.print(l);
      m_.screen().set_cursor_shape(10, 12);
      const std::string line = LineInput();
      if (line.empty()) return;
      const double choice = pc::basic::val(line);
      if (choice == 2) return CIntPage();
      if (choice == 1) return TopologyPage();
      if (choice == 3) return StoreResponse();
    }
  }

  void CIntPage() {
    b_.cls();
    At(2, 30, "Integrator Cap selection");
    b_.locate(4, 1);
    b_.print("C integrator value (<Enter> for default 1000p):", false);
    std::string text = LineInput();
    // Enter alone gives the default, which goes through the same conversion as a typed value.
    if (text.empty()) text = "1000p";
    svf::ENGVAL(text);
    d_.cIntEntered = float(pc::basic::val(text));
    if (d_.cIntEntered > 0) {
      d_.cInt = d_.cIntEntered;
      // The default of 1e-9 F is not displayed; any other value makes DrawPanel show it on row 1.
      d_.cIntShown = d_.cInt == 1e-9f ? 0 : 1;
      return;
    }
    // An entry that does not come out above zero ends the program after a pause.
    b_.cls();
    At(10, 5, "Real cute buddy! I don't have to take this . I'm out of here!!");
    HideCursor();
    m_.delay(5000);
    m_.exit(0);
  }

  void TopologyPage() {
    b_.cls();
    At(2, 33, "Topology selection");
    b_.locate(4, 1);
    b_.print("Topology (A ,B or <Enter> for auto select):", false);
    d_.topologyOverride = LineInput();
  }

  void StoreResponse() {
    b_.cls();
    At(3, 22, std::string("Data being stored in file : ") + kDataFileName);
    m_.delay(3000);
    HideCursor();
    d_.respMode = "frequencysweep";
    // The file is written from the response arrays, so a fresh sweep has to fill them first.
    svf::EvalResponse(d_, *this);
    std::string reason;
    if (m_.dos().write_file(kDataFileName, DataFileText(d_), &reason) != pc::DosError::None) {
      // The old file stays whole (the write goes through a temporary file); say why.
      b_.color(15, 4);
      At(12, 10, Blanks(60));
      // The text before the reason ends at column 39, so 30 more characters reach column 69, the
      // end of the blanked strip.
      At(12, 12, std::string("Cannot write ") + kDataFileName + " - " + reason.substr(0, 30));
      At(13, 10, Blanks(60));
      At(13, 30, "<Space> to continue");
      b_.color(0, 11);
      ReadSpace();
    }
  }

  pc::Machine& m_;
  pc::gfx::BasicScreen& b_;
  ScreenPainter painter_;
  svf::DesignRecord d_;
  // While false, no key is queued and all of them go to the buffer.
  bool trapping_ = false;
  // Events claimed by the trap and waiting for the next ReadKey, served in the order they were
  // pressed.
  std::deque<Event> pending_;
  // Row 0 means that no entry field is open, which makes EditValue ignore typing and keeps the
  // cursor hidden. entryLen_ is the length of the text last applied.
  int entryRow_ = 0, entryCol_ = 0, entryLen_ = 0;
  std::string entryText_;
  bool edgeFh_ = false;  // band-edge entry: the entry is on fh
  // Lives as long as the program object, so a stored sweep can be recalled on a later F2.
  PlotMemory plot_;
};

// Shows the help, prompt and entry position for the present focus. It throws away any typed text
// at the end, so a value that matters has to be applied beforehand.
void Designer::EditForm() {
  const int r = FocusRow(), c = FocusCol();
  entryRow_ = 0;
  auto prompt = [&](int row, int col, const std::string& text) {
    b_.color(15, 11);
    At(row, col, text);
    b_.color(0, 11);
  };
  auto entry = [&](int row, int col) { entryRow_ = row, entryCol_ = col; };
  if (c == 5) {
    struct TypeRow { int row; const char* help; const char* type; };
    static constexpr TypeRow types[] = {{8, "ImgHelpButterworth", "Butterworth"}, {9, "ImgHelpBessel", "Bessel"},
                                        {10, "ImgHelpChebyshev", "Chebyschev"}, {12, "ImgHelpInvChebyshev", "InvChebyschev"}};
    if (r == 5) {
      Show("ImgHelpResponses", 16, 1);
      prompt(5, 25, "<= <Enter> For more options");
    }
    for (const auto& t : types)
      if (r == t.row) {
        Show(t.help, 16, 1);
        // The filter type already in use gets no prompt, since selecting it again would change
        // nothing.
        if (d_.filterType != t.type) prompt(r, 25, kArrowLeft + "<Enter> To select");
      }
    if (r == 11) {
      Show("ImgHelpChebyshev", 16, 1);
      entry(11, 16);
    } else if (r == 13) {
      Show("ImgHelpInvChebyshev", 16, 1);
      prompt(13, 25, kArrowLeft + "dB");
      entry(13, 16);
    } else if (r == 14) {
      Show("ImgHelpTuned", 16, 1);
    }
  } else {
    Show("ImgTutorialFrame", 15, 1);
    if (r == 5) {
      Show("ImgHelpOrder", 16, 1);
      prompt(5, 34, "# of poles" + kArrowRight);
      entry(5, 66);
    } else if (r == 6) {
      const char* help = d_.responseType == "Bandpass"           ? "ImgHelpFcenter"
                         : d_.responseType == "Notch"            ? "ImgHelpFnotch"
                         : d_.filterType == "Chebyschev"         ? "ImgHelpFcutoff"
                         : d_.filterType == "InvChebyschev"      ? "ImgHelpFstopbnd"
                                                                 : "ImgHelpF3db";
      Show(help, 16, 1);
      prompt(6, 30, " Enter a value  ======>");
      entry(6, 66);
    } else if (r == 7) {
      Show(d_.responseType == "Notch" ? "ImgHelpNotchBw" : "ImgHelpBandpassBw", 16, 1);
      prompt(7, 25, " <Enter> for more options =>");
      // One field for a bandwidth, or one of two for the band edges; ApplyEntry recognises the
      // edges by these same start columns.
      if (d_.bwByEdges == 0) entry(7, 67);
      else entry(7, edgeFh_ ? 71 : 60);
    } else if (r == 9) {
      Show("ImgHelpSingleFreq", 16, 1);
      prompt(9, 30, " Enter a value  ======>");
      entry(9, 63);
    } else if (r == 13) {
      Show("ImgHelpResistors", 16, 1);
      prompt(13, 25, "  <Enter> to toggle" + kArrowRight);
    } else if (r == 14) {
      Show("ImgHelpTopology", 16, 1);
      prompt(14, 25, "  <Enter> to toggle" + kArrowRight);
    }
  }
  entryText_.clear();
  entryLen_ = 0;
}

// Rewrites every value on the main screen from the record, blanking most fields first so that a
// shorter text leaves no remains of a longer one.
void Designer::DrawPanel() {
  const std::string marker(1, kItemMarker);
  auto label = [&](int row, int col, const std::string& text) {
    b_.color(0, 11);
    At(row, col, text);
  };
  // Prints at the cursor, so it has to follow directly on the label it belongs to.
  auto value = [&](const std::string& text) {
    b_.color(kHighlight, 11);
    b_.print(text, false);
    b_.color(0, 11);
  };
  const bool leftFocus = FocusCol() == 5;
  // 1. the header
  b_.color(11, 0);
  At(4, 54, Blanks(22));
  const char* tail = d_.responseType == "Lowpass" ? " Parameters  :" : d_.responseType == "Notch" ? " Parameters    :" : " Parameters :";
  At(4, 54, " " + d_.responseType + tail);
  // 2. the response
  label(5, 6, Blanks(17));
  b_.color(kHighlight, 11);
  At(5, 6, marker + d_.responseType);
  // 3. capacitance and override
  b_.color(11, 0);
  if (d_.cIntShown == 1) At(1, 60, "C integ=" + svf::EngText(d_.cIntEntered, 4, ""));
  else { b_.color(0, 11); At(1, 60, Blanks(21)); }
  b_.color(11, 0);
  if (d_.topologyOverride == "a" || d_.topologyOverride == "b") At(1, 30, "Topology:" + d_.topologyOverride);
  else { b_.color(0, 11); At(1, 30, Blanks(20)); }
  // 4. the type rows
  struct TypeRow { int row; const char* type; const char* name; };
  // The second column is the spelling held in the record and used for comparison; the third is
  // what the user sees.
  static constexpr TypeRow types[] = {{8, "Butterworth", "Butterworth"}, {9, "Bessel", "Bessel"},
                                      {10, "Chebyschev", "Chebyshev"}, {12, "InvChebyschev", "Inv Chebyshev"}};
  for (const auto& t : types) {
    if (d_.filterType == t.type) {
      // With the focus on the right, row 9 carries the prompt for the response frequency, which
      // this blanking would wipe out.
      const bool blank = (t.row != 8 && t.row != 9) || leftFocus;
      if (blank) label(t.row, 23, Blanks(29));
      b_.color(kHighlight, 11);
      At(t.row, 6, marker + t.name + " *");
    } else {
      label(t.row, 6, marker + t.name + "  ");
    }
  }
  if (d_.filterType == "Tuned") {
    b_.color(kHighlight, 11);
    At(14, 6, marker + "Tuned Ckt *");
  } else {
    label(14, 5, Blanks(18));
  }
  // 5. ripple and Amin
  label(11, 6, Blanks(29));
  if (d_.filterType == "Chebyschev") {
    At(11, 6, " -ripple=");
    value(Plain(d_.rippleDb) + " dB");
  } else {
    At(11, 6, "  ripple                      ");
  }
  if (d_.filterType == "InvChebyschev") {
    label(13, 7, "-Amin");
    At(13, 12, "= ");
    value("-" + svf::EngText(d_.aminDb, 3, "") + " dB");
  } else {
    label(13, 5, Blanks(18));
    At(13, 7, " Amin ");
  }
  // 6. order
  label(5, 55, marker + "Order:");
  At(5, 62, " n=");
  value(Plain(d_.order));
  // 7. design frequency
  const char* fcLabel = d_.responseType == "Bandpass" ? "fcenter =" : d_.responseType == "Notch" ? "fnotch  ="
                        : d_.filterType == "Chebyschev" ? "fcutoff =" : d_.filterType == "InvChebyschev" ? "fstopbnd="
                        : "f-3dB   =";
  label(6, 55, Blanks(25));
  At(6, 55, marker + fcLabel);
  value(svf::EngText(d_.fc, 4, "") + " Hz");
  // 8. the band or the -3 dB frequency
  label(7, 55, Blanks(25));
  if (!Band()) {
    // Chebyschev and InvChebyschev are specified at another frequency, so their -3 dB point is
    // shown separately. For the other types fc is already labelled as that point, and a zero
    // leaves the row blank.
    const float f3 = d_.filterType == "InvChebyschev" ? d_.invChebF3db : d_.filterType == "Chebyschev" ? d_.chebF3db : 0;
    if (f3 != 0) {
      At(7, 55, " f-3db   =");
      value(svf::EngText(f3, 4, "") + " Hz");
    }
  } else if (d_.bwByEdges == 0) {
    At(7, 55, marker + "Bandwidth=");
    value(svf::EngText(d_.bandwidth, 4, "") + " Hz");
  } else {
    At(7, 55, marker + "fl:");
    value(svf::EngText(d_.fl, 4, ""));
    label(7, 67, "fh:");
    value(svf::EngText(d_.fh, 4, ""));
    label(7, 78, "Hz");
  }
  // 9. the response frequency
  label(9, 55, Blanks(25));
  At(9, 55, marker + "Freq =");
  value(Eng(d_.respFreq, 4) + " Hz");
  // 10. gain and phase
  label(10, 55, Blanks(25));
  label(11, 55, Blanks(25));
  At(10, 55, " Gain =");
  // A gain under -250 dB stands for no result, and the phase below follows the same test.
  if (d_.gainArr[1] < -250) value(" No Data");
  else value(Eng(d_.gainArr[1], 3) + " dB");
  label(11, 55, " Phase=");
  if (d_.gainArr[1] < -250) value(" No Data");
  else value(Eng(d_.phaseArr[1], 3) + " " + kDegree);
  // 11. chips
  label(12, 56, "Tot VXFs :");
  value(Plain(d_.chipCount));
  // 12. resistors and topology
  label(13, 55, Blanks(25));
  At(13, 55, marker + "Resistors: " + d_.resistorModeName[std::size_t(d_.Slot())]);
  label(14, 55, Blanks(25));
  At(14, 55, marker + "Topology : " + d_.topologyMode);
  b_.color(0, 11);
  // The drawing above moved the cursor, so an open field needs it put back.
  if (entryRow_ != 0) ShowEntryCursor();
}

}  // namespace

// The object lives on the stack, so on a normal return its destructor removes the key trap before
// the machine is used again.
int svfdesign(pc::Machine& m) {
  Designer designer(m);
  return designer.Run();
}

}  // namespace svfdesign
