/*
 * Shows the simulated processor as a panel of registers and drives it by step, run and run-to. The
 * core reports to this window as its display; the print methods draw into the panel_ image, and
 * the panel widget copies that image to the screen. During a run a zero-interval timer calls
 * slice, the print methods just record the latest values and set pending flags, and flush draws
 * them once per frame. The editor, ROM, trace and pin windows are owned here and share the core,
 * so they are built after it is set up and deleted before it goes.
 */
#include "mcusim/ui/pwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "mcusim/ui/ped_window.h"
#include "mcusim/ui/reg_dialogs.h"
#include "mcusim/ui/report.h"
#include "mcusim/ui/settings_file.h"

namespace chiprun {

using mcusim::PicCore;
using mcusim::PicReg;
using mcusim::Tcode;

namespace {

const QColor band_colour(0, 128, 160);
// On the panel red marks a changed register or an output pin, blue an unchanged register or an
// input pin.
const QColor red_colour(255, 0, 0);
const QColor blue_colour(0, 0, 255);
const QColor dark_red(128, 0, 0);
constexpr int slice_ms = 4;    // simulation between two visits of the event loop
constexpr int frame_ms = 16;   // drawing while running, at most this often

QFont panel_font() {
  QFont f("Liberation Sans");
  f.setPixelSize(12);
  return f;
}

}  // namespace

// The client area: the panel bitmap, drawn into as the core reports, and the buttons.
class PWindow::Panel : public QWidget {
 public:
  explicit Panel(PWindow* w) : QWidget(w), w_(w) {}

 protected:
  // Only copies the finished image, so whoever draws must draw into panel_ and then call update
  // for the touched area.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, w_->panel_);
  }

 private:
  PWindow* w_;
};

PWindow::PWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("CHIPRUN Ver 2.13");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  core_.set_display(this);
  core_.IN_A = core_.IN_B = core_.IN_C = 0;
  core_.Rate = 256;
  core_.Stat = mcusim::STAT_STOP;
  panel_widget_ = new Panel(this);
  panel_widget_->setFont(panel_font());
  setCentralWidget(panel_widget_);
  QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().size() : QSize(640, 480);
  // A small or missing screen counts as at least 640 by 420, so the window is no lower than 390,
  // more than the 380 rows of the image. A work area of 1920 by 1040 gives a window of 1920 by
  // 1010.
  screen = screen.expandedTo(QSize(640, 420));
  panel_ = QImage(screen.width(), 380, QImage::Format_RGB32);
  make_menus();
  make_buttons();
  setFixedSize(screen.width(), screen.height() - 30);
  move(0, 0);

  // The editor comes first because the ROM window takes references to its symbol table and symbol
  // count. The callback reads Rw when it is called, so it can be set before that window exists.
  Pw = new PEdWindow(core_, MODFLAG, this);
  Pw->rom_refresh = [this] { Rw->refresh(); };
  Pw->hide_requested = [this] { activateWindow(); };
  Rw = new RScrollWindow(core_, Pw->Tab(), Pw->nSym(), this);
  Rw->setGeometry(5, 265, 300, 215);
  Rw->on_hidden = [this] { activateWindow(); };
  Ow = new OScrollWindow(core_, rings_, this);
  Ow->setGeometry(0, 270, 300, 210);
  Ow->on_hidden = [this] { activateWindow(); };
  IOw = new IOWindow(core_, this);
  IOw->move(440, 240);
  IOw->on_hidden = [this] { activateWindow(); };
  IOw->pins_changed = [this](int port) { pins_changed(port); };

  // the pop-ups never keep the program alive on their own
  for (QWidget* p : std::initializer_list<QWidget*>{Pw, Rw, Ow, IOw}) p->setAttribute(Qt::WA_QuitOnClose, false);
  // An interval of 0 lets the timer fire whenever the event loop has dealt with its waiting
  // events, so the window stays usable during a run.
  run_timer_.setInterval(0);
  connect(&run_timer_, &QTimer::timeout, this, &PWindow::slice);
  show_model_buttons();
  paint_panel();
}

PWindow::~PWindow() {
  // A run must end before the state it works on goes.
  run_timer_.stop();
  core_.State = 0;
  // Detaches this window, so the core does not report to it while its parts are being deleted.
  core_.set_display(nullptr);
  // the pop-ups hold references to the core: they go first
  delete IOw;
  delete Ow;
  // Goes before the editor, whose symbol table it refers to.
  delete Rw;
  delete Pw;
}

// Without readable settings the core keeps the values from the constructor, and without a source
// the editor stays hidden. The result is false only if the named source cannot be opened.
bool PWindow::SetupWindow(const std::filesystem::path& source) {
  if (auto s = read_settings(settings_file_name)) {
    core_.CFG = true;
    core_.WDOG = s->watchdog;
    core_.Freq = s->freq;
    core_.MHZ = s->mhz;
    core_.set_TScale(s->tscale);
    core_.select_model(s->model);
    Ow->SUpdate();
    ProcPrint();
  }
  if (!source.empty()) {
    if (!Pw->open_file(source)) return false;
    Pw->show();
  }
  return true;
}

