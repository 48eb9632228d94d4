/*
 * Builds modal dialogs whose constructors copy values into controls and whose accept overrides
 * write them back through the references they were given, so those registers and settings must
 * outlive the dialog. Typed register numbers pass through number_of, either by way of read_value,
 * which words the error, or by way of the commit methods. The general-register and stack dialogs
 * edit a list: leaving an entry commits its text to a private copy, and accept writes the changed
 * copies first and the field still being edited last. Closing by CANCEL leaves the registers and
 * settings as they were.
 */
#include "mcusim/ui/reg_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <charconv>

#include "mcusim/assembler.h"
#include "mcusim/ui/report.h"

namespace chiprun {

using mcusim::PicCore;
using mcusim::PicReg;

namespace {

void data_error(QWidget* parent, const QString& text) { report(parent, "DATA ERROR", text); }

// The number in `text`, or nothing: the assembler's forms, 0 to 4095.
std::optional<uint32_t> number_of(const QString& text, bool& too_large) {
  // Separates "out of range" from "not a number", so that read_value can word its message; both
  // cases return nothing.
  too_large = false;
  long v = 0;
  int err = mcusim::CvtNum(text.trimmed().toStdString(), v);
  // A negative result counts as too large as well, so the cast below only sees 0 to 4095.
  if (err == mcusim::E_RANGE || (err == 0 && (v < 0 || v > 4095))) {
    too_large = true;
    return std::nullopt;
  }
  // Blank text is refused here whatever CvtNum returned for it.
  if (err != 0 || text.trimmed().isEmpty()) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// OK and CANCEL at the foot of a dialog of width `w`, height `h`.
void ok_cancel(QDialog* d, int w, int h) {
  auto* ok = new QPushButton("OK", d);
  ok->setGeometry(w / 2 - 90, h - 34, 70, 24);
  ok->setDefault(true);
  // accept is virtual, so this connection reaches the derived dialog's override, which stores the
  // values before it closes.
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  auto* cancel = new QPushButton("CANCEL", d);
  cancel->setGeometry(w / 2 + 20, h - 34, 70, 24);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  d->setFixedSize(w, h);
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h = 18) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

// Some addresses are only another name for a register: with map set, the object to use is the one
// at address regnum. RGS[addr] must not be null, and one step is followed, not a chain.
PicReg& resolved(PicCore& core, int addr) {
  PicReg& r = *core.RGS[static_cast<size_t>(addr)];
  return r.map ? *core.RGS[static_cast<size_t>(r.regnum)] : r;
}

}  // namespace

std::optional<uint32_t> read_value(QWidget* parent, const QString& text, uint32_t max) {
  bool too_large = false;
  std::optional<uint32_t> v = number_of(text, too_large);
  if (!v && !too_large) {
    data_error(parent, "Not A Number");
    return std::nullopt;
  }
  // The test of too_large comes first because v is empty in that case and must not be
  // dereferenced. The message caps the limit at 4095, the most number_of lets through: a max of
  // 255 reports 255, a max of 65535 reports 4095.
  if (too_large || *v > max) {
    data_error(parent, QString::asprintf("Number Too large (MAX %d)", static_cast<int>(std::min<uint32_t>(max, 4095))));
    return std::nullopt;
  }
  return v;
}

QLineEdit* value_edit(QWidget* parent, int id) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(15);
  e->setProperty("id", id);
  return e;
}

// ------------------------------------------------------------------ one register

RegDialog::RegDialog(PicReg& reg, QWidget* parent) : QDialog(parent), Reg(reg) {
  setWindowTitle("SET REGISTER");
  label(this, QString::fromStdString(reg.name).trimmed(), 20, 14, 180)->setProperty("id", 302);
  edit_ = value_edit(this, 303);
  edit_->setGeometry(20, 40, 180, 22);
  edit_->setText(QString::number(reg.value));
  edit_->selectAll();
  ok_cancel(this, 220, 110);
}

// Both marks are set whenever the number is valid, even if it equals the old value. After a bad
// number the register and its marks stay as they were.
void RegDialog::accept() {
  if (auto v = read_value(this, edit_->text(), Reg.maxval)) {
    Reg.value = *v;
    Reg.active = 1;
    Reg.chng = 1;
  }
  QDialog::accept();
}

// ------------------------------------------------------------------ general registers

FRegDialog::FRegDialog(PicCore& core, int Regptr, QWidget* parent) : QDialog(parent), core_(core) {
  setWindowTitle("General Registers");
  list_ = new QListWidget(this);
  list_->setGeometry(10, 10, 260, 200);
  list_->setProperty("id", 311);
  edit_ = value_edit(this, 312);
  edit_->setGeometry(280, 40, 100, 22);
  name_ = label(this, "", 280, 14, 110);
  name_->setProperty("id", 313);
  // Addresses without a register are skipped, so a list index is not an address; r_val turns one
  // into the other. If addresses 0, 1, 2 and 4 exist, entry 3 has r_val 4. The bound of 256 is the
  // size of r_val and w_val. When Regptr is not found, Lp stays at entry 0.
  for (int a = 0; a <= core.LastReg && a < 256; ++a) {
    if (!core.RGS[static_cast<size_t>(a)]) continue;
    r_val[static_cast<size_t>(Topreg)] = a;
    w_val[static_cast<size_t>(Topreg)] = resolved(core, a).value;
    if (a == Regptr) Lp = Topreg;
    ++Topreg;
  }
  for (int i = 0; i < Topreg; ++i) list_->addItem(entry_text(i));
  list_->setCurrentRow(Lp);
  edit_->setText(QString::number(w_val[static_cast<size_t>(Lp)]));
  name_->setText(QString::fromStdString(target(Lp).name).trimmed());
  // Connected after the first setCurrentRow, so filling the dialog does not run select.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!selecting_) select(row);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { edit_->setFocus(); });
  ok_cancel(this, 400, 260);
}

PicReg& FRegDialog::target(int entry) const { return resolved(core_, r_val[static_cast<size_t>(entry)]); }

// Shows the address of the entry itself but the name of the register it resolves to, and the
// pending value from w_val rather than the live one. Address 12 with value 10 reads "( c)", the
// name, "10" and "(ah)".
QString FRegDialog::entry_text(int entry) const {
  const PicReg& t = target(entry);
  const uint32_t v = w_val[static_cast<size_t>(entry)];
  return QString::asprintf("(%2x) %s\t%d\t(%xh)", r_val[static_cast<size_t>(entry)], QString::fromStdString(t.name).toLatin1().constData(),
                           static_cast<int>(v), v);
}

bool FRegDialog::commit() {
  bool too_large = false;
  std::optional<uint32_t> v = number_of(edit_->text(), too_large);
  PicReg& t = target(Lp);
  if (!v || *v > t.maxval) {
    data_error(this, "Number out of limits");
    return false;
  }
  // Entries that resolve to the same register must all get the new value. Otherwise accept, which
  // walks the list in order, would store the number typed at one entry and then put the old one
  // back from a later alias.
  for (int i = 0; i < Topreg; ++i)
    if (&target(i) == &t) {
      w_val[static_cast<size_t>(i)] = *v;
      list_->item(i)->setText(entry_text(i));
    }
  return true;
}

void FRegDialog::select(int entry) {
  if (entry < 0 || entry >= Topreg || entry == Lp) return;
  // A failed commit reports and leaves w_val alone, but the move to the new entry still goes
  // ahead. Address 0 is never committed; it can be current only as the entry the dialog opened on.
  if (r_val[static_cast<size_t>(Lp)] != 0) commit();
  // setCurrentRow emits currentRowChanged, which is connected to select; the flag keeps that from
  // calling back in here.
  selecting_ = true;
  if (r_val[static_cast<size_t>(entry)] == 0) {
    data_error(this, "CANNOT CHANGE");
    // The list has already moved its highlight after a click, so it is put back on the entry still
    // being edited.
    list_->setCurrentRow(Lp);
    selecting_ = false;
    return;
  }
  Lp = entry;
  list_->setCurrentRow(Lp);
  selecting_ = false;
  edit_->setText(QString::number(w_val[static_cast<size_t>(Lp)]));
  name_->setText(QString::fromStdString(target(Lp).name).trimmed());
}

void FRegDialog::accept() {
  // Stores the entries committed on earlier moves, and calls set_state only for registers whose
  // value differs.
  for (int i = 1; i < Topreg; ++i) {
    PicReg& t = target(i);
    if (w_val[static_cast<size_t>(i)] != t.value) {
      t.value = w_val[static_cast<size_t>(i)];
      core_.set_state(&t);
    }
  }
  // The text of the current entry has not been committed, so it is read from the field and stored
  // last, over the value the loop wrote. With address 0 current nothing is stored here and chosen_
  // stays -1.
  if (r_val[static_cast<size_t>(Lp)] != 0) {
    PicReg& t = target(Lp);
    if (auto v = read_value(this, edit_->text(), t.maxval)) {
      t.value = *v;
      core_.set_state(&t);
    }
    chosen_ = t.regnum;
  }
  QDialog::accept();
}

// ------------------------------------------------------------------ stack

StackDialog::StackDialog(PicCore& core, QWidget* parent) : QDialog(parent), core_(core) {
  setWindowTitle("SET STACK ");
  label(this, "STACK TOP", 10, 6, 120);
  list_ = new QListWidget(this);
  list_->setGeometry(10, 26, 160, 150);
  list_->setProperty("id", 307);
  edit_ = value_edit(this, 308);
  edit_->setGeometry(180, 26, 90, 22);
  for (int i = 0; i <= core.LastStack; ++i) {
    s_val[static_cast<size_t>(i)] = slot(i).value;
    list_->addItem(entry_text(i));
  }
  list_->setCurrentRow(0);
  edit_->setText(QString::number(s_val[0]));
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!selecting_) select(row);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { edit_->setFocus(); });
  ok_cancel(this, 290, 230);
}

