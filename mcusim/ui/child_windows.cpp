/*
 * Gives a simulator's pop-up windows their content by reading one shared PicCore directly, without
 * a copy of its state. Trace samples go from the core through TraceRings::sample into rings, which
 * OScrollWindow::picture turns into an image when the view paints. Pin input goes the other way:
 * check boxes and analog bars hold pending values until IOWindow::apply writes them to the core,
 * and refresh overwrites them from it. The pin window's controls depend on the model, so rebuild
 * has to run after a model change, before the window is refreshed or applied.
 */
#include "mcusim/ui/child_windows.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "mcusim/intel_hex.h"

namespace chiprun {

using mcusim::PicCore;
using mcusim::PicReg;

// On 12-bit models the direction registers live in OPT, indexed by port; on 14-bit models they are
// registers 133 and 134. The result is a live reference, so writing to it changes the core.
mcusim::PicReg& tris_of(PicCore& core, int port) {
  if (core.is12()) return core.OPT[static_cast<size_t>(port)];
  return *core.RGS[port == 0 ? 133 : 134];
}

uint8_t& input_of(PicCore& core, int port) { return port == 0 ? core.IN_A : port == 1 ? core.IN_B : core.IN_C; }

void TraceRings::sample(PicCore& core) {
  // Packs levels and directions into one word. With latch 0x10, TRIS 0x0F and input 0x05 the
  // levels are 0x1F & 0xF5 = 0x15, so the entry is 0x0F15.
  auto entry = [&](int port) {
    uint32_t latch = core.RGS[5 + port]->value;
    uint32_t tris = tris_of(core, port).value & 0xFF;
    return static_cast<uint16_t>(pin_levels(latch, tris, input_of(core, port)) | (tris << 8));
  };
  const auto at = static_cast<size_t>(Outpe);
  Outha[at] = entry(0);
  Outhb[at] = entry(1);
  if (core.Processor == 57) Outhc[at] = entry(2);
  if (core.Processor == 71)
    for (size_t i = 0; i < 4; ++i)
      if (core.AN_BITS[i] == 1) ADHist[at][i] = core.IN_AN[i];
  // Outpe names the next slot to write, so the newest sample is the one before it; after slot 1000
  // it wraps to 0.
  Outpe = Outpe >= size - 1 ? 0 : Outpe + 1;
}

// Called from each window's changeEvent. Clearing the minimized flag first lets the next show
// bring up a normal window; the state change this causes comes back here and ends at the first
// test.
void PopupBehaviour::minimized(QWidget* w) {
  if (!w->isMinimized()) return;
  w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->hide();
  if (on_hidden) on_hidden();
}

// ------------------------------------------------------------------ ROM window

namespace {
constexpr int rom_line_height = 16;

QFont panel_font() {
  QFont f("Liberation Sans");
  f.setPixelSize(12);
  return f;
}
}  // namespace

// The symbol table and its count are kept as references, so both must outlive the window. The
// scroll bar has to exist before set_symbols, which sets its range through refresh.
RScrollWindow::RScrollWindow(PicCore& core, const mcusim::SymTab& tab, const int& nSym, QWidget* parent)
    : QWidget(parent, Qt::Window), core_(core), tab_(tab), nSym_(nSym), bar_(new QScrollBar(Qt::Vertical, this)) {
  setWindowTitle("ROM as Data");
  setFont(panel_font());
  connect(bar_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
  set_symbols(false);
}

void RScrollWindow::set_symbols(bool sym) {
  SYM_ = sym;
  setWindowTitle(sym ? "ASSEMBLER SYMBOLS" : "ROM HEX CODES");
  refresh();
}

std::vector<QString> RScrollWindow::lines() const {
  std::vector<QString> out;
  if (SYM_) {
    if (nSym_ == 0 || tab_.Chain.empty()) {
      out.emplace_back("NO Symbols");
      return out;
    }
    out.emplace_back("Symbols -- value");
    for (const mcusim::SymEle& s : tab_.Chain) {
      QString l = QString::fromStdString(s.label) + " --\t";
      if (s.type == 1)
        l += "equals\t" + QString::fromStdString(s.equate);
      else
        l += "value\t" + QString::fromStdString(mcusim::MakeHex(static_cast<unsigned>(s.value), 4)) + "H";
      out.push_back(l);
    }
    return out;
  }
  // Each row holds 16 words. A LastAddr of 511 gives rows 0 to 31, the last one starting at
  // address 496.
  for (int n = 0; n <= core_.LastAddr / 16; ++n) {
    QString l = QString::fromStdString(mcusim::MakeHex(static_cast<unsigned>(n * 16), 4)) + ":\t";
    for (int i = 0; i < 16; ++i) {
      uint16_t w = core_.Prog[static_cast<size_t>(n * 16 + i)];
      if (core_.is12())
        l += QString::fromStdString(mcusim::MakeHex(w & 0xFFF, 3)) + "\t";
      else
        l += QString::fromStdString(mcusim::MakeHex(w & 0x3FFF, 4)) + " ";
    }
    out.push_back(l);
  }
  return out;
}

void RScrollWindow::refresh() {
  // Four spare lines let the end of the list scroll clear of the bottom edge. With 32 ROM lines
  // and a height of 320, 36 - 20 gives a maximum of 16; a taller window stops at 0.
  int n = (SYM_ ? nSym_ : core_.ROMLines) + 4;
  bar_->setRange(0, std::max(0, n - height() / rom_line_height));
  update();
}

void RScrollWindow::resizeEvent(QResizeEvent*) {
  bar_->setGeometry(width() - 16, 0, 16, height());
  refresh();
}

// A usual wheel notch is 120 units, which moves three lines; subtracting makes a turn away from
// the user scroll towards the start.
void RScrollWindow::wheelEvent(QWheelEvent* e) { bar_->setValue(bar_->value() - e->angleDelta().y() / 40); }

void RScrollWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setFont(font());
  QTextOption opt;
  // Wide tab stops keep the columns aligned although the font is proportional.
  opt.setTabStopDistance(2.0 * p.fontMetrics().maxWidth());
  opt.setWrapMode(QTextOption::NoWrap);
  std::vector<QString> ls = lines();
  int first = bar_->value();
  for (int i = first, y = 0; i < static_cast<int>(ls.size()) && y < height(); ++i, y += rom_line_height)
    p.drawText(QRectF(2, y, 4000, rom_line_height), ls[static_cast<size_t>(i)], opt);
}

void RScrollWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) minimized(this);
}