QAction* PWindow::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QPushButton* PWindow::button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

// These ids go to command(), those of the buttons to button_command(). The two sets overlap with
// different meanings: 501 is the slow speed here but RUN on a button, and 303 opens the trace here
// but the pins there. An id must therefore reach the right one of the two.
void PWindow::make_menus() {
  auto add = [this](QMenu* m, const char* text, int id) {
    QAction* a = m ? m->addAction(text) : menuBar()->addAction(text);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { command(id); });
    actions_[id] = a;
  };
  add(nullptr, "&Exit", 108);
  QMenu* proc = menuBar()->addMenu("&Processor");
  add(proc, "PIC16C5&4", 201);
  add(proc, "PIC16C5&7", 202);
  add(proc, "PIC16C7&1", 204);
  add(proc, "PIC16C&84", 203);
  add(nullptr, "&Options", 401);
  QMenu* speed = menuBar()->addMenu("&Speed");
  add(speed, "&Slow (Animate)", 501);
  add(speed, "&Fast (Freeze)", 502);
  QMenu* view = menuBar()->addMenu("&View");
  add(view, "&Hex Codes", 301);
  add(view, "&Symbols", 302);
  add(view, "&Input-Output", 303);
  add(nullptr, "&About", 601);
}

void PWindow::make_buttons() {
  struct B {
    int id;
    const char* text;
    int x, y, w, h;
  };
  // The positions fit the boxes drawn in paint_panel: the W button starts at 151 and is 20 wide,
  // so it ends at 171 like the box that starts at 21 with width 150. Moving one means moving the
  // other.
  static const B table[] = {
      {400, "RTCC", 86, 2, 45, 16},  {401, "MCLR", 30, 2, 45, 16},    {500, "STEP", 184, 2, 45, 16},
      {501, "RUN", 239, 2, 35, 16},  {503, "RUN TO", 284, 2, 65, 16}, {502, "STOP", 359, 2, 45, 16},
      {303, "PINS", 513, 2, 45, 16}, {310, "W", 151, 68, 20, 24},     {311, "S", 151, 206, 20, 24},
      {312, "F", 313, 68, 20, 24},   {313, "R", 313, 206, 20, 24},    {404, "O", 183, 206, 20, 24},
      {314, "I", 313, 260, 20, 42},  {315, "Pc", 475, 260, 20, 24},   {402, "U", 475, 236, 20, 24},
      {403, "D", 475, 284, 20, 24},  {3160, "A", 600, 101, 20, 24},   {3161, "B", 600, 125, 20, 24},
      {3162, "C", 600, 149, 20, 24}, {317, "G", 475, 68, 20, 24},     {318, "St", 475, 206, 20, 24},
      {319, "Cl", 151, 260, 20, 42}, {600, "ROM", 455, 326, 40, 42},
  };
  QFont f("Liberation Sans");
  f.setPixelSize(10);
  for (const B& b : table) {
    auto* pb = new QPushButton(b.text, panel_widget_);
    pb->setGeometry(b.x, b.y, b.w, b.h);
    pb->setFont(f);
    // The buttons take no keyboard focus, so a click on one does not move it.
    pb->setFocusPolicy(Qt::NoFocus);
    pb->setProperty("id", b.id);
    connect(pb, &QPushButton::clicked, this, [this, id = b.id] { button_command(id); });
    buttons_[b.id] = pb;
  }
}

// Needs make_buttons to have run: operator[] would create a null entry for a missing id, and the
// call on it would crash.
void PWindow::show_model_buttons() {
  const bool is12 = core_.is12();
  buttons_[400]->setVisible(is12);
  buttons_[404]->setVisible(is12);
  buttons_[3162]->setVisible(is12);
}

// ------------------------------------------------------------------ drawing

