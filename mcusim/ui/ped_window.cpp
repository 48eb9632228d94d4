/*
 * Edits a PIC source text, assembles it into the simulator core and saves, searches and prints it.
 * Menu actions carry numeric ids that lead to one command switch, which calls the file, search and
 * assembly methods. Three marks tell how far the text has moved on: the document's modified flag,
 * MODFLAG_, shared by reference with the owner, for a file that lags behind, and stale_ for a
 * program in memory that does not come from this text. Opening and assembling set the modified
 * flag after filling the editor, because setPlainText resets it.
 */
#include "mcusim/ui/ped_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>

#include "mcusim/ui/report.h"
#include "platform/base/files.h"
#include "platform/win/message_box.h"

namespace chiprun {

namespace fs = std::filesystem;
using suite::win::Answer;
using suite::win::Buttons;
using suite::win::Icon;

namespace {

// The cut at 132 characters comes before the expansion, so a line with tabs can print wider. A tab
// adds at least one space and goes on to the next multiple of 8: after AB it adds 6, and the next
// character lands in column 8, counted from 0.
QString expand_tabs(const QString& line) {
  QString out;
  for (QChar c : line.left(132)) {
    if (c == '\t')
      do out += ' '; while (out.size() % 8 != 0);
    else
      out += c;
  }
  return out;
}

// Text as loaded: LF, CR LF and a bare CR all end a line.
QString normalized(const std::string& bytes) {
  // Latin-1 gives each byte the character of the same number, so bytes above 127 survive loading
  // whatever code page the source used.
  QString t = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // The pairs must go first: replacing bare CRs first would turn each CR LF into two line ends.
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

}  // namespace

// Fills the pages in order: with 60 lines per page, 130 source lines are split into 58, 58 and 14.
// The minimum of one source line keeps the loop moving when page_lines is 2 or less. An empty list
// gives no pages.
std::vector<std::vector<QString>> print_pages(const std::vector<QString>& lines, int page_lines) {
  std::vector<std::vector<QString>> pages;
  const int room = std::max(1, page_lines - 2);
  size_t CurLine = 0;
  while (CurLine < lines.size()) {
    std::vector<QString> page;
    for (int n = 0; n < room && CurLine < lines.size(); ++n) page.push_back(lines[CurLine++]);
    pages.push_back(std::move(page));
  }
  return pages;
}

PEdWindow::PEdWindow(mcusim::PicCore& core, bool& MODFLAG, QWidget* parent)
    : QMainWindow(parent, Qt::Window), core_(core), MODFLAG_(MODFLAG), edit_(new QPlainTextEdit(this)),
      Printer(std::make_unique<QPrinter>()) {
  setWindowTitle("PROGRAM");
  QFont f("Liberation Mono");
  f.setPixelSize(13);
  edit_->setFont(f);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setCentralWidget(edit_);
  // The id kept with an action is what command() receives and what action() looks up. A null menu
  // puts the entry straight on the menu bar.
  auto add = [this](QMenu* m, const char* text, int id, QKeySequence key = {}) {
    QAction* a = m ? m->addAction(text) : menuBar()->addAction(text);
    a->setData(id);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, id] { command(id); });
    actions_[id] = a;
  };
  QMenu* file = menuBar()->addMenu("&File");
  add(file, "&New", 24329);
  add(file, "&Open...", 24330);
  add(file, "&Save", 24333);
  add(file, "Save &as...", 24334);
  add(file, "&Print...", 101);
  add(file, "P&rinter setup...", 102);
  add(file, "E&xit", 24340);
  QMenu* ed = menuBar()->addMenu("&Edit");
  add(ed, "&Undo", 24325, QKeySequence(Qt::ALT | Qt::Key_Backspace));
  add(ed, "&Cut", 24320, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  add(ed, "C&opy", 24321, QKeySequence(Qt::CTRL | Qt::Key_Insert));
  add(ed, "&Paste", 24322, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  add(ed, "&Delete", 24323);
  add(ed, "C&lear All", 24324, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  QMenu* search = menuBar()->addMenu("&Search");
  add(search, "&Find...", 24326);
  add(search, "&Replace...", 24327);
  add(search, "&Next", 24328, QKeySequence(Qt::Key_F3));
  add(nullptr, "&Assemble", 400);
  // Keeps the keys to this window, so they do not fire while the main window is the active one.
  for (auto& [id, a] : actions_) a->setShortcutContext(Qt::WindowShortcut);
  setGeometry(10, 260, 300, 220);
}

// Defined here because unique_ptr needs the complete QPrinter to delete it, and the header only
// declares that class.
PEdWindow::~PEdWindow() = default;

// Returns null for an id that no menu entry uses.
QAction* PEdWindow::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// An empty result means cancel. The hook is asked first, so it also works in batch mode, where a
// real dialog would wait for an answer.
QString PEdWindow::ask_file(bool save, const QString& suggested) {
  if (choose_file) return choose_file(save, suggested);
  if (suite::win::batch_mode()) return {};
  return save ? QFileDialog::getSaveFileName(this, "Save As", suggested, "Source (*.asm);;All files (*)")
              : QFileDialog::getOpenFileName(this, "Open", suggested, "Source (*.asm);;All files (*)");
}

namespace {
// A small find or replace dialog; the caller reads its fields.
struct SearchDialog : QDialog {
  QLineEdit* find = new QLineEdit(this);
  // This field and the check box below exist only in replace mode; for a plain find they stay null
  // and must not be read.
  QLineEdit* with = nullptr;
  QCheckBox* all = nullptr;
  SearchDialog(QWidget* parent, bool replace, const QString& text) : QDialog(parent) {
    setWindowTitle(replace ? "Replace" : "Find");
    auto* form = new QFormLayout(this);
    find->setText(text);
    form->addRow("Find:", find);
    if (replace) {
      with = new QLineEdit(this);
      all = new QCheckBox("Replace all", this);
      form->addRow("Replace:", with);
      form->addRow(all);
    }
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(bb);
  }
};
}  // namespace

// Serves the menu actions and callers that pass an id directly; an unknown id does nothing. In
// batch mode the print, set-up and search cases return before they would open a modal dialog.
void PEdWindow::command(int id) {
  switch (id) {
    case 24329:  // New
      if (!CanClose()) return;
      edit_->clear();
      edit_->document()->setModified(false);
      file_.clear();
      // The emptied text no longer matches the program in memory, so the run commands ask for a
      // new assembly.
      stale_ = true;
      setWindowTitle("PROGRAM");
      break;
    case 24330: {  // Open
      if (!CanClose()) return;
      QString p = ask_file(false, QString::fromStdString(file_.string()));
      if (!p.isEmpty()) open_file(p.toStdString());
      break;
    }
    case 24333: save(); break;
    case 24334: save_as(); break;
    case 101: {
      if (suite::win::batch_mode()) return;
      QPrintDialog d(Printer.get(), this);
      if (d.exec() == QDialog::Accepted) print(*Printer);
      break;
    }
    case 102: {
      if (suite::win::batch_mode()) return;
      QPageSetupDialog d(Printer.get(), this);
      d.exec();
      break;
    }
    case 24340:
      hide();
      if (hide_requested) hide_requested();
      break;
    case 24325: edit_->undo(); break;
    case 24320: edit_->cut(); break;
    case 24321: edit_->copy(); break;
    case 24322: edit_->paste(); break;
    case 24323: edit_->textCursor().removeSelectedText(); break;
    case 24324: edit_->selectAll(); edit_->textCursor().removeSelectedText(); break;
    case 24326:
    case 24327: {
      if (suite::win::batch_mode()) return;
      SearchDialog d(this, id == 24327, find_text_);
      // Cancel or an empty field leaves the previous search text in place for Next.
      if (d.exec() != QDialog::Accepted || d.find->text().isEmpty()) return;
      find_text_ = d.find->text();
      if (id == 24326)
        find_next(find_text_);
      else
        replace(find_text_, d.with->text(), d.all->isChecked());
      break;
    }
    case 24328:
      if (!find_text_.isEmpty()) find_next(find_text_);
      break;
    case 400: Assemble(); break;
    default: break;
  }
}

// The editor is touched only after the file has been read, so a failed open leaves the text, file
// name and flags as they were.
bool PEdWindow::open_file(const fs::path& p) {
  fs::path found = suite::resolve_case(p);
  std::string error;
  auto bytes = suite::read_file(found, &error);
  if (!bytes) {
    report(this, "FILE ERROR", QString("Cannot open file %1: %2").arg(QString::fromStdString(p.string()), QString::fromStdString(error)));
    return false;
  }
  edit_->setPlainText(normalized(*bytes));
  edit_->document()->setModified(false);
  file_ = found;
  stale_ = true;
  MODFLAG_ = false;
  setWindowTitle("PROGRAM - " + QString::fromStdString(found.filename().string()));
  return true;
}

// The file name, flags and title change only after a successful write; after a failure the text
// still counts as unsaved.
bool PEdWindow::save_to(const fs::path& p) {
  std::string text = edit_->toPlainText().toLatin1().toStdString();
  // The final line end is added to the written copy, not to the editor. An empty text is written
  // as an empty file.
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::string error;
  if (!suite::write_file_atomic(p, text, &error)) {
    report(this, "FILE ERROR",
           QString("Cannot save file %1: %2\nThe text is kept.").arg(QString::fromStdString(p.string()), QString::fromStdString(error)));
    return false;
  }
  file_ = p;
  edit_->document()->setModified(false);
  MODFLAG_ = false;
  setWindowTitle("PROGRAM - " + QString::fromStdString(p.filename().string()));
  return true;
}

bool PEdWindow::save() {
  // An assembly clears the edit control's flag; MODFLAG still knows the file is behind.
  if (!modified() && !MODFLAG_) return true;
  if (file_.empty()) return save_as();
  return save_to(file_);
}

// False stands for a cancelled dialog as well as a failed write.
bool PEdWindow::save_as() {
  QString suggested = file_.empty() ? QString("NEWPIC.ASM") : QString::fromStdString(file_.string());
  QString p = ask_file(true, suggested);
  if (p.isEmpty()) return false;
  return save_to(p.toStdString());
}

// True tells the caller that the text may be dropped: nothing is unsaved, the answer was No, or
// saving succeeded. After Yes, cancelling the file dialog gives false too, so the text stays.
bool PEdWindow::CanClose() {
  if (!modified() && !MODFLAG_) return true;
  Answer a = report(this, "FILE CHANGED", "PROGRAM FILE CHANGED - SAVE?", Icon::Question, Buttons::YesNoCancel);
  if (a == Answer::No) return true;
  if (a == Answer::Cancel) return false;
  return save_as();
}

// The editor's find selects the hit, ignores case by default and does not wrap round at the end of
// the text.
bool PEdWindow::find_next(const QString& text) {
  if (edit_->find(text)) return true;
  report(this, "Find", QString("\"%1\" not found").arg(text), Icon::Information);
  return false;
}

// Returns the number of replacements. Each hit is selected by find, and insertText puts the new
// text in its place with the caret behind it, so replacing A by AA does not find its own output
// again.
int PEdWindow::replace(const QString& find, const QString& with, bool all) {
  int n = 0;
  QTextCursor c = edit_->textCursor();
  if (all) c.movePosition(QTextCursor::Start);
  edit_->setTextCursor(c);
  // The edit block belongs to the document, so the insertions made through other cursors join it
  // and one Undo takes them all back.
  c.beginEditBlock();
  while (edit_->find(find)) {
    edit_->textCursor().insertText(with);
    ++n;
    if (!all) break;
  }
  c.endEditBlock();
  if (n == 0) report(this, "Replace", QString("\"%1\" not found").arg(find), Icon::Information);
  return n;
}

// Passes a copy of the lines to the assembler, which may change them, then brings the editor, the
// caret and the flags in line with the result.
void PEdWindow::Assemble() {
  mcusim::SourceText src;
  const QString text = edit_->toPlainText();
  for (const QString& l : text.split('\n')) src.lines.push_back(l.toLatin1().toStdString());
  // Splitting a text that ends in a line end gives one empty string too many: A and B, each with a
  // line end, give three parts, and the last is dropped.
  if (!src.lines.empty() && src.lines.back().empty() && text.endsWith('\n')) src.lines.pop_back();
  src.file_name = file_;
  src.modified = modified();
  mcusim::AsmHooks hooks;
  hooks.message = [this](const std::string& title, const std::string& msg, bool warn) {
    QString t = QString::fromStdString(msg);
    t.replace("\r\n", "\n");
    report(this, QString::fromStdString(title), t, warn ? Icon::Warning : Icon::Information);
  };
  // The member is looked up at the time of the call, so the owner can set or change it after
  // construction.
  hooks.rom_refresh = [this] {
    if (rom_refresh) rom_refresh();
  };
  const int caret = edit_->textCursor().position();
  mcusim::AsmResult res = mcusim::Assemble(src, core_, Tab_, nSym_, MODFLAG_, hooks);
  QStringList out;
  for (const std::string& l : src.lines) out << QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size()));
  QString joined = out.join('\n');
  // The text is replaced only if it differs, because setPlainText discards the undo history and
  // the caret. The caret goes back to its old offset, limited to the new length in case the text
  // became shorter.
  if (joined != text) {
    edit_->setPlainText(joined);
    QTextCursor c = edit_->textCursor();
    c.setPosition(std::min(caret, static_cast<int>(joined.size())));
    edit_->setTextCursor(c);
  }
  // A failed assembly leaves the old program in memory: the text (now with its error
  // lines) counts as changed, so the run commands ask for a new assembly.
  const bool ok = res.nErrors == 0 && !src.lines.empty();
  stale_ = !ok;
  // Must follow setPlainText, which would reset the flag.
  edit_->document()->setModified(ok ? src.modified : true);
  if (rom_refresh) rom_refresh();
}

// Lines count from 0, and an invalid one leaves the caret alone. The block length includes its
// line end, hence the minus 1: NOP has length 4 and gets 3 characters selected.
void PEdWindow::select_line(int line) {
  QTextBlock b = edit_->document()->findBlockByNumber(line);
  if (!b.isValid()) return;
  QTextCursor c(b);
  c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, std::min(4, b.length() - 1));
  edit_->setTextCursor(c);
}