// Entry 0 is the register at Stkptr and later entries wrap round. LastStack serves as a mask, so
// it must be a power of two less one, and at most 7 to fit s_val. With LastStack 7 and Stkptr 6,
// entry 3 is (6 + 3) & 7 = 1. Stkptr must not change while the dialog is open, or accept would
// write to other slots than the constructor read.
PicReg& StackDialog::slot(int entry) const {
  return *core_.STK[static_cast<size_t>((core_.Stkptr + entry) & core_.LastStack)];
}

QString StackDialog::entry_text(int entry) const {
  return QString::asprintf("S%d       %d", entry, static_cast<int>(s_val[static_cast<size_t>(entry)]));
}

bool StackDialog::commit() {
  bool too_large = false;
  std::optional<uint32_t> v = number_of(edit_->text(), too_large);
  // Stack entries are limited by the last program address, not by the maxval of the slot.
  if (!v || *v > static_cast<uint32_t>(core_.LastAddr)) {
    data_error(this, "Number out of limits");
    return false;
  }
  s_val[static_cast<size_t>(RegPtr)] = *v;
  list_->item(RegPtr)->setText(entry_text(RegPtr));
  return true;
}

void StackDialog::select(int entry) {
  if (entry < 0 || entry > core_.LastStack || entry == RegPtr) return;
  // The result is ignored: after bad text the old s_val stays and the selection moves on.
  commit();
  RegPtr = entry;
  selecting_ = true;
  list_->setCurrentRow(entry);
  selecting_ = false;
  edit_->setText(QString::number(s_val[static_cast<size_t>(entry)]));
}