// ------------------------------------------------------------------ trace window

class OScrollWindow::View : public QWidget {
 public:
  View(OScrollWindow* w) : QWidget(w), w_(w) {}
  int offset = 0;

 protected:
  // Renders the whole picture anew on each paint and shifts it left by the scroll offset, so an
  // update() is enough to show new samples.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(QPoint(-offset, 0), w_->picture());
  }

 private:
  OScrollWindow* w_;
};

OScrollWindow::OScrollWindow(PicCore& core, TraceRings& rings, QWidget* parent)
    : QMainWindow(parent, Qt::Window), core_(core), rings_(rings) {
  QMenu* m = menuBar()->addMenu("&Scale");
  const char* names[] = {"X1", "X10", "X100", "X1000"};
  const int scales[] = {1, 10, 100, 1000};
  for (int i = 0; i < 4; ++i) {
    QAction* a = menuBar()->addAction(names[i]);
    // The ids 101 to 104 match the lookup in scale_action, which returns null for other ids.
    a->setData(101 + i);
    connect(a, &QAction::triggered, this, [this, s = scales[i]] { set_scale(s); });
    scale_actions_[static_cast<size_t>(i)] = a;
  }
  delete m;  // the four commands stand on the bar itself
  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  view_ = new View(this);
  hbar_ = new QScrollBar(Qt::Horizontal, central);
  lay->addWidget(view_, 1);
  lay->addWidget(hbar_);
  setCentralWidget(central);
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    view_->offset = v;
    view_->update();
  });
  setWindowTitle("");
}

QAction* OScrollWindow::scale_action(int id) const {
  return id >= 101 && id <= 104 ? scale_actions_[static_cast<size_t>(id - 101)] : nullptr;
}

// The caption is computed from TScale, so SUpdate has to come after the new scale is set.
void OScrollWindow::set_scale(int scale) {
  core_.set_TScale(scale);
  core_.TIME = 0;
  SUpdate();
}

