#include "symbolic/symtra_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QPainter>

#include <csignal>
#include <cstdio>

#include "platform/win/message_box.h"
#include "platform/win/program_start.h"
#include "symbolic/fatal_error.h"
#include "symbolic/progress.h"

namespace symbolic {

// Where the expansion's progress is drawn: the window's client area.
class ProgressView : public QWidget {
 public:
  explicit ProgressView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
  }
  bool shown = false;
  int ora = 0;
  int percent = 0;
  bool bar = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!shown) return;
    QPainter p(this);
    // The clock: a white disc (which also erases the old hand) and the hand.  Like the
    // frame below, the face (63,13)-(87,37) ends one pixel before its right and bottom.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(63, 13, 23, 23));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(75, 25, 75 + xp[ora], 25 + yp[ora]);
    if (!bar) return;
    // The bar in its frame, and the percentage on it.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(25, 40, 99, 24);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(255, 0, 140));
    p.drawRect(26, 41, percent, 22);
    p.setPen(Qt::black);
    p.drawText(QRect(26, 41, 98, 23), Qt::AlignCenter | Qt::TextSingleLine, QString::asprintf("%d%%", percent));
  }
};

namespace {
// Thrown from the progress step to end an analysis that the user closed.
struct StopAnalysis {};
// Thrown from the progress step when SIGINT or SIGTERM arrived.
struct StoppedBySignal {
  int signal;
};

volatile std::sig_atomic_t stop_signal = 0;
extern "C" void note_stop_signal(int sig) { stop_signal = sig; }

// While an analysis runs, SIGINT and SIGTERM stop it at its next step instead of
// ending the program at once, so that it ends cleanly: nothing written, exit code 1.
class StopSignals {
 public:
  StopSignals() {
    stop_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = note_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old_int_);
    sigaction(SIGTERM, &sa, &old_term_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction old_int_ {}, old_term_ {};
};
}  // namespace

SymtraWindow::SymtraWindow(const CommandLine& cl, QWidget* parent)
    : QMainWindow(parent),
      view_(new ProgressView(this)),
      filin_(QString::fromStdString(cl.filin.string())),
      app_mode_(cl.app_mode),
      app_err_(cl.app_err) {
  setObjectName("Symtra");
  setWindowTitle("Symtra");
  setCentralWidget(view_);
  bool with_path = !filin_.isEmpty();
  if (!with_path) {
    struct Item {
      const char* text;
      Command id;
    } items[] = {{"&File", File}, {"&Start", Start}, {"&Edit", Edit}, {"&Graph", Graph}, {"&Exit", Exit}};
    for (const Item& it : items) {
      QAction* a = menuBar()->addAction(it.text);
      a->setData(static_cast<int>(it.id));
      connect(a, &QAction::triggered, this, [this, id = it.id] { command(id); });
    }
  }
  move(50, 50);
  resize(with_path ? QSize(150, 100) : QSize(400, 300));
  if (with_path) QCoreApplication::postEvent(this, new QEvent(kStartAnalysis));
}

SymtraWindow::~SymtraWindow() = default;

QAction* SymtraWindow::action(Command c) const {
  for (QAction* a : menuBar()->actions())
    if (a->data().toInt() == c) return a;
  return nullptr;
}

void SymtraWindow::command(int id) {
  switch (id) {
    case File: {
      if (running_) return;
      QString chosen = QFileDialog::getOpenFileName(this, QString(), ".", "*.CRC");
      if (chosen.isEmpty()) return;
      filin_ = chosen;
      setWindowTitle(QString("SYMTRA - %1").arg(filin_));
      update();
      return;
    }
    case Start:
      QCoreApplication::postEvent(this, new QEvent(kStartAnalysis));
      return;
    case Edit:
      filin_ = QString::fromStdString(estens(filin_.toStdString(), ".crc").string());
      if (!suite::win::start_program("Notepad.exe", {filin_}))
        suite::win::message_box(this, "Symtra",
                                "Cannot show " + filin_ + ": no text viewer could be started !\n"
                                "Name one in the environment variable SUITE_TEXT_VIEWER.",
                                suite::win::Icon::Stop);
      return;
    case Exit:
      close();
      return;
    case Graph:
      filgrf_ = QString::fromStdString(estens(filin_.toStdString(), ".grf").string());
      suite::win::start_program("Plotwin.exe", {filgrf_});
      return;
    default:
      return;
  }
}

bool SymtraWindow::event(QEvent* e) {
  if (e->type() == kStartAnalysis) {
    analysis();
    return true;
  }
  return QMainWindow::event(e);
}

void SymtraWindow::closeEvent(QCloseEvent* e) {
  if (running_) {
    // The expansion is below us on the stack: it stops at its next step and the
    // window closes then.
    stop_requested_ = true;
    e->ignore();
    return;
  }
  e->accept();
  finish(0);
}

void SymtraWindow::progress(const Progress& p, bool bar) {
  view_->shown = true;
  view_->ora = p.ora;
  if (bar) {
    view_->bar = true;
    view_->percent = p.ppv;
  }
  // Drawing and letting events through at every step would cost more than the
  // expansion; a new percentage or a fiftieth of a second since the last is enough.
  if (bar || !since_drawn_.isValid() || since_drawn_.elapsed() >= 20) {
    view_->repaint();
    emit progressDrawn(view_->ora, view_->percent);
    QCoreApplication::processEvents();
    since_drawn_.restart();
  }
  if (stop_signal != 0) throw StoppedBySignal{stop_signal};
  if (stop_requested_) throw StopAnalysis{};
}

void SymtraWindow::analysis() {
  // One analysis at a time: a start asked for while one runs is refused.
  if (running_ || done_) return;
  running_ = true;
  ++analyses_;
  StopSignals stop_signals;
  try {
    std::filesystem::path grf = analyse(filin_.toStdString(), app_mode_, app_err_,
                                        [this](const Progress& p, bool bar) { progress(p, bar); });
    running_ = false;
    filin_ = QString::fromStdString(estens(filin_.toStdString(), ".grf").string());
    // Whether the plotter started is not examined.
    suite::win::start_program("Plotwin.exe", {QString::fromStdString(grf.string())});
    finish(0);
  } catch (const StopAnalysis&) {
    running_ = false;
    finish(0);
  } catch (const StoppedBySignal& s) {
    running_ = false;
    stopped_by(s.signal);
  } catch (const FatalError& e) {
    running_ = false;
    // A signal that broke off a wait for the netlist is what ended the analysis.
    if (stop_signal != 0)
      stopped_by(stop_signal);
    else
      fatal(e);
  }
}

void SymtraWindow::stopped_by(int signal) {
  // No box: whoever sent the signal wants the program to end, not to wait for a click.
  std::fprintf(stderr, "symtra: the analysis was stopped by %s; no file was written\n",
               signal == SIGINT ? "SIGINT" : "SIGTERM");
  finish(1);
}

void SymtraWindow::fatal(const FatalError& e) {
  suite::win::message_box(this, kFatalTitle, QString::fromStdString(e.text()), suite::win::Icon::Stop);
  finish(1);
}

void SymtraWindow::finish(int code) {
  if (done_) return;
  done_ = true;
  hide();
  emit finished(code);
}

}  // namespace symbolic