void StackDialog::accept() {
  for (int i = 0; i <= core_.LastStack; ++i) {
    PicReg& s = slot(i);
    if (s.value != s_val[static_cast<size_t>(i)]) {
      s.value = s_val[static_cast<size_t>(i)];
      core_.set_state(&s);
    }
  }
  // The field on screen overrides the copy for the current slot. If its text is bad, the slot
  // keeps what the loop stored and the other slots keep their new values.
  PicReg& s = slot(RegPtr);
  if (auto v = read_value(this, edit_->text(), static_cast<uint32_t>(core_.LastAddr))) {
    s.value = *v;
    core_.set_state(&s);
  }
  QDialog::accept();
}

// ------------------------------------------------------------------ port

IODialog::IODialog(PicReg& reg, PicReg& creg, uint8_t& ireg, QWidget* parent)
    : QDialog(parent), Reg(reg), CReg(creg), IReg(ireg) {
  setWindowTitle("SET IO REGISTER");
  const char* names[] = {"IO REG ", "TRISTATE", "INPUT"};
  for (int i = 0; i < 3; ++i) {
    label(this, names[i], 14, 14 + 30 * i, 80);
    edits_[static_cast<size_t>(i)] = value_edit(this, 316 + i);
    edits_[static_cast<size_t>(i)]->setGeometry(100, 12 + 30 * i, 100, 22);
  }
  edits_[0]->setText(QString::number(reg.value));
  edits_[1]->setText(QString::number(creg.value));
  refresh_input();
  ok_cancel(this, 220, 150);
}

