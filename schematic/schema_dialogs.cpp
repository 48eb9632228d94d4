/*
 * Builds the editor's dialogs in code with fixed geometry and moves what the user entered into the
 * caller's data or the settings profile. Each constructor that edits something fills its widgets
 * from the current values; the record, mode or profile is written on the OK path alone, so Cancel
 * leaves it as it was. Element edits go through apply_element_fields and c_number, which need no
 * window. The edited record and mode are held by reference and must outlive their dialogs.
 */
#include "schematic/schema_dialogs.h"

#include "schematic/settings_profile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cctype>
#include <charconv>

namespace schematic {

namespace {

// Turns dialog units into pixels: du(52, 21, 63, 12) gives x 104, y 42, width 126 and height 24.
QRect du(int x, int y, int w, int h) { return QRect(x * kDialogUnit, y * kDialogUnit, w * kDialogUnit, h * kDialogUnit); }

template <class W, class... A>
W* place(QWidget* parent, QRect r, A&&... a) {
  // The parent goes last, as Qt's widget constructors take it, and it owns the new widget, so the
  // returned pointer is not deleted by hand.
  auto* w = new W(std::forward<A>(a)..., parent);
  w->setGeometry(r);
  return w;
}

double c_number(const std::string& text) {
  // As the C library's conversion reads it (leading blanks, then as much as belongs to
  // a number; none gives 0), but always with a decimal point, whatever the locale.
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  // from_chars, unlike the C conversion, does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops without an error at the first character that does not belong, such as the k
  // of 1k; text with no number, or a value outside double's range, gives 0.
  return ec == std::errc() ? v : 0.0;
}

}  // namespace

void apply_element_fields(ElementRecord& e, const std::string& name, const std::array<std::string, 3>& values,
                          int value_count, bool symbolic) {
  // The first character cannot be changed by typing: with the record named R1, X12 becomes R12. A
  // record whose name is empty takes the letter of its kind.
  const char letter = e.name.empty() ? e.info().letter.front() : e.name.front();
  std::string n = name.substr(0, kMaxNameLength);
  // Makes sure there is a first character to overwrite; an empty name field leaves just the
  // letter.
  if (n.empty()) n = " ";
  n[0] = letter;
  e.name = n;
  // Values past value_count keep what the record held, so a dialog with one value field changes
  // values[0] alone.
  for (int k = 0; k < value_count && k < 3; ++k)
    e.values[static_cast<std::size_t>(k)] = c_number(values[static_cast<std::size_t>(k)].substr(0, 29));
  e.symbolic = symbolic ? 1 : 0;
}

// ---------------------------------------------------------------- element dialogs

ElementDialog::ElementDialog(QWidget* parent, ElementRecord& e) : QDialog(parent), e_(e) {
  setWindowTitle("Edit");
  setModal(true);
  struct Row {
    const char* label;
    int y;
  };
  // These sizes serve the dialog that has just a name; the cases below replace what differs and
  // add a row for each value.
  int w = 119, h = 34, check_x = 3, button_y = 21, ok_x = 60;
  std::vector<Row> rows{{"Name", 4}};
  switch (e.info().dialog) {
    case EditDialog::dialog_1:
      h = 51, check_x = 3, button_y = 36, ok_x = 59;
      rows.push_back({"Value", 21});
      break;
    case EditDialog::dialog_2:
      h = 69, check_x = 4, button_y = 55;
      rows.push_back({"Hgm", 21});
      rows.push_back({"Gbe", 38});
      break;
    case EditDialog::dialog_3:
      h = 77, check_x = 4, button_y = 65;
      rows.push_back({"Mutual", 19});
      rows.push_back({"Lp", 34});
      rows.push_back({"Ls", 49});
      break;
    default:
      break;
  }
  setFixedSize(w * kDialogUnit, h * kDialogUnit);
  // The name row is not a value, so three rows mean two values, edited as values[0] and values[1].
  value_count_ = static_cast<int>(rows.size()) - 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    place<QLabel>(this, du(4, rows[i].y, 43, 12), rows[i].label);
    auto* edit = place<QLineEdit>(this, du(52, rows[i].y, 63, 12));
    if (i == 0) {
      edit->setObjectName("101");
      edit->setText(QString::fromStdString(e.name));
      name_ = edit;
    } else {
      edit->setObjectName(QString::number(110 + static_cast<int>(i) - 1));
      edit->setText(QString::fromStdString(format_g(e.values[i - 1])));
      values_[i - 1] = edit;
    }
  }
  if (e.info().dialog != EditDialog::dialog_0) {
    symbolic_ = place<QCheckBox>(this, du(check_x, button_y, 51, 10), "Symbolic");
    symbolic_->setObjectName("103");
    symbolic_->setChecked(e.symbolic != 0);
  }
  auto* okb = place<QPushButton>(this, du(ok_x, button_y, 26, 10), "OK");
  okb->setObjectName("104");
  okb->setDefault(true);
  auto* cancel = place<QPushButton>(this, du(ok_x + 29, button_y, 26, 10), "Cancel");
  cancel->setObjectName("105");
  connect(okb, &QPushButton::clicked, this, &ElementDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ElementDialog::ok() {
  std::array<std::string, 3> v;
  for (int k = 0; k < value_count_; ++k) v[static_cast<std::size_t>(k)] = values_[static_cast<std::size_t>(k)]->text().toStdString();
  // symbolic_ stays null in the dialog without that box, where the test gives false and the flag
  // is written as 0.
  apply_element_fields(e_, name_->text().toStdString(), v, value_count_, symbolic_ && symbolic_->isChecked());
  accept();
}

// ---------------------------------------------------------------- About box

QString AboutBox::text() {
  return " TRAWIN Ver.1.0 Beta 1995\n"
         "Schematic editor for analysis and simulation\n"
         "\n"
         "Made by the developers of the EE suite\n"
         "for students of circuit theory";
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  setModal(true);
  setFixedSize(161 * kDialogUnit, 101 * kDialogUnit);
  // The box's own font (the system font, 10 points), so that its lines fit on every machine.
  QFont font("Liberation Sans");
  // A size in pixels matches the fixed pixel geometry; a size in points would change with the
  // screen's resolution and could outgrow the label.
  font.setPixelSize(13);
  font.setBold(true);
  setFont(font);
  auto* group = place<QFrame>(this, du(8, 7, 145, 55));
  group->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  group->setObjectName("102");
  auto* t = place<QLabel>(this, du(10, 12, 140, 48), text());
  t->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* bar = place<QFrame>(this, du(2, 68, 156, 5));
  bar->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  bar->setObjectName("101");
  auto* okb = place<QPushButton>(this, du(66, 75, 33, 20), "&OK");
  okb->setObjectName("1");
  okb->setDefault(true);
  connect(okb, &QPushButton::clicked, this, &QDialog::accept);
}

// ---------------------------------------------------------------- approximation dialog

ApproximationDialog::ApproximationDialog(QWidget* parent, AnalysisMode& mode, std::filesystem::path profile)
    : QDialog(parent), mode_(mode), profile_(std::move(profile)) {
  setWindowTitle("Approximate Analysis");
  setModal(true);
  setFixedSize(160 * kDialogUnit, 92 * kDialogUnit);
  auto* group = place<QGroupBox>(this, du(6, 4, 148, 40), "       Approximation mode:");
  group->setObjectName("101");
  // Both buttons have the dialog itself as parent, which is what makes Qt treat them as exclusive;
  // the group box is just a frame around them.
  symbolic_ = place<QRadioButton>(this, du(14, 16, 130, 10), "Completely symbolic");
  symbolic_->setObjectName("102");
  mixed_ = place<QRadioButton>(this, du(14, 29, 130, 10), "Mixed (symbolic in dominant terms)");
  mixed_->setObjectName("103");
  (mode.mixed ? mixed_ : symbolic_)->setChecked(true);
  place<QLabel>(this, du(6, 52, 90, 12), " Approximation error (%)");
  error_ = place<QLineEdit>(this, du(100, 51, 54, 12));
  error_->setObjectName("106");
  // The profile keeps the text as it was typed, so it comes back in the same form at the next
  // opening.
  error_->setText(QString::fromStdString(profile_string(profile_, "APPR", "error", "5")));
  auto* okb = place<QPushButton>(this, du(30, 72, 40, 14), "&OK");
  okb->setObjectName("104");
  okb->setDefault(true);
  auto* cancel = place<QPushButton>(this, du(90, 72, 40, 14), "&Cancel");
  cancel->setObjectName("105");
  connect(okb, &QPushButton::clicked, this, [this] {
    if (accept_input()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ApproximationDialog::accept_input() {
  const std::string typed = error_->text().toStdString();
  const auto error = parse_approximation_error(typed);
  // Refused input returns before anything is stored, so neither the mode nor the profile changes
  // while the dialog stays open.
  if (!error) {
    QApplication::beep();
    return false;
  }
  mode_.error_percent = *error;
  write_profile_string(profile_, "APPR", "error", typed);
  mode_.mixed = mixed_->isChecked();
  return true;
}

// ---------------------------------------------------------------- setup dialog

SetupDialog::SetupDialog(QWidget* parent, std::filesystem::path profile)
    : QDialog(parent), profile_(std::move(profile)) {
  setWindowTitle("PSpice Setup");
  setModal(true);
  setFixedSize(180 * kDialogUnit, 60 * kDialogUnit);
  place<QLabel>(this, du(8, 6, 164, 10), "Simulation Program (path and name)");
  path_ = place<QLineEdit>(this, du(8, 20, 164, 12));
  path_->setObjectName("101");
  path_->setMaxLength(99);
  path_->setText(QString::fromStdString(profile_string(profile_, "PSPICE", "PATH", "PSPICE.BAT")));
  auto* okb = place<QPushButton>(this, du(40, 40, 40, 14), "Ok");
  okb->setObjectName("102");
  okb->setDefault(true);
  auto* cancel = place<QPushButton>(this, du(100, 40, 40, 14), "Cancel");
  cancel->setObjectName("103");
  connect(okb, &QPushButton::clicked, this, [this] {
    accept_input();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SetupDialog::accept_input() {
  // Stores the path without looking for the file; whether it can be started shows at the run.
  write_profile_string(profile_, "PSPICE", "PATH", path_->text().left(99).toStdString());
}

}  // namespace schematic
