/*
 * Asks the user a question through a modal QMessageBox, or answers it unasked in batch mode. The
 * button set first becomes an ordered list of answers, and that list drives the rest: checking the
 * default, adding the buttons, choosing the escape button and turning the pressed button back into
 * an answer. Batch mode returns before a QMessageBox is made.
 */
#include "platform/win/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace suite::win {

// Only the variable's presence counts, so SUITE_BATCH=0 switches batch mode on as well.
bool batch_mode() { return qEnvironmentVariableIsSet("SUITE_BATCH"); }

int title_bar_width(const QString& title) {
  // Window managers draw titles in a bold font of about the application's size.
  QFont font = QApplication::font();
  font.setBold(true);
  constexpr int kCaptionButtons = 4 * 32;  // the window menu, minimise, maximise, close
  constexpr int kMargins = 40;
  return QFontMetrics(font).horizontalAdvance(title) + kCaptionButtons + kMargins;
}

namespace {

std::vector<Answer> answers_of(Buttons b) {
  switch (b) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
  }
  return {Answer::Ok};
}

QMessageBox::StandardButton standard(Answer a) {
  switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon qt_icon(Icon i) {
  switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Stop: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Answer message_box(QWidget* parent, const QString& title, const QString& text, Icon icon, Buttons buttons,
                   Answer default_answer) {
  std::vector<Answer> answers = answers_of(buttons);
  Answer def = answers.front();
  // A default that is not among the buttons is dropped: YesNo with Answer::Ok gives Yes, the first
  // in the list.
  for (Answer a : answers)
    if (a == default_answer) def = a;
  if (batch_mode()) {
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
    return def;
  }
  QMessageBox box(qt_icon(icon), title, text, QMessageBox::NoButton, parent);
  for (Answer a : answers) box.addButton(standard(a));
  // The buttons must be in the box by now, since Qt looks the default and escape buttons up among
  // those added.
  box.setDefaultButton(standard(def));
  bool has_cancel = std::find(answers.begin(), answers.end(), Answer::Cancel) != answers.end();
  box.setEscapeButton(standard(has_cancel ? Answer::Cancel : def));
  // QMessageBox sizes itself from its text and buttons only, and lays itself out again
  // when shown: a spacer across its grid keeps it wide enough for the title.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int need = title_bar_width(title) - grid->contentsMargins().left() - grid->contentsMargins().right();
    // The grid takes ownership of the spacer. Its new last row spans the columns and has no height
    // of its own, so only the width is forced.
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  int r = box.exec();
  for (Answer a : answers)
    if (r == standard(a)) return a;
  return has_cancel ? Answer::Cancel : def;
}

}  // namespace suite::win