QLineEdit* IODialog::edit(int id) const { return id >= 316 && id <= 318 ? edits_[static_cast<size_t>(id - 316)] : nullptr; }

// Reads IReg afresh through the reference and replaces whatever was typed in the input field; the
// other two fields are untouched.
void IODialog::refresh_input() { edits_[2]->setText(QString::number(IReg)); }

void IODialog::accept() {
  // The three fields are stored in turn and the first bad one ends the chain: a bad direction
  // leaves the new latch value stored and the inputs unchanged. The input field takes up to 4095
  // but keeps the low 8 bits, so 300 is stored as 44.
  if (auto v = read_value(this, edits_[0]->text(), Reg.maxval)) {
    Reg.value = *v;
    Reg.chng = Reg.active = 1;
    if (auto c = read_value(this, edits_[1]->text(), CReg.maxval)) {
      CReg.value = *c;
      if (auto in = read_value(this, edits_[2]->text(), 4095)) IReg = static_cast<uint8_t>(*in & 0xFF);
    }
  }
  QDialog::accept();
}

// ------------------------------------------------------------------ OPTION

OptDialog::OptDialog(PicReg& reg, QWidget* parent) : QDialog(parent), Reg(reg) {
  setWindowTitle("OPTION REGISTER");
  auto* ratio = new QGroupBox("Prescaler Ratio", this);
  ratio->setGeometry(10, 8, 130, 230);
  auto* rg = new QButtonGroup(this);
  for (int i = 0; i < 8; ++i) {
    auto* b = new QRadioButton(ratio);
    b->setGeometry(12, 22 + 25 * i, 100, 20);
    b->setProperty("id", 102 + i);
    rg->addButton(b);
    ratio_[static_cast<size_t>(i)] = b;
  }
  // Builds one pair of buttons with ids ida and ida + 1 and hands them back through ra and rb. The
  // member pointers are not set before this runs, so the three calls must precede the setChecked
  // lines.
  auto group = [this](const char* title, int y, const char* a, const char* b, int ida, QRadioButton*& ra,
                      QRadioButton*& rb) {
    auto* g = new QGroupBox(title, this);
    g->setGeometry(150, y, 170, 70);
    auto* bg = new QButtonGroup(this);
    ra = new QRadioButton(a, g);
    ra->setGeometry(12, 20, 150, 20);
    ra->setProperty("id", ida);
    rb = new QRadioButton(b, g);
    rb->setGeometry(12, 42, 150, 20);
    rb->setProperty("id", ida + 1);
    bg->addButton(ra);
    bg->addButton(rb);
  };
  group("Prescaler Assign", 8, "RTCC", "Watchdog timer", 201, asgn_timer_, asgn_wdt_);
  group("RTCC trigger edge", 84, "Low-to-high", "Hi-to-low", 301, trig_rise_, trig_fall_);
  group("RTCC Signal Source", 160, "RTCC Pin", "Instruction Clock", 401, src_pin_, src_clock_);
  // Bits 0 to 2 pick the ratio, 8 the prescaler's owner, 16 the edge and 32 the source. For
  // example 43 = 32 + 8 + 3 selects the pin, low-to-high, the watchdog and the fourth ratio,
  // labelled 1:8.
  const uint32_t v = reg.value;
  ratio_[v & 7]->setChecked(true);
  ((v & 8) ? asgn_wdt_ : asgn_timer_)->setChecked(true);
  ((v & 16) ? trig_fall_ : trig_rise_)->setChecked(true);
  ((v & 32) ? src_pin_ : src_clock_)->setChecked(true);
  label_ratios();
  // The two assignment buttons exclude each other, so this one toggles on a change either way and
  // one connection is enough.
  connect(asgn_timer_, &QRadioButton::toggled, this, [this] { label_ratios(); });
  ok_cancel(this, 330, 290);
}