// Counts from 0 like select_line, so the two can be combined and compared with the core's line
// table.
int PEdWindow::caret_line() const { return edit_->textCursor().blockNumber(); }

void PEdWindow::print(QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer)) {
    report(this, "Print", "Cannot start the printer.");
    return;
  }
  QFont f("Liberation Mono");
  f.setPointSize(10);
  p.setFont(f);
  const QFontMetrics fm(f, &printer);
  const int lh = fm.lineSpacing();
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // A minimum of 3 leaves room for the header, the blank line and one source line. A drawable
  // height of 1000 with a line spacing of 16 gives 62 lines, 60 of them source.
  const int page_lines = std::max(3, page.height() / lh);
  std::vector<QString> lines;
  for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text());
  const QString name = file_.empty() ? QString("NEWPIC.ASM") : QString::fromStdString(file_.filename().string());
  auto pages = print_pages(lines, page_lines);
  for (size_t n = 0; n < pages.size(); ++n) {
    if (n > 0) printer.newPage();
    p.drawText(0, fm.ascent(), QString::asprintf("Page %d   -  ", static_cast<int>(n + 1)) + name);
    // Row 0 holds the header and row 1 stays blank. drawText takes the baseline, so the ascent is
    // added to the top of the row.
    int row = 2;
    for (const QString& l : pages[n]) {
      if (!l.isEmpty()) p.drawText(0, row * lh + fm.ascent(), expand_tabs(l));
      ++row;
    }
  }
  p.end();
}

// print returns no result, so the existence of the file is taken as the sign of success.
bool PEdWindow::print_to_file(const QString& pdf) {
  Printer->setOutputFormat(QPrinter::PdfFormat);
  Printer->setOutputFileName(pdf);
  print(*Printer);
  return QFile::exists(pdf);
}

// The event is refused so that Qt does not close the window; hiding it keeps the text and the undo
// history.
void PEdWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
  if (hide_requested) hide_requested();
}

void PEdWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && isMinimized()) {
    // The minimized state is cleared before hiding, so that the next show brings up a normal
    // window.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    if (hide_requested) hide_requested();
  }
}

}  // namespace chiprun
