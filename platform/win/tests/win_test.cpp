// The Windows stand-ins: message boxes in batch and on screen, finding and starting
// programs with an argument vector, the text viewer setting, and the start-up locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <signal.h>
#include <sstream>

#include "platform/win/message_box.h"
#include "platform/win/program_start.h"
#include "platform/win/start_up.h"
#include "platform/testing/stub_program.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace suite::win;

// The tests' application, made by main before any test runs.
QApplication* app() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

class Win : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    old_path = qEnvironmentVariable("PATH");
  }
  void TearDown() override {
    qputenv("PATH", old_path.toLocal8Bit());
    qunsetenv("SUITE_TEXT_VIEWER");
  }
  // A stub program that writes its arguments, one per line, to `record`.
  fs::path stub(const fs::path& where, const std::string& name, const fs::path& record) {
    return suite::testing::write_recording_stub(where / name, record);
  }
  static std::string wait_for(const fs::path& p) { return suite::testing::wait_for_file(p).value_or(""); }
  suite::testing::TempDir temp;
  const fs::path dir = temp.path();
  QString old_path;
};

// Runs `f` with standard error going to a file and returns what it wrote.
template <class F>
std::string stderr_of(F&& f, const fs::path& file) {
  std::fflush(stderr);
  int saved = dup(2);
  FILE* out = std::fopen(file.c_str(), "w");
  dup2(fileno(out), 2);
  f();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(out);
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Win, BatchMessageBoxWritesTitleAndTextAndAnswersTheDefault) {
  qputenv("SUITE_BATCH", "1");
  ASSERT_TRUE(batch_mode());
  qunsetenv("SUITE_BATCH");
  EXPECT_FALSE(batch_mode());
  qputenv("SUITE_BATCH", "1");
  Answer a = Answer::Cancel;
  std::string said = stderr_of(
      [&] { a = message_box(nullptr, "ERROR !", "No file open", Icon::Stop); }, dir / "err.txt");
  EXPECT_EQ(said, "ERROR !: No file open\n");
  EXPECT_EQ(a, Answer::Ok);
  struct Case {
    Buttons b;
    Answer asked, got;
  } cases[] = {{Buttons::YesNoCancel, Answer::Ok, Answer::Yes},   {Buttons::YesNoCancel, Answer::No, Answer::No},
               {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel}, {Buttons::OkCancel, Answer::Yes, Answer::Ok},
               {Buttons::YesNo, Answer::No, Answer::No}};
  for (const Case& c : cases) {
    stderr_of([&] { a = message_box(nullptr, "t", "x", Icon::Question, c.b, c.asked); }, dir / "e2.txt");
    EXPECT_EQ(a, c.got);
  }
}

TEST_F(Win, ShownBoxAnswersWithItsButtons) {
  qunsetenv("SUITE_BATCH");
  // Enter presses the default button, Escape answers Cancel where there is one.
  struct Case {
    Buttons b;
    Answer def;
    int key;
    Answer got;
  } cases[] = {{Buttons::YesNoCancel, Answer::No, Qt::Key_Return, Answer::No},
               {Buttons::YesNoCancel, Answer::Yes, Qt::Key_Escape, Answer::Cancel},
               {Buttons::Ok, Answer::Ok, Qt::Key_Escape, Answer::Ok}};
  for (const Case& c : cases) {
    QString title;
    QTimer::singleShot(50, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      QTest::keyClick(box, static_cast<Qt::Key>(c.key));
    });
    Answer a = message_box(nullptr, "Schema", "Save changes?", Icon::Question, c.b, c.def);
    EXPECT_EQ(a, c.got);
    EXPECT_EQ(title, "Schema");
  }
  qputenv("SUITE_BATCH", "1");
}

// A box is at least as wide as its title bar needs: the title is never cut short.
TEST_F(Win, BoxIsWideEnoughForItsTitle) {
  qunsetenv("SUITE_BATCH");
  const struct {
    const char* title;
    const char* text;
  } cases[] = {{"Symtra", "No file open"}, {"ERROR !", "x"}, {"Transfer-function plotter - a rather long title", "ok"}};
  for (const auto& c : cases) {
    int width = 0;
    QTimer::singleShot(50, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      width = box->width();
      QTest::keyClick(box, Qt::Key_Return);
    });
    message_box(nullptr, c.title, c.text, Icon::Stop);
    EXPECT_GE(width, title_bar_width(c.title)) << c.title;
    EXPECT_GT(title_bar_width(c.title), QFontMetrics(QApplication::font()).horizontalAdvance(c.title));
  }
  qputenv("SUITE_BATCH", "1");
}

TEST_F(Win, NamesOfTheProgramsMapToTheSuites) {
  EXPECT_EQ(suite_program_name("Plotwin.exe"), "plotwin");
  EXPECT_EQ(suite_program_name("SYMTRA.EXE"), "symtra");
  EXPECT_EQ(suite_program_name("schema"), "schema");
  EXPECT_EQ(suite_program_name("Notepad.exe"), "");
}