QRadioButton* OptDialog::radio(int id) const {
  if (id >= 102 && id <= 109) return ratio_[static_cast<size_t>(id - 102)];
  switch (id) {
    case 201: return asgn_timer_;
    case 202: return asgn_wdt_;
    case 301: return trig_rise_;
    case 302: return trig_fall_;
    case 401: return src_pin_;
    case 402: return src_clock_;
    default: return nullptr;
  }
}

// The same three bits mean half the ratio for the watchdog: 1:1 to 1:128 there, 1:2 to 1:256 for
// the timer.
void OptDialog::label_ratios() {
  const int base = asgn_wdt_->isChecked() ? 1 : 2;
  for (int i = 0; i < 8; ++i) ratio_[static_cast<size_t>(i)]->setText(QString::asprintf("1:%d", base << i));
}

void OptDialog::accept() {
  int ps = 0;
  for (int i = 0; i < 8; ++i)
    if (ratio_[static_cast<size_t>(i)]->isChecked()) ps = i;
  // The value is rebuilt from the controls alone, so bits above 32 come out as 0.
  Reg.value = static_cast<uint32_t>((src_pin_->isChecked() ? 32 : 0) + (trig_fall_->isChecked() ? 16 : 0) +
                                    (asgn_wdt_->isChecked() ? 8 : 0) + ps);
  Reg.chng = Reg.active = 1;
  QDialog::accept();
}

// ------------------------------------------------------------------ processor options

Opt1Dialog::Opt1Dialog(int& wdog, float& xtal, int& mhz, QWidget* parent)
    : QDialog(parent), WDog(wdog), Xtal(xtal), Mhz(mhz) {
  setWindowTitle("Processor Options");
  wdog_ = new QCheckBox("Watchdog Timer", this);
  wdog_->setGeometry(14, 10, 180, 20);
  wdog_->setProperty("id", 401);
  wdog_->setChecked(wdog != 0);
  label(this, "Osc Freq", 14, 42, 70);
  freq_ = value_edit(this, 402);
  freq_->setGeometry(90, 40, 90, 22);
  // The width of 7 pads 4 to " 4.0000"; accept trims the text because from_chars does not skip
  // leading blanks.
  freq_->setText(QString::asprintf("%7.4f", static_cast<double>(xtal)));
  auto* g = new QButtonGroup(this);
  mhz_ = new QRadioButton("Mhz", this);
  mhz_->setGeometry(190, 32, 60, 20);
  mhz_->setProperty("id", 403);
  khz_ = new QRadioButton("Khz", this);
  khz_->setGeometry(190, 54, 60, 20);
  khz_->setProperty("id", 404);
  g->addButton(mhz_);
  g->addButton(khz_);
  (mhz ? mhz_ : khz_)->setChecked(true);
  ok_cancel(this, 260, 120);
}

void Opt1Dialog::accept() {
  // The check box and the unit are stored even when the frequency is refused. The number is not
  // rescaled when the unit changes.
  WDog = wdog_->isChecked() ? 1 : 0;
  Mhz = mhz_->isChecked() ? 1 : 0;
  // the leading numeric part of the text; none reads as 0
  const std::string t = freq_->text().trimmed().toStdString();
  float f = 0.0f;
  // On failure from_chars leaves f at 0, which the test below refuses, so Xtal keeps its old
  // value. "20x" gives 20, "abc" is reported; "inf" and "nan" do parse, and the same test turns
  // them away.
  std::from_chars(t.data(), t.data() + t.size(), f);
  // every time display divides by the frequency
  if (!(f > 0.0f) || !std::isfinite(f))
    report(this, "DATA ERROR", "Number out of limits");
  else
    Xtal = f;
  QDialog::accept();
}

}  // namespace chiprun
