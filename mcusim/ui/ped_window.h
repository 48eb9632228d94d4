// The source editor "PROGRAM": a text window with New, Open, Save, Save As, the edit
// commands and search and replace, extended with assembling (error lines inserted
// below the faulty lines), printing, a printer set-up and a save that still writes a
// text an assembly has marked unmodified.  Closing or minimizing it only hides it.
#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "mcusim/assembler.h"

class QPrinter;
class QAction;

namespace chiprun {

// The pages of a printout of `lines` with `page_lines` lines per page: each page's
// source lines (the header and the blank below it take two lines).
std::vector<std::vector<QString>> print_pages(const std::vector<QString>& lines, int page_lines);

class PEdWindow : public QMainWindow {
  Q_OBJECT
 public:
  PEdWindow(mcusim::PicCore& core, bool& MODFLAG, QWidget* parent);
  ~PEdWindow() override;

  QPlainTextEdit* edit() const { return edit_; }
  QAction* action(int id) const;
  void command(int id);

  const std::filesystem::path& file_name() const { return file_; }
  bool open_file(const std::filesystem::path& p);  // false after the message
  bool save_to(const std::filesystem::path& p);    // false after the message; the text stays
  bool modified() const { return edit_->document()->isModified(); }
  bool CanClose();  // the main window's question at the end

  // Finds `text` from the caret on; false when it is not there (after the message).
  bool find_next(const QString& text);
  int replace(const QString& find, const QString& with, bool all);

  void Assemble();
  const mcusim::SymTab& Tab() const { return Tab_; }
  const int& nSym() const { return nSym_; }
  // The source text changed since the program in memory was assembled from it.
  bool changed_since_assembly() const { return modified() || stale_; }

  void select_line(int line);  // its first up to 4 characters
  int caret_line() const;

  // Prints every line to `printer` (header "Page %d   -  %s").
  void print(QPrinter& printer);
  bool print_to_file(const QString& pdf);
  QPrinter& printer() { return *Printer; }

  // Stand-ins for the file dialogs (tests): the chosen path, or empty for cancel.
  std::function<QString(bool save, const QString& suggested)> choose_file;
  std::function<void()> rom_refresh;
  std::function<void()> hide_requested;

 protected:
  void closeEvent(QCloseEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  QString ask_file(bool save, const QString& suggested);
  bool save();
  bool save_as();
  mcusim::PicCore& core_;
  bool& MODFLAG_;
  QPlainTextEdit* edit_;
  std::filesystem::path file_;
  std::map<int, QAction*> actions_;
  mcusim::SymTab Tab_;
  int nSym_ = 0;
  bool stale_ = false;
  QString find_text_;
  std::unique_ptr<QPrinter> Printer;
};

}  // namespace chiprun
