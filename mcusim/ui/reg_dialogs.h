// The six modal dialogs of the front panel: one register, the general registers, the
// stack, a port (latch, direction, inputs), the OPTION register of the 12-bit models and
// the processor options.  Numbers are typed in the assembler's number forms, at most 15
// characters; a faulty value is reported ("DATA ERROR") and not stored, and OK closes
// the dialog all the same.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

#include "mcusim/pic_core.h"

class QLineEdit;
class QListWidget;
class QLabel;
class QCheckBox;
class QRadioButton;

namespace chiprun {

// The text of an edit field as a register value not above `max`: the value, or nothing
// after reporting "Not A Number" or "Number Too large (MAX %d)".
std::optional<uint32_t> read_value(QWidget* parent, const QString& text, uint32_t max);

// A line edit of at most 15 characters.
QLineEdit* value_edit(QWidget* parent, int id);

class RegDialog : public QDialog {
  Q_OBJECT
 public:
  RegDialog(mcusim::PicReg& reg, QWidget* parent);
  QLineEdit* edit() const { return edit_; }
  void accept() override;

 private:
  mcusim::PicReg& Reg;
  QLineEdit* edit_;
};

class FRegDialog : public QDialog {
  Q_OBJECT
 public:
  FRegDialog(mcusim::PicCore& core, int Regptr, QWidget* parent);
  QListWidget* list() const { return list_; }
  QLineEdit* edit() const { return edit_; }
  QLabel* name() const { return name_; }
  void select(int entry);  // as a click on list entry `entry`
  void accept() override;
  int chosen() const { return chosen_; }  // the register OK stored, or -1

 private:
  QString entry_text(int entry) const;
  mcusim::PicReg& target(int entry) const;
  bool commit();
  mcusim::PicCore& core_;
  QListWidget* list_;
  QLineEdit* edit_;
  QLabel* name_;
  int Lp = 0;
  int Topreg = 0;
  std::array<uint32_t, 256> w_val{};
  std::array<int, 256> r_val{};
  int chosen_ = -1;
  bool selecting_ = false;
};

class StackDialog : public QDialog {
  Q_OBJECT
 public:
  StackDialog(mcusim::PicCore& core, QWidget* parent);
  QListWidget* list() const { return list_; }
  QLineEdit* edit() const { return edit_; }
  void select(int entry);
  void accept() override;

 private:
  mcusim::PicReg& slot(int entry) const;
  QString entry_text(int entry) const;
  bool commit();
  mcusim::PicCore& core_;
  QListWidget* list_;
  QLineEdit* edit_;
  std::array<uint32_t, 8> s_val{};
  int RegPtr = 0;
  bool selecting_ = false;
};

class IODialog : public QDialog {
  Q_OBJECT
 public:
  IODialog(mcusim::PicReg& reg, mcusim::PicReg& creg, uint8_t& ireg, QWidget* parent);
  QLineEdit* edit(int id) const;  // 316, 317, 318
  void refresh_input();           // the pins changed while the dialog is open
  void accept() override;

 private:
  mcusim::PicReg& Reg;
  mcusim::PicReg& CReg;
  uint8_t& IReg;
  std::array<QLineEdit*, 3> edits_{};
};

class OptDialog : public QDialog {
  Q_OBJECT
 public:
  OptDialog(mcusim::PicReg& reg, QWidget* parent);
  QRadioButton* radio(int id) const;
  void accept() override;

 private:
  void label_ratios();
  mcusim::PicReg& Reg;
  std::array<QRadioButton*, 8> ratio_{};
  QRadioButton *asgn_timer_, *asgn_wdt_, *trig_rise_, *trig_fall_, *src_pin_, *src_clock_;
};

class Opt1Dialog : public QDialog {
  Q_OBJECT
 public:
  Opt1Dialog(int& WDog, float& Xtal, int& Mhz, QWidget* parent);
  QCheckBox* watchdog() const { return wdog_; }
  QLineEdit* freq() const { return freq_; }
  QRadioButton* mhz() const { return mhz_; }
  QRadioButton* khz() const { return khz_; }
  void accept() override;

 private:
  int& WDog;
  float& Xtal;
  int& Mhz;
  QCheckBox* wdog_;
  QLineEdit* freq_;
  QRadioButton *mhz_, *khz_;
};

}  // namespace chiprun