void PWindow::draw_text(const QRect& r, const QString& text, QColor colour, bool centre) {
  // The area is wiped first, so a shorter text leaves nothing of the longer one before it. This
  // draws at once; callers decide whether to wait during a run.
  QPainter p(&panel_);
  p.setFont(panel_font());
  p.fillRect(r, Qt::white);
  p.setPen(colour);
  p.drawText(r, (centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
  panel_widget_->update(r);
}

// Redraws everything: the fixed picture first, then the current values on top.
void PWindow::paint_panel() {
  panel_.fill(Qt::white);
  {
    // The inner block ends this painter before the methods below open their own, because an image
    // can have only one active painter.
    QPainter p(&panel_);
    p.setFont(panel_font());
    p.fillRect(0, 0, panel_.width(), 21, band_colour);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(157, 0, 157, 20);
    p.drawLine(431, 0, 431, 20);
    p.drawLine(0, 21, panel_.width(), 21);
    const QRect boxes[] = {{21, 68, 150, 24},   {21, 128, 150, 42},  {21, 206, 150, 24},  {21, 260, 150, 42},
                           {183, 68, 150, 24},  {345, 68, 150, 24},  {470, 101, 150, 24}, {470, 125, 150, 24},
                           {470, 149, 150, 24}, {183, 206, 150, 24}, {345, 206, 150, 24}, {345, 260, 150, 24},
                           {183, 260, 150, 42}, {183, 326, 312, 42}};
    p.setPen(QPen(Qt::black, 1));
    // drawRect with a pen one pixel wide covers one pixel more than the given size in each
    // direction; the adjustment keeps the frame inside the box.
    for (const QRect& r : boxes) p.drawRect(r.adjusted(0, 0, -1, -1));
    struct L {
      const char* t;
      int x, y;
    };
    const L labels[] = {{"W Register", 56, 48},    {"ALU", 84, 108},         {"S Register", 56, 186},
                        {"Inst Counter", 56, 240}, {"File Select Reg", 206, 48}, {"Gen Reg Files", 368, 48},
                        {"I/O Reg", 520, 65},      {"A", 454, 106},          {"B", 454, 130},
                        {"RTCC Reg", 226, 186},    {"Stack Top", 400, 186},  {"Prog Counter", 372, 240},
                        {"Inst Register", 222, 240}, {"Program ROM", 295, 306}};
    auto line = [&](QColor c, int w, QPoint a, QPoint b) {
      p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(a, b);
    };
    line(Qt::black, 2, {96, 92}, {96, 128});
    line(Qt::black, 2, {96, 170}, {96, 206});
    line(Qt::black, 2, {258, 92}, {258, 149});
    line(Qt::black, 2, {420, 92}, {420, 149});
    line(Qt::black, 2, {258, 149}, {258, 206});
    line(Qt::black, 2, {258, 302}, {258, 326});
    line(blue_colour, 2, {420, 230}, {420, 260});
    line(blue_colour, 2, {420, 284}, {420, 326});
    line(blue_colour, 2, {333, 80}, {345, 80});
    line(blue_colour, 2, {339, 149}, {339, 272});
    line(blue_colour, 2, {339, 272}, {345, 272});
    line(Qt::black, 4, {472, 125}, {600, 125});
    line(Qt::black, 4, {173, 149}, {618, 149});
    // labels over the lines, on their own white ground as the system drew text
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    auto text = [&](QColor c, int x, int y, const char* t) {
      p.setPen(c);
      p.drawText(QRect(x, y, 200, 18), Qt::AlignLeft | Qt::AlignTop, t);
    };
    for (const L& l : labels) text(Qt::black, l.x, l.y, l.t);
    if (core_.is12()) text(Qt::black, 454, 154, "C");
    text(blue_colour, 518, 81, "IN");
    text(red_colour, 550, 81, "OUT");
  }
  // The image starts afresh, so the record of which registers stand there in red is dropped too.
  red_.clear();
  // During a run this and the status, ALU and instruction calls below only set pending flags; the
  // forced one makes the next flush redraw the shown registers on the cleared image.
  RegStat(true);
  // The mask keeps the index within 0 to 2047 whatever the program counter holds.
  core_.Tb = core_.TransInst(core_.Prog[core_.PC() & 0x7FF]);
  MemPrint(core_.Tb);
  StatPrint(core_.Stat, core_.Stat != mcusim::STAT_RUN);
  ALUPrint(core_.AOP);
  IRPrint(core_.Ta);
  ProcPrint();
  panel_widget_->update();
}

// Draws one register in the way its kind asks for. Unless forced, it skips a register that has
// neither changed nor stands in red; red_ remembers the latter, so a value that has stopped
// changing is drawn once more in blue. A register without a positive position has no place on the
// panel.
void PWindow::draw_reg(PicReg& r, Kind kind, bool force, int port) {
  if (r.x <= 0 || r.y <= 0) return;
  const bool changed = r.chng || std::find(changed_.begin(), changed_.end(), &r) != changed_.end();
  bool& red = red_[&r];
  if (!force && !changed && !red) return;
  const bool now_red = changed;
  red = now_red;
  const QColor colour = now_red ? red_colour : blue_colour;
  const int x = r.x, y = r.y;
  QPainter p(&panel_);
  p.setFont(panel_font());
  switch (kind) {
    case Kind::port: {
      const QRect box(x + 2, y + 2, 128, 18);
      p.fillRect(box, Qt::white);
      const uint32_t tris = tris_of(core_, port).value;
      const uint8_t in = input_of(core_, port);
      // Highest pin of the port: port 0 shows 4 or 5 pins depending on the model, the others 8.
      const int top = port == 0 ? (core_.is12() ? 3 : 4) : 7;
      // On the 16C71 the low two bits of register 136 choose which pins of port 0 are analog; 3
      // means none and serves for the other models too.
      const int adcon = core_.Processor == 71 ? static_cast<int>(core_.RGS[136]->value & 3) : 3;
      for (int b = 7; b >= 0; --b) {
        if (b > top) continue;
        // A set direction bit makes the pin an input, whose level comes from the outside; a clear
        // bit shows the level in the output latch.
        const bool input = (tris >> b) & 1;
        const bool level = input ? ((in >> b) & 1) : ((r.value >> b) & 1);
        QString ch = level ? "1" : "0";
        QColor c = input ? blue_colour : red_colour;
        if (port == 0 && core_.Processor == 71 && b < 4) {
          // Setting 0 marks pins 0 to 3 with A, 1 marks pins 0 to 2 with A and pin 3 with V, and 2
          // marks pins 0 and 1 with A. The letter replaces the level.
          const bool a = (adcon == 0) || (adcon == 1 && b < 3) || (adcon == 2 && b < 2);
          if (a) ch = "A", c = dark_red;
          if (adcon == 1 && b == 3) ch = "V", c = dark_red;
        }
        p.setPen(c);
        // Pins run from left to right in falling order, 16 pixels apart: pin 7 at x + 7, pin 0 at
        // x + 119.
        p.drawText(QRect(x + 7 + 16 * (7 - b), y + 2, 14, 18), Qt::AlignCenter, ch);
      }
      panel_widget_->update(box);
      return;
    }
    case Kind::counter: {
      const QRect up(x + 20, y + 2, 106, 18), down(x + 2, y + 20, 124, 20);
      p.fillRect(up, Qt::white);
      p.fillRect(down, Qt::white);
      p.setPen(colour);
      p.drawText(up, Qt::AlignCenter, QString::asprintf("%lu", static_cast<unsigned long>(r.value)));
      // An instruction cycle takes four clocks, so dividing by a frequency in MHz gives
      // microseconds and by one in kHz milliseconds; the unit index starts accordingly. A count of
      // 1000000 at 4 MHz gives 1000000 usec and is shown as 1000.00 msec, since only values above
      // 1000 move on to the next unit. A frequency of 0 shows time 0.
      double t = core_.Freq > 0 ? r.value * 4.0 / core_.Freq : 0.0;
      const char* units[] = {" usec", " msec", " sec"};
      int u = core_.MHZ ? 0 : 1;
      while (t > 1000 && u < 2) {
        t /= 1000;
        ++u;
      }
      p.drawText(down, Qt::AlignCenter, QString::asprintf("%12.2f", t).trimmed() + units[u]);
      panel_widget_->update(up.united(down));
      return;
    }
    default: break;
  }
  // A general register also shows its name, so its text gets the wider area.
  const QRect box(kind == Kind::general ? x + 1 : x + 20, y + 2, kind == Kind::general ? 125 : 106, 18);
  QString text;
  if (kind == Kind::status) {
    const uint32_t v = r.value;
    const char hi[] = "TPZDC", lo[] = "tpzdc";
    // Bits 7 to 5 appear as digits, bits 4 to 0 as letters, upper case when set: 0x19 becomes
    // 000TPzdC.
    for (int b = 7; b >= 5; --b) text += ((v >> b) & 1) ? '1' : '0';
    for (int b = 4; b >= 0; --b) text += ((v >> b) & 1) ? hi[4 - b] : lo[4 - b];
  } else if (kind == Kind::general) {
    text = QString::asprintf("%s (%2xh)", QString::fromStdString(r.name).trimmed().toLatin1().constData(), r.value);
  } else {
    text = QString::asprintf("    %u (%2xh)    ", r.value, r.value);
  }
  p.fillRect(box, Qt::white);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text.trimmed());
  panel_widget_->update(box);
}

// Visits the registers on the panel for the current model and state. RegStat and flush rely on the
// instruction counter being the first.
void PWindow::for_each_shown(const std::function<void(PicReg&, Kind, int)>& f) {
  PicCore& c = core_;
  f(c.ICNTR, Kind::counter, -1);
  f(c.OPT[3], Kind::plain, -1);
  f(c.I_reg, Kind::plain, -1);
  for (int a = 1; a <= 4; ++a) f(*c.RGS[static_cast<size_t>(a)], a == 3 ? Kind::status : Kind::plain, -1);
  // Registers up to 7 have their own boxes, and a missing one is skipped. An entry marked as
  // mapped is replaced by the register its regnum names, so the change mark and value come from
  // the real one.
  auto general = [&](int a) {
    if (a <= 7 || a > 255 || !c.RGS[static_cast<size_t>(a)]) return;
    PicReg* r = c.RGS[static_cast<size_t>(a)].get();
    if (r->map) r = c.RGS[static_cast<size_t>(r->regnum)].get();
    if (r && r->regnum > 7) f(*r, Kind::general, -1);
  };
  general(c.OGF);
  general(c.GF);
  // The slot under the stack pointer moves with calls and returns, so a list built from these
  // visits holds only for a while.
  if (c.STK[c.Stkptr & c.LastStack]) f(*c.STK[c.Stkptr & c.LastStack], Kind::plain, -1);
  f(*c.RGS[2], Kind::plain, -1);
  f(*c.RGS[5], Kind::port, 0);
  f(*c.RGS[6], Kind::port, 1);
  // Register 7 is a third port on the 16C57 but a plain register on the 16C54; the other models
  // show nothing for it here.
  if (c.Processor == 57) f(*c.RGS[7], Kind::port, 2);
  if (c.Processor == 54) f(*c.RGS[7], Kind::plain, -1);
  f(c.ALU, Kind::plain, -1);
}

// Draws the registers when stopped. During a run it notes the changed ones in changed_ for the
// next flush, and a forced call asks that flush for a full redraw.
void PWindow::RegStat(bool force) {
  if (running() && !force) {
    // keep what changed until the next frame; this runs after every instruction
    if (watched_.empty()) for_each_shown([this](PicReg& r, Kind, int) { watched_.push_back(&r); });
    auto keep = [this](const PicReg* r) {
      if (r->chng && std::find(changed_.begin(), changed_.end(), r) == changed_.end()) changed_.push_back(r);
    };
    for (const PicReg* r : watched_) keep(r);
    // The general register can become another one between two frames, so the current one is
    // checked besides the cached list.
    const int g = core_.GF;
    if (g > 7 && g < 256 && core_.RGS[static_cast<size_t>(g)]) {
      const PicReg* r = core_.RGS[static_cast<size_t>(g)].get();
      keep(r->map ? core_.RGS[static_cast<size_t>(r->regnum)].get() : r);
    }
    pend_regs_ = true;
    return;
  }
  if (running()) {
    pend_regs_ = pend_force_ = true;
    return;
  }
  // The first register visited is the instruction counter, which is drawn even without a change
  // mark.
  bool first = true;
  for_each_shown([&](PicReg& r, Kind k, int port) {
    draw_reg(r, k, force || first, port);  // the counter always
    first = false;
  });
  changed_.clear();
}

// The values are stored before the test for a run, so a later call replaces an earlier one and
// flush draws the newest. The instruction and ALU methods below work the same way.
void PWindow::StatPrint(int status, bool highlight) {
  stat_ = status;
  stat_red_ = highlight;
  if (running()) {
    pend_stat_ = true;
    return;
  }
  // The order follows the status numbers 0 to 3; clamp keeps any other number inside the table.
  static const char* names[] = {"SLEEP", "STOP", "RUN", "STEP"};
  draw_text(QRect(185, 328, 269, 16), names[std::clamp(status, 0, 3)], highlight ? red_colour : blue_colour);
}

void PWindow::IRPrint(const Tcode& t) {
  ir_ = t;
  if (running()) {
    pend_ir_ = true;
    return;
  }
  draw_text(QRect(185, 284, 128, 16), QString::fromLatin1(t.TxtStr.data()), blue_colour);
}

void PWindow::MemPrint(const Tcode& t) {
  mem_ = t;
  if (running()) {
    pend_mem_ = true;
    return;
  }
  draw_text(QRect(185, 345, 269, 19), QString::fromLatin1(t.TxtStr.data()), blue_colour);
}

void PWindow::ALUPrint(int op) {
  alu_ = op;
  if (running()) {
    pend_alu_ = true;
    return;
  }
  // The mask limits the index to 0 to 15.
  draw_text(QRect(22, 130, 147, 14), mcusim::ALUInst[static_cast<size_t>(op & 15)], blue_colour);
}

// Has no pending flag and so draws at once, even during a run.
void PWindow::ProcPrint() {
  QString line = QString(core_.WDOG ? " WDT-ON  " : " WDT-OFF  ") + QString::asprintf("Freq %7.4f", static_cast<double>(core_.Freq)) +
                 (core_.MHZ ? " Mhz" : " Khz");
  draw_text(QRect(164, 25, 248, 20), line, red_colour);
  draw_text(QRect(290, 110, 100, 20), QString("PIC16C%1").arg(core_.Processor), red_colour);
}

void PWindow::IOhist() {
  // Takes one sample per unit of ILen, at least one: a length of 2 puts two samples into the
  // trace.
  for (int i = 0; i < std::max(1, core_.ILen); ++i) rings_.sample(core_);
  if (running())
    pend_trace_ = true;
  else if (Ow->isVisible())
    Ow->follow();
}

void PWindow::ModelChanged() {
  show_model_buttons();
  // Read before the rebuild, so the refresh depends on whether the pins were showing when the
  // model changed.
  const bool pins_shown = IOw && IOw->isVisible();
  if (IOw) {
    IOw->rebuild();
    if (pins_shown) IOw->refresh();
  }
  if (Rw) Rw->refresh();
  // Comes last, after the buttons, because the port labels, the pins and the set of registers
  // depend on the model.
  paint_panel();
}

// Ignored during a run, where the selection would otherwise jump about in the editor.
void PWindow::SelectLine(int line) {
  if (!running() && Pw) Pw->select_line(line);
}

// Draws what was put off during a run, each part only if its flag is set, then clears the flags.
// It is called once per frame and whenever a run ends.
void PWindow::flush() {
  // draw as a stopped panel would
  const bool was = run_timer_.isActive();
  // With the timer stopped the print methods draw; with it active they would just set their flags
  // again. It starts again at the end if it was active.
  if (was) run_timer_.stop();
  watched_.clear();  // the stack slot and the general register move
  if (pend_regs_) {
    bool first = true;
    for_each_shown([&](PicReg& r, Kind k, int port) {
      draw_reg(r, k, pend_force_ || first, port);
      first = false;
    });
    changed_.clear();
  }
  if (pend_alu_) ALUPrint(alu_);
  // kept without their text while running (see `wants_text`)
  if (pend_mem_) {
    core_.text_of(mem_);
    MemPrint(mem_);
  }
  if (pend_ir_) {
    core_.text_of(ir_);
    IRPrint(ir_);
  }
  if (pend_stat_) StatPrint(stat_, stat_red_);
  if (pend_trace_ && Ow->isVisible()) Ow->follow();
  pend_regs_ = pend_force_ = pend_alu_ = pend_mem_ = pend_ir_ = pend_stat_ = pend_trace_ = false;
  if (was) run_timer_.start();
  // Counts the next frame from the end of this drawing, so slow drawing does not use up the time
  // for simulation.
  frame_clock_.restart();
}

// ------------------------------------------------------------------ run control

bool PWindow::may_run(const char* title) {
  // A run needs a loaded program and an editor text unchanged since it was assembled; otherwise
  // line marks and run-to targets could miss the code. The message tells which of the two is
  // lacking.
  if (core_.ProgLoad && !Pw->changed_since_assembly()) return true;
  report(this, title, core_.ProgLoad ? "PROGRAM MODIFIED - REASSEMBLE" : "NO PROGRAM LOADED - USE ROM/ASSEMBLE");
  return false;
}

void PWindow::STEP() {
  if (!may_run("STEP")) return;
  // Must come before the prints below, which would otherwise only be noted and not drawn.
  if (running()) run_timer_.stop();  // a STEP during a run ends it, the core's state stays
  StatPrint(mcusim::STAT_STEP, true);
  core_.Stat = mcusim::STAT_STEP;
  core_.State = 1;
  core_.PicMachine();
  RegStat(true);
  // Lines gives the source line of an address. EmptyWord marks an address without one, and the
  // selection then stays where it is.
  const uint16_t line = core_.Lines[core_.PC() & 0x7FF];
  if (line != mcusim::EmptyWord) Pw->select_line(line);
  core_.State = 0;
}

// Starts a run without a target. Nothing is simulated here: the timer calls slice until the core
// clears State or the user stops it.
void PWindow::RUN() {
  if (!may_run("RUN")) return;
  core_.scol = 0;
  // Comes before the timer starts, so that a run from standstill shows its status at once.
  StatPrint(mcusim::STAT_RUN, false);
  core_.Stat = mcusim::STAT_RUN;
  core_.State = 1;
  target_ = -1;
  run_to_ = false;
  frame_clock_.start();
  run_timer_.start();
}

void PWindow::RUN_TO() {
  if (!may_run("RUN TO")) return;
  core_.scol = 0;
  StatPrint(mcusim::STAT_RUN, false);
  core_.Stat = mcusim::STAT_RUN;
  core_.State = 1;
  const int line = Pw->caret_line();
  Pw->select_line(line);
  // The first address belonging to the caret line is the target. A line without code leaves -1,
  // which matches no address, so the run goes on until something else ends it.
  target_ = -1;
  for (int a = 0; a <= core_.LastAddr; ++a)
    if (core_.Lines[static_cast<size_t>(a)] == line) {
      target_ = a;
      break;
    }
  run_to_ = true;
  // Runs once before the target is compared, so a run that begins on the target line leaves it
  // first and stops on coming back.
  core_.PicMachine();
  if (!core_.State || (target_ >= 0 && static_cast<int>(core_.PC()) == target_)) {
    end_run_to();
    return;
  }
  frame_clock_.start();
  run_timer_.start();
}

// Stops the timer before anything is drawn, then shows the state at the target: what was pending,
// the last instruction, and the one at the program counter as the next.
void PWindow::end_run_to() {
  run_timer_.stop();
  core_.State = 0;
  flush();
  ALUPrint(core_.AOP);
  IRPrint(core_.Ta);
  core_.Tb = core_.TransInst(core_.Prog[core_.PC() & 0x7FF]);
  MemPrint(core_.Tb);
  RegStat(true);
  StatPrint(mcusim::STAT_STOP, true);
  core_.Stat = mcusim::STAT_STOP;
}

// One turn of a run: simulates for about slice_ms, then returns to the event loop. A run held by a
// dialog keeps its timer and goes on once the dialog closes.
void PWindow::slice() {
  if (paused_ || QApplication::activeModalWidget()) return;  // a modal dialog holds the run
  QElapsedTimer t;
  t.start();
  uint64_t n = 0;
  while (core_.State) {
    const uint64_t done = core_.run(chunk_, target_);
    n += done;
    // The target is tested before the time, so a chunk that reaches it ends the turn at once.
    if (target_ >= 0 && static_cast<int>(core_.PC()) == target_) break;
    if (t.elapsed() >= slice_ms) break;
  }
  // aim the next chunks at a tenth of a slice each
  const qint64 ns = std::max<qint64>(1, t.nsecsElapsed());
  // The clock is read only between chunks, so their size decides how far a turn can overrun. With
  // 50000 instructions in 4 ms the next chunk is 5000, or 0.4 ms. The limits keep it at 16 or
  // more, so it can grow again after a turn with no progress, and at 1048576 or less.
  chunk_ = std::clamp<uint64_t>(n * 100000ull * slice_ms / static_cast<uint64_t>(ns), 16, 1u << 20);
  last_slice_ = n;
  const bool at_target = core_.State && target_ >= 0 && static_cast<int>(core_.PC()) == target_;
  if (!core_.State || at_target) {
    // A run-to finishes with a stop status; a plain run ended by the core keeps the status that
    // the core reported last.
    if (run_to_) {
      end_run_to();
    } else {
      run_timer_.stop();
      flush();
      RegStat(true);
    }
    return;
  }
  if (frame_clock_.elapsed() >= frame_ms) flush();
}

// Ends a run from the outside. The timer goes first so that the drawing below takes effect, and
// flush catches up with the last frame.
void PWindow::STOP() {
  run_timer_.stop();
  flush();
  StatPrint(mcusim::STAT_STOP, true);
  core_.Stat = mcusim::STAT_STOP;
  core_.State = 0;
  ALUPrint(core_.AOP);
  IRPrint(core_.Ta);
  core_.Tb = core_.TransInst(core_.Prog[core_.PC() & 0x7FF]);
  MemPrint(core_.Tb);
  // flush has emptied changed_, so this redraw leaves in red just the registers whose own change
  // mark is still set.
  RegStat(true);
  const uint16_t line = core_.Lines[core_.PC() & 0x7FF];
  if (line != mcusim::EmptyWord) Pw->select_line(line);
}

// ------------------------------------------------------------------ commands

int PWindow::exec_dialog(QDialog& d) {
  // A counter and not a flag, so closing a dialog opened from within another does not release the
  // run too early. The hook replaces exec and supplies the result.
  ++paused_;
  const int r = dialog_hook ? dialog_hook(d) : d.exec();
  --paused_;
  return r;
}

void PWindow::register_dialog(PicReg& r) {
  RegDialog d(r, this);
  exec_dialog(d);
  RegStat(false);
}

void PWindow::port_dialog(int port) {
  // Ports 0, 1 and 2 are registers 5, 6 and 7.
  PicReg& latch = *core_.RGS[static_cast<size_t>(5 + port)];
  IODialog d(latch, tris_of(core_, port), input_of(core_, port), this);
  d.setWindowModality(Qt::WindowModal);  // the pin window stays usable
  // The pins can change while the dialog is open, so the old levels are kept for the comparison
  // afterwards.
  const uint8_t old_b = core_.IN_B;
  // Lets pins_changed update the open dialog; it is reset directly afterwards because the dialog
  // lives on this stack frame.
  port_dialog_ = &d;
  exec_dialog(d);
  port_dialog_ = nullptr;
  // Port A has 4 input pins on the smaller models and 5 on the others; bits above them are
  // dropped.
  core_.IN_A &= core_.is12() ? 0x0F : 0x1F;
  if (port == 1 && !core_.is12()) {
    const uint32_t option = core_.option_reg().value;
    uint32_t& intcon = core_.RGS[11]->value;
    const bool rb0 = core_.IN_B & 1, was = old_b & 1;
    // Pin 0 of port B sets interrupt flag 0x02 on the edge that option bit 0x40 selects, rising if
    // set, falling if clear. A change on pins 4 to 7 sets flag 0x01. Going from 0x00 to 0x11 with
    // the option bit set raises both.
    if (rb0 != was && rb0 == static_cast<bool>(option & 0x40)) intcon |= 0x02;
    if ((core_.IN_B ^ old_b) & 0xF0) intcon |= 0x01;
  }
  latch.chng = 1;
  RegStat(true);
  if (IOw->isVisible()) IOw->refresh();
}

void PWindow::pins_changed(int port) {
  // Register 7 is a port on the 16C57 alone, so on other models a change there must not mark it.
  if (port == 2 && core_.Processor != 57) return;
  core_.RGS[static_cast<size_t>(5 + port)]->chng = 1;
  RegStat(false);
  if (port_dialog_) port_dialog_->refresh_input();
}

void PWindow::toggle_rom(bool sym) {
  // Choosing the view already showing hides the window; choosing the other one switches the view
  // and leaves it open.
  if (Rw->isVisible() && Rw->symbols() == sym) {
    Rw->hide();
    return;
  }
  SYM = sym ? 1 : 0;
  Rw->set_symbols(sym);
  Rw->show();
  Rw->raise();
  Rw->activateWindow();
}

void PWindow::toggle_trace() {
  if (Ow->isVisible()) {
    Ow->hide();
    return;
  }
  Ow->SUpdate();
  Ow->show();
  // Follows the trace only once the window is visible, as IOhist and flush do; samples taken
  // before that are already in rings_.
  Ow->follow();
}

void PWindow::toggle_pins() {
  if (IOw->isVisible()) {
    IOw->hide();
    return;
  }
  IOw->show();
  IOw->activateWindow();
  IOw->refresh();
}

void PWindow::command(int id) {
  switch (id) {
    // Ends the run before closing. If the user then cancels the question about the text, the
    // program stays open but stopped.
    case 108: core_.State = 0; close(); break;
    case 201: core_.select_model(54); break;
    case 202: core_.select_model(57); break;
    case 204: core_.select_model(71); break;
    case 203: core_.select_model(84); break;
    case 401: {
      Opt1Dialog d(core_.WDOG, core_.Freq, core_.MHZ, this);
      exec_dialog(d);
      Ow->SUpdate();
      ProcPrint();
      break;
    }
    case 501:
      // Slow and fast set the scale of the trace window to 1 or 1000; the run timer is not touched
      // here.
      Ow->set_scale(1);
      RegStat(true);
      break;
    case 502: Ow->set_scale(1000); break;
    case 301: toggle_rom(false); break;
    case 302: toggle_rom(true); break;
    case 303: toggle_trace(); break;
    case 601:
      report(this, "About CHIPRUN", "CHIPRUN Ver 2.13\nPIC16C54, 16C57, 16C71 and 16C84 simulator", suite::win::Icon::Information);
      break;
    default: break;
  }
}

void PWindow::button_command(int id) {
  PicCore& c = core_;
  switch (id) {
    case 400: c.Rtcc_reg(); RegStat(false); break;
    case 401: c.Mclr_reg(); break;
    case 500: STEP(); break;
    case 501: RUN(); break;
    case 503: RUN_TO(); break;
    case 502: STOP(); break;
    case 303: toggle_pins(); break;
    case 310: register_dialog(c.OPT[3]); break;
    case 311: register_dialog(*c.RGS[3]); break;
    case 312: register_dialog(*c.RGS[4]); break;
    case 313: register_dialog(*c.RGS[1]); break;
    case 314: {
      RegDialog d(c.I_reg, this);
      // Only an accepted dialog executes the entered instruction, at once and outside a run. It is
      // decoded from the low 16 bits, and the prescaler step comes before the execution.
      if (exec_dialog(d) == QDialog::Accepted) {
        Tcode t = c.TransInst(static_cast<uint16_t>(c.I_reg.value));
        IRPrint(t);
        c.Prescale();
        c.ExeInst(t);
      }
      RegStat(false);
      break;
    }
    case 315: {
      RegDialog d(*c.RGS[2], this);
      exec_dialog(d);
      // The counter may now point elsewhere, so the next instruction is decoded again.
      c.Tb = c.TransInst(c.Prog[c.PC() & 0x7FF]);
      MemPrint(c.Tb);
      RegStat(false);
      break;
    }
    case 402:
    case 403: {
      // A reference to the core's own counter, so the assignment sets it. Both directions wrap:
      // with a last address of 511, up from 511 gives 0 and down from 0 gives 511.
      uint32_t& pc = c.PC();
      if (id == 402)
        pc = pc >= static_cast<uint32_t>(c.LastAddr) ? 0 : pc + 1;
      else
        pc = pc == 0 ? static_cast<uint32_t>(c.LastAddr) : pc - 1;
      c.RGS[2]->chng = 1;
      c.Tb = c.TransInst(c.Prog[pc & 0x7FF]);
      MemPrint(c.Tb);
      RegStat(false);
      break;
    }
    case 3160: port_dialog(0); break;
    case 3161: port_dialog(1); break;
    case 3162:
      // The button is hidden on the other models, but the id can still arrive by a direct call.
      if (c.is12()) port_dialog(2);
      break;
    case 317: {
      const int old = c.GF;
      // The dialog starts at register 0 if the current number has no register behind it.
      const int pre = c.RGS[static_cast<size_t>(std::clamp(c.GF, 0, 255))] ? c.GF : 0;
      FRegDialog d(c, pre, this);
      exec_dialog(d);
      c.OGF = old;
      // A negative number means that nothing was chosen, and the current register stays.
      if (d.chosen() >= 0) c.GF = d.chosen();
      RegStat(true);
      break;
    }
    case 318: {
      StackDialog d(c, this);
      exec_dialog(d);
      RegStat(false);
      break;
    }
    case 404: {
      OptDialog d(c.OPT[4], this);
      exec_dialog(d);
      // The low three bits select the rate as a power of two: 0 gives 2 and 7 gives 256, the value
      // set at start.
      c.Rate = 2u << (c.OPT[4].value & 7);
      break;
    }
    case 319:
      c.ICNTR.value = 0;
      RegStat(true);
      break;
    case 600:
      Pw->show();
      Pw->raise();
      Pw->activateWindow();
      break;
    default: break;
  }
}

// Stores the same fields that SetupWindow reads back at the next start.
void PWindow::write_settings_file() {
  Settings s;
  s.model = core_.Processor;
  s.watchdog = static_cast<int16_t>(core_.WDOG);
  s.freq = core_.Freq;
  s.mhz = static_cast<int16_t>(core_.MHZ);
  s.tscale = static_cast<int16_t>(core_.TScale());
  write_settings(settings_file_name, s);  // a settings file that cannot be written is skipped
}

void PWindow::closeEvent(QCloseEvent* e) {
  // The run ends and the settings are written before the question about the text, so both hold
  // even if the user cancels and the window stays.
  run_timer_.stop();
  core_.Stat = mcusim::STAT_STOP;
  core_.State = 0;
  write_settings_file();
  if (!Pw->CanClose()) {
    e->ignore();
    return;
  }
  e->accept();
  // The pop-ups do not count for Qt's quit on the last closed window, so they are hidden here
  // along with the main window.
  for (QWidget* p : std::initializer_list<QWidget*>{Pw, Rw, Ow, IOw}) p->hide();
}

}  // namespace chiprun