void OScrollWindow::SUpdate() {
  // The time of 10 * TScale instruction cycles at four clocks each: at X1 and 20 MHz, 10 * 1 * 4 /
  // 20 = 2.00 usec. A frequency of zero shows 0 instead of dividing by it.
  const double t = core_.Freq > 0 ? 10.0 * core_.TScale() * 4.0 / core_.Freq : 0.0;
  setWindowTitle(QString::asprintf("Time Scale %6.2f", t) + (core_.MHZ ? " usec" : " msec"));
}

void OScrollWindow::follow() {
  // The range must be set before the value, which is taken from the new maximum. A view 500 pixels
  // wide scrolls to 140 and so shows x = 140 to 639. The explicit update covers the case where the
  // value, and so the signal, does not change.
  hbar_->setRange(0, std::max(0, 640 - view_->width()));
  hbar_->setValue(hbar_->maximum());
  view_->update();
}

void OScrollWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) minimized(this);
}

namespace {
// Row baselines of the port groups.
struct TraceRows {
  int nA, a0, b0, c0;
  explicit TraceRows(const PicCore& core) {
    nA = core.is12() ? 4 : 5;
    a0 = 15;
    // Rows are 15 pixels apart, with 30 between groups. Five port A pins put b0 at 15 + 60 + 30 =
    // 105; four put it at 90 and c0 at 240.
    b0 = a0 + 15 * (nA - 1) + 30;
    c0 = b0 + 150;
  }
};
}  // namespace

int OScrollWindow::picture_height() const {
  TraceRows r(core_);
  return (core_.Processor == 57 ? r.c0 : r.b0) + 15 * 7 + 5;
}

// Later layers paint over earlier ones: yellow row bands, then the dotted grid, then the traces.
QImage OScrollWindow::picture() const {
  const int w = 640, h = picture_height();
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  const QRgb yellow = qRgb(255, 255, 0), gray = qRgb(128, 128, 128), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  // Clips to the image, since the pixel is written straight into the scan line.
  auto px = [&](int x, int y, QRgb c) {
    if (x >= 0 && x < w && y >= 0 && y < h) reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
  };
  TraceRows r(core_);
  struct Row {
    int base, port, bit;
  };
  std::vector<Row> rows;
  for (int k = 0; k < r.nA; ++k) rows.push_back({r.a0 + 15 * k, 0, r.nA - 1 - k});
  for (int k = 0; k < 8; ++k) rows.push_back({r.b0 + 15 * k, 1, 7 - k});
  if (core_.Processor == 57)
    for (int k = 0; k < 8; ++k) rows.push_back({r.c0 + 15 * k, 2, 7 - k});
  for (const Row& row : rows)
    for (int y = row.base - 10; y <= row.base + 2; ++y)
      for (int x = 0; x < w; ++x) px(x, y, yellow);
  const int n = TraceRings::size;
  // Maps x to a ring slot, with x = 639 on the newest sample. The second modulo is needed because
  // % keeps the sign: with Outpe 0, x = 639 gives -1, which becomes slot 1000.
  auto index = [&](int x) { return ((rings_.Outpe + x - 640) % n + n) % n; };
  for (int x = 0; x < w; ++x)
    if (index(x) % 10 == 0)
      for (int y = 0; y < h; y += 2) px(x, y, gray);
  auto ring = [&](int port) -> const std::array<uint16_t, TraceRings::size>& {
    return port == 0 ? rings_.Outha : port == 1 ? rings_.Outhb : rings_.Outhc;
  };
  for (const Row& row : rows) {
    const auto& rg = ring(row.port);
    // AN_BITS is read as it stands now, so the whole visible history of a pin is drawn in its
    // present mode.
    const bool analog = core_.Processor == 71 && row.port == 0 && row.bit < 4 && core_.AN_BITS[static_cast<size_t>(row.bit)] != 0;
    for (int x = 0; x < w; ++x) {
      const int i = index(x), prev = (i + n - 1) % n;
      if (analog) {
        // A reference pin (2) is drawn as a flat line. Otherwise 0 to 255 is scaled to 0 to 10
        // pixels, the height of a digital high; 200 gives 8.
        int level = core_.AN_BITS[static_cast<size_t>(row.bit)] == 2 ? 0 : rings_.ADHist[static_cast<size_t>(i)][static_cast<size_t>(row.bit)] / 25;
        px(x, row.base - level, blue);
        continue;
      }
      const uint16_t s = rg[static_cast<size_t>(i)], sp = rg[static_cast<size_t>(prev)];
      const bool level = (s >> row.bit) & 1, was = (sp >> row.bit) & 1;
      // Blue marks a pin that was an input at that sample, red an output.
      const QRgb c = ((s >> (8 + row.bit)) & 1) ? blue : red;
      if (level == was) {
        px(x, level ? row.base - 10 : row.base, c);
      } else {
        // A level change is drawn as a full vertical edge in the colour of the new sample.
        for (int y = row.base - 10; y <= row.base; ++y) px(x, y, c);
      }
    }
  }
  return img;
}