TEST_F(Win, ProgramsAreFoundBesideTheExecutableThenOnPath) {
  fs::path on_path = dir / "path";
  stub(on_path, "plotwin", dir / "rec");
  qputenv("PATH", QByteArray(on_path.c_str()) + ":" + old_path.toLocal8Bit());
  EXPECT_EQ(find_program("plotwin"), QString::fromStdString((on_path / "plotwin").string()));
  EXPECT_EQ(find_program("no-such-program-here"), "");
  // A program beside the running executable wins over PATH.
  fs::path beside = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "suite_win_test_stub";
  stub(on_path, "suite_win_test_stub", dir / "rec");
  fs::copy_file(on_path / "suite_win_test_stub", beside, fs::copy_options::overwrite_existing);
  EXPECT_EQ(find_program("suite_win_test_stub"), QString::fromStdString(beside.string()));
  fs::remove(beside);
}

TEST_F(Win, StartingPassesTheArgumentVectorUntouched) {
  fs::path on_path = dir / "path";
  stub(on_path, "plotwin", dir / "rec");
  qputenv("PATH", QByteArray(on_path.c_str()) + ":" + old_path.toLocal8Bit());
  // Blanks, quotes and shell characters reach the program as one argument.
  QString odd = QString::fromStdString((dir / "a b;$(x) 'q'.grf").string());
  ASSERT_TRUE(start_program("Plotwin.exe", {odd}));
  EXPECT_EQ(wait_for(dir / "rec"), odd.toStdString() + "\n");
  EXPECT_FALSE(start_program("Nothing.exe", {"x"}));
}

TEST_F(Win, TextViewerFromTheSetting) {
  fs::path viewer = stub(dir / "bin", "myviewer", dir / "viewed");
  qputenv("SUITE_TEXT_VIEWER", QByteArray(viewer.c_str()));
  ASSERT_TRUE(start_program("Notepad.exe", {"/x/amp.crc"}));
  EXPECT_EQ(wait_for(dir / "viewed"), "/x/amp.crc\n");
  qputenv("SUITE_TEXT_VIEWER", "no-such-viewer-anywhere");
  EXPECT_FALSE(show_text_file("/x/amp.crc"));
}

TEST_F(Win, StartedProgramsAreDetachedFromTheStartersPipes) {
  // The started program records its session, its standard streams and its pid, then
  // stays running, as the plotter does.
  fs::path prog = dir / "bin" / "lingers";
  fs::create_directories(prog.parent_path());
  std::ofstream(prog) << "#!/bin/sh\nstreams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                      << "{ echo $$; cut -d' ' -f6 /proc/$$/stat; echo \"$streams\"; } > '" << (dir / "rec.tmp").string()
                      << "'\nmv '" << (dir / "rec.tmp").string() << "' '" << (dir / "rec").string() << "'\nexec sleep 30\n";
  fs::permissions(prog, fs::perms::owner_all);
  // Standard output and error of the starter are one pipe, as in `symtra ... 2>&1 | tail`.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  std::fflush(stdout);
  std::fflush(stderr);
  int saved_out = dup(1), saved_err = dup(2);
  dup2(fds[1], 1);
  dup2(fds[1], 2);
  bool started = start_found_program(QString::fromStdString(prog.string()), {});
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  close(fds[1]);
  ASSERT_TRUE(started);
  std::string rec = wait_for(dir / "rec");
  std::istringstream lines(rec);
  std::string pid, session, in, out, err;
  std::getline(lines, pid);
  std::getline(lines, session);
  std::getline(lines, in);
  std::getline(lines, out);
  std::getline(lines, err);
  EXPECT_NE(std::stol(session), static_cast<long>(getsid(0)));
  EXPECT_EQ(in, "/dev/null");
  EXPECT_EQ(out, "/dev/null");
  EXPECT_EQ(err, "/dev/null");
  // The reader of the pipe sees its end while the started program still runs.
  char byte;
  EXPECT_EQ(::read(fds[0], &byte, 1), 0);
  close(fds[0]);
  EXPECT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM), 0);

  // A file keeps receiving the started program's output.
  fs::remove(dir / "rec");
  std::string kept = stderr_of([&] { start_found_program(QString::fromStdString(prog.string()), {}); }, dir / "err");
  rec = wait_for(dir / "rec");
  EXPECT_NE(rec.find((dir / "err").string()), std::string::npos) << rec;
  ::kill(static_cast<pid_t>(std::stol(rec)), SIGTERM);
}

TEST_F(Win, StartUpForcesTheCNumericLocale) {
  std::setlocale(LC_NUMERIC, "");  // the user's, as QApplication leaves it (the tests' main starts up too)
  start_up();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", 0.5);
  EXPECT_STREQ(buf, "0.5");
}

}  // namespace
