// The editor's dialogs: the four element dialogs ("Edit"), the About box, the
// approximation dialog and the simulator setup dialog.  Geometry is given in dialog
// units, two pixels each.
#pragma once

#include "schematic/drawing.h"
#include "schematic/netlists.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <string>

class QLineEdit;
class QCheckBox;
class QRadioButton;

namespace schematic {

inline constexpr int kDialogUnit = 2;

// OK of an element dialog: the name (at most 9 characters typed, its first character
// kept as the kind's letter), each value field read as the C library reads a number
// (1k gives 1, text that is no number gives 0), and the symbolic flag.
void apply_element_fields(ElementRecord& e, const std::string& name, const std::array<std::string, 3>& values,
                          int value_count, bool symbolic);

class ElementDialog : public QDialog {
  Q_OBJECT
 public:
  // The dialog of the element's kind (DIALOG_0 to DIALOG_3); `e` must have one.
  ElementDialog(QWidget* parent, ElementRecord& e);
  QLineEdit* name_edit() const { return name_; }
  QLineEdit* value_edit(int k) const { return values_[static_cast<std::size_t>(k)]; }
  QCheckBox* symbolic_box() const { return symbolic_; }

 private:
  void ok();
  ElementRecord& e_;
  int value_count_ = 0;
  QLineEdit* name_ = nullptr;
  std::array<QLineEdit*, 3> values_{};
  QCheckBox* symbolic_ = nullptr;
};

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent);
  static QString text();
};

// "Approximate Analysis": the mode and the error in percent.  The edit starts with the
// profile's APPR/error (default "5"); OK refuses more than 100 with a beep, else writes
// the text typed back to the profile.
class ApproximationDialog : public QDialog {
  Q_OBJECT
 public:
  ApproximationDialog(QWidget* parent, AnalysisMode& mode, std::filesystem::path profile);
  QLineEdit* error_edit() const { return error_; }
  QRadioButton* symbolic_button() const { return symbolic_; }
  QRadioButton* mixed_button() const { return mixed_; }
  // What OK does; false when the dialog stays open.
  bool accept_input();

 private:
  AnalysisMode& mode_;
  std::filesystem::path profile_;
  QLineEdit* error_ = nullptr;
  QRadioButton* symbolic_ = nullptr;
  QRadioButton* mixed_ = nullptr;
};

// "PSpice Setup": the simulator batch file's path (profile PSPICE/PATH, "PSPICE.BAT"
// when absent).
class SetupDialog : public QDialog {
  Q_OBJECT
 public:
  SetupDialog(QWidget* parent, std::filesystem::path profile);
  QLineEdit* path_edit() const { return path_; }
  void accept_input();

 private:
  std::filesystem::path profile_;
  QLineEdit* path_ = nullptr;
};

}  // namespace schematic