// ------------------------------------------------------------------ pin window

IOWindow::IOWindow(PicCore& core, QWidget* parent) : QWidget(parent, Qt::Window), core_(core) {
  setWindowTitle("DEVICE IO PINS");
  setFont(panel_font());
  rebuild();
}

void IOWindow::rebuild() {
  // parts_ lists every child control made here, so this frees them all. The other containers only
  // point to the same widgets and must be emptied too; afterwards E_ and SA_ hold null for
  // controls the model lacks.
  for (QWidget* w : parts_) delete w;
  parts_.clear();
  AG_.clear();
  BG_.clear();
  CG_.clear();
  E_ = {};
  SA_ = {};
  const bool c71 = core_.Processor == 71, c57 = core_.Processor == 57;
  setFixedSize(190, c71 ? 150 : 100);
  auto label = [&](const char* t, int x, int y) {
    auto* l = new QLabel(t, this);
    l->setGeometry(x, y, 12, 15);
    parts_.push_back(l);
  };
  auto boxes = [&](std::vector<ICheckBox*>& v, int id0, int n, int x0, int y) {
    for (int i = 0; i < n; ++i) {
      auto* b = new ICheckBox(this);
      b->setGeometry(x0 + 16 * i, y, 15, 15);
      b->setProperty("id", id0 + i);
      v.push_back(b);
      parts_.push_back(b);
    }
  };
  auto e_button = [&](int port, int y) {
    auto* b = new QPushButton("E", this);
    b->setGeometry(160, y, 16, 16);
    b->setProperty("id", 100 * (port + 1));
    connect(b, &QPushButton::clicked, this, [this, port] { apply(port); });
    E_[static_cast<size_t>(port)] = b;
    parts_.push_back(b);
  };
  if (core_.is12())
    boxes(AG_, 101, 4, 94, 5);
  else
    boxes(AG_, 101, 5, 78, 5);
  label("A", 16, 5);
  e_button(0, 5);
  const int by = c71 ? 110 : 30;
  boxes(BG_, 201, 8, 30, by);
  label("B", 16, by);
  e_button(1, by);
  if (c57) {
    boxes(CG_, 301, 8, 30, 55);
    label("C", 16, 55);
    e_button(2, 55);
  }
  if (c71) {
    for (int i = 0; i < 4; ++i) {
      auto* s = new QScrollBar(Qt::Horizontal, this);
      s->setGeometry(5, 30 + 20 * i, 92, 10);
      s->setRange(0, 255);
      s->setProperty("id", 401 + i);
      // Moving a bar only repaints its hex readout; the core gets the value when port A is
      // applied.
      connect(s, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
      SA_[static_cast<size_t>(i)] = s;
      parts_.push_back(s);
    }
  }
  // Children added to a window that is already visible stay hidden until shown.
  for (QWidget* w : parts_) w->show();
  refresh();
}

// Id 203 gives index 2 of port B. An id ending in 00 wraps to a huge index and returns null, as
// does a box the model does not have.
ICheckBox* IOWindow::box(int id) const {
  const std::vector<ICheckBox*>& v = id < 200 ? AG_ : id < 300 ? BG_ : CG_;
  const size_t i = static_cast<size_t>(id % 100 - 1);
  return i < v.size() ? v[i] : nullptr;
}

QPushButton* IOWindow::e_button(int port) const { return E_[static_cast<size_t>(port)]; }

namespace {
// The bit of check box i (first box = highest bit).
int bit_of(size_t i, size_t n) { return static_cast<int>(n - 1 - i); }
}  // namespace

void IOWindow::refresh() {
  auto set = [&](std::vector<ICheckBox*>& v, uint8_t in) {
    for (size_t i = 0; i < v.size(); ++i) v[i]->setCheckState(((in >> bit_of(i, v.size())) & 1) ? Qt::Checked : Qt::Unchecked);
  };
  set(AG_, core_.IN_A);
  set(BG_, core_.IN_B);
  set(CG_, core_.IN_C);
  if (core_.Processor == 71) {
    // The bars run opposite to the channels: the top bar is channel 3, the bottom one channel 0.
    for (int i = 0; i < 4; ++i) SA_[static_cast<size_t>(i)]->setValue(core_.IN_AN[static_cast<size_t>(3 - i)]);
    // the pins ADCON1 makes analog or reference inputs cannot be set as levels
    const int cfg = static_cast<int>(core_.RGS[136]->value & 3);
    // Counted from bit 0, the rightmost box: setting 2 greys boxes 4 and 3, which are bits 0 and
    // 1. This must follow the level pass above, which would otherwise clear the grey state.
    const int analog_pins = cfg == 0 ? 4 : cfg == 1 ? 4 : cfg == 2 ? 2 : 0;
    for (int b = 0; b < analog_pins; ++b) AG_[static_cast<size_t>(4 - b)]->setCheckState(Qt::PartiallyChecked);
  }
}

// Works on the core's input byte in place, so the old value is saved first for the edge tests. A
// grey box matches neither state test and leaves its bit as it was.
void IOWindow::apply(int port) {
  std::vector<ICheckBox*>& v = port == 0 ? AG_ : port == 1 ? BG_ : CG_;
  uint8_t& in = input_of(core_, port);
  const uint8_t old = in;
  for (size_t i = 0; i < v.size(); ++i) {
    const int b = bit_of(i, v.size());
    if (v[i]->checkState() == Qt::Checked) in = static_cast<uint8_t>(in | (1u << b));
    if (v[i]->checkState() == Qt::Unchecked) in = static_cast<uint8_t>(in & ~(1u << b));
  }
  if (port == 0 && core_.Processor == 71)
    for (int i = 0; i < 4; ++i) core_.IN_AN[static_cast<size_t>(3 - i)] = static_cast<uint8_t>(SA_[static_cast<size_t>(i)]->value());
  if (port == 1 && !core_.is12()) {
    const uint32_t option = core_.option_reg().value;
    uint32_t& intcon = core_.RGS[11]->value;
    const bool rb0 = in & 1, was = old & 1;
    // Option bit 0x40 selects the edge on RB0: when set, 0 to 1 raises the INTF flag, when clear,
    // 1 to 0 does. An unchanged level raises nothing.
    if (rb0 != was && rb0 == static_cast<bool>(option & 0x40)) intcon |= 0x02;
    // Any change on RB4 to RB7 sets the port change flag: 0x10 to 0x30 differs in 0x20.
    if ((in ^ old) & 0xF0) intcon |= 0x01;
  }
  // Called last, so the listener sees the new levels and interrupt flags.
  if (pins_changed) pins_changed(port);
}

void IOWindow::paintEvent(QPaintEvent*) {
  if (core_.Processor != 71) return;
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  for (int i = 0; i < 4; ++i) {
    // Leads from the right end of bar i up to box i + 1, so the top bar meets bit 3; the leftmost
    // box, bit 4, has no analog channel.
    const int y = 35 + 20 * i, x = 100 + 16 * i;
    p.drawLine(97, y, x, y);
    p.drawLine(x, y, x, 20);
    p.drawText(QRect(160, 25 + 20 * i, 28, 16), Qt::AlignLeft | Qt::AlignTop,
               QString::asprintf("%2x", SA_[static_cast<size_t>(i)]->value()));
  }
}

void IOWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) minimized(this);
}

}  // namespace chiprun
