// The plotter's two windows under the offscreen platform, driven as a person would: menu
// commands, clicks and keys in the parameter grid, the clipboard; and the program itself
// started by the analyser on its result.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QMenuBar>
#include <QRegularExpression>
#include <fstream>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "platform/base/files.h"
#include "platform/testing/run_program.h"
#include "tfplot/control_window.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/number_text.h"
#include "tfplot/parameter_grid.h"
#include "tfplot/plot_drawing.h"
#include "tfplot/plot_window.h"
#include "tfplot/plotwin.h"
#include "tfplot/tests/test_support.h"

namespace tfplot {
namespace {

namespace fs = std::filesystem;
using test::grf_text;
using test::TempDir;
using test::write_text;

// H = 1 / (1 + R1 C1 s), with a third symbol G1 in the numerator.
std::string rc_file(const std::string& extra_names = "", const std::string& extra_values = "") {
  return grf_text("R1 C1 G1 " + extra_names, {" +1", " +1.0 R1 C1"}, {{" +1.0 G1"}},
                  "1000\n1e-06\n1\n" + extra_values + "628.319\n62831.9\n0.005\n1\n");
}

class PlotwinTest : public testing::Test {
 protected:
  void SetUp() override { qputenv("SUITE_BATCH", "1"); }

  // Starts the plotter on `text` written as `name`.
  void start(const std::string& text, const std::string& name = "rc.grf") {
    path = dir / name;
    write_text(path, text);
    ASSERT_TRUE(app.start(QString::fromStdString(path.string())));
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.plot_window()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.control_window()));
  }
  GridView* grid() { return app.control_window()->grid(); }
  EditField* edit() { return grid()->edit(); }
  PlotView* view() { return app.plot_window()->view(); }
  PlotContext& pc() { return app.context(); }
  // A click in the grid, in the middle of cell (r, c)'s value box.
  void click_cell(int r, int c) {
    GridRect b = value_box_rect(r, c);
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(b.x + 50, b.y + 8));
  }
  void type(const QString& text) { QTest::keyClicks(edit(), text); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(edit(), k, m); }
  QImage painted() {
    view()->repaint();
    return view()->bitmap().copy();
  }

  TempDir dir;
  fs::path path;
  Plotwin app;
};

TEST_F(PlotwinTest, StartShowsTheTextAndTheGridOfTheFile) {
  start(rc_file("L1 L2 L3 L4 ", "1\n2\n3\n4\n"));
  // Seven symbols: 2 x 18 + 104 pixels high, at 480 - 140.
  EXPECT_EQ(app.control_window()->height(), 140);
  EXPECT_EQ(app.control_window()->pos(), QPoint(0, 340));
  EXPECT_EQ(app.control_window()->width(), 640);
  EXPECT_EQ(app.plot_window()->pos(), QPoint(0, 0));
  EXPECT_EQ(app.plot_window()->size(), QSize(640, 480));
  EXPECT_EQ(app.plot_window()->windowTitle(), "TRAGRF - rc.grf");
  EXPECT_EQ(app.control_window()->windowTitle(), "TRAGRF EDIT - rc.grf");
  EXPECT_EQ(pc().plot_type, PlotType::text);
  EXPECT_EQ(pc().edit_cell, (EditCell{1, 2}));
  EXPECT_EQ(edit()->geometry(), QRect(304, 0, 96, 16));
  EXPECT_EQ(edit()->text().toStdString(), format_g(pc().frequency_limits[0]));
  EXPECT_TRUE(grid()->hertz_box()->isChecked());
  EXPECT_FALSE(grid()->radians_box()->isChecked());
  EXPECT_EQ(grid()->hertz_box()->geometry(), QRect(208, 2, 13, 13));
  EXPECT_EQ(grid()->radians_box()->geometry(), QRect(208, 20, 13, 13));
  // The text view is drawn: dark (smoothed) text on white.
  QImage text = painted();
  ASSERT_FALSE(text.isNull());
  EXPECT_EQ(text.size(), view()->size());
  int black = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) black += qGray(text.pixel(x, y)) < 128;
  EXPECT_GT(black, 20);
  // The menus, with their captions and numbers.
  QStringList captions;
  for (QAction* a : app.control_window()->menuBar()->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"&File", "&Gain", "&Phase", "&Delay", "Pole/&Zero", "&Time Res.", "&Add", "&F.d.T.",
                                   "&Exit"}));
  for (int id : {111, 112, 115, 120, 130, 140, 150, 161, 162, 300, 180, 114})
    EXPECT_NE(app.control_window()->action(id), nullptr) << id;
  QStringList plot_captions;
  for (QAction* a : app.plot_window()->menuBar()->actions()) plot_captions << a->text();
  EXPECT_EQ(plot_captions, (QStringList{"&Edit", "&ClipB"}));
}

TEST_F(PlotwinTest, EditingAValueInTheGridChangesThePlot) {
  start(rc_file());
  app.command(Plotwin::Gain);
  EXPECT_EQ(pc().plot_type, PlotType::gain);
  QImage before = painted();
  // R1 is cell (3, 1): 1000 becomes 10, so the corner moves up two decades.
  click_cell(3, 1);
  EXPECT_EQ(pc().edit_cell, (EditCell{3, 1}));
  EXPECT_EQ(edit()->text(), "1000");
  EXPECT_EQ(edit()->selectedText(), "1000");
  type("10");
  key(Qt::Key_Return);  // commits and moves on to C1
  EXPECT_EQ(pc().values[0], 10);
  EXPECT_EQ(pc().modified, 1);
  EXPECT_EQ(pc().edit_cell, (EditCell{3, 2}));
  EXPECT_EQ(edit()->text(), "1e-06");
  app.command(Plotwin::Gain);
  QImage after = painted();
  EXPECT_NE(before, after);
  // The same as the core draws for R1 = 10.
  PlotContext expected;
  ASSERT_TRUE(read_grf(expected, path));
  expected.values[0] = 10;
  ASSERT_TRUE(gain_plot(expected));
  QImage bitmap = paint::make_compatible_bitmap(after.size());
  ASSERT_TRUE(draw_plot(expected, bitmap));
  EXPECT_EQ(bitmap, after);
  // An edit still in the field is committed by the command itself.
  click_cell(3, 3);
  type("0");
  app.command(Plotwin::Gain);
  EXPECT_EQ(pc().values[2], 0);
  EXPECT_FALSE(pc().plot_type == PlotType::gain && painted() == after);
}

TEST_F(PlotwinTest, TabFromTheLastColumnWithoutSymbols) {
  start(grf_text("", {" +1", " +1"}, {{" +1"}}, "628.319\n62831.9\n0.005\n1\n"));
  EXPECT_EQ(pc().name_count(), 0);
  EXPECT_EQ(app.control_window()->height(), 104);
  click_cell(2, 3);
  EXPECT_EQ(pc().edit_cell, (EditCell{2, 3}));
  key(Qt::Key_Tab);
  EXPECT_EQ(pc().edit_cell, (EditCell{2, 1}));
  EXPECT_EQ(edit()->geometry(), QRect(104, 18, 96, 16));
  EXPECT_EQ(edit()->text(), "0.005");
  // Up from row 1 stays in row 1, and (1, 1) becomes (1, 2).
  key(Qt::Key_Up);
  EXPECT_EQ(pc().edit_cell, (EditCell{1, 2}));
  key(Qt::Key_Up);
  EXPECT_EQ(pc().edit_cell, (EditCell{1, 2}));
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(pc().edit_cell, (EditCell{1, 2}));
  key(Qt::Key_Tab);
  EXPECT_EQ(pc().edit_cell, (EditCell{1, 3}));
  key(Qt::Key_Down);
  EXPECT_EQ(pc().edit_cell, (EditCell{2, 3}));
  // A click on the label area of (1, 1) is ignored; so is one past the symbols.
  QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
  QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 44));
  EXPECT_EQ(pc().edit_cell, (EditCell{2, 3}));
}

TEST_F(PlotwinTest, FiftyHertzIs314RadiansASecond) {
  start(rc_file());
  click_cell(1, 3);
  type("50");
  key(Qt::Key_Down);
  EXPECT_EQ(pc().frequency_limits[1], 50);
  EXPECT_NEAR(pc().angular_limits[1], 314.159, 5e-4);
  EXPECT_EQ(pc().edit_cell, (EditCell{2, 3}));
  EXPECT_EQ(edit()->text(), "314.159");
  // The unit boxes: the flag changes, and only the next plot shows it.
  QTest::mouseClick(grid()->radians_box(), Qt::LeftButton);
  EXPECT_EQ(pc().hertz, 0);
  EXPECT_FALSE(grid()->hertz_box()->isChecked());
  EXPECT_TRUE(grid()->radians_box()->isChecked());
  QTest::mouseClick(grid()->radians_box(), Qt::LeftButton);
  EXPECT_TRUE(grid()->radians_box()->isChecked());
  QTest::mouseClick(grid()->hertz_box(), Qt::LeftButton);
  EXPECT_EQ(pc().hertz, 1);
  EXPECT_TRUE(grid()->hertz_box()->isChecked());
  EXPECT_FALSE(grid()->radians_box()->isChecked());
}

TEST_F(PlotwinTest, ClipboardHoldsAMonochromeBitmapOfThePlot) {
  start(rc_file());
  app.command(Plotwin::Gain);
  app.command(Plotwin::Add);  // a red curve over the blue one
  QImage colour = painted();
  bool coloured = false;
  for (int y = 0; y < colour.height() && !coloured; ++y)
    for (int x = 0; x < colour.width(); ++x) {
      QColor c = colour.pixelColor(x, y);
      if (c != Qt::white && c != Qt::black) coloured = true;
    }
  ASSERT_TRUE(coloured);
  QGuiApplication::clipboard()->clear();
  app.plot_window()->menuBar()->actions().at(1)->trigger();  // "&ClipB"
  QImage clip = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(clip.isNull());
  EXPECT_EQ(clip.size(), colour.size());
  int black = 0;
  for (int y = 0; y < clip.height(); ++y)
    for (int x = 0; x < clip.width(); ++x) {
      QRgb p = clip.pixel(x, y) & 0xFFFFFF, c = colour.pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << x << ", " << y;
      ASSERT_EQ(p == 0xFFFFFF, c == 0xFFFFFF) << x << ", " << y;
      black += p == 0;
    }
  EXPECT_GT(black, 1000);
}

TEST_F(PlotwinTest, TextViewScrollsAndLeavesWithItsScrollBar) {
  std::vector<std::string> numerator;
  for (int i = 0; i < 28; ++i) numerator.push_back(" +1.0 R1 C1 +" + std::to_string(i + 2));
  start(grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {numerator}, "1\n1\n1\n10\n1\n1\n"));
  QScrollBar* bar = view()->scroll_bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry(), QRect(view()->width() - 18, 0, 18, view()->height()));
  EXPECT_EQ(pc().text_scroll_range, 28 + 1 + 2 - 30);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(pc().text_scroll_position, 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(pc().text_scroll_position, 1);  // the end: the offset stays at the maximum
  EXPECT_EQ(bar->value(), 100);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(pc().text_scroll_position, 0);
  EXPECT_EQ(bar->value(), 0);
  app.command(Plotwin::Gain);
  EXPECT_EQ(view()->scroll_bar(), nullptr);
  app.command(Plotwin::Transfer);
  EXPECT_NE(view()->scroll_bar(), nullptr);
  EXPECT_EQ(pc().plot_type, PlotType::text);
}

TEST_F(PlotwinTest, OverlaysAdvanceTheColourPerAddNotPerRepaint) {
  start(rc_file());
  app.command(Plotwin::Gain);
  EXPECT_FALSE(pc().overlay);
  click_cell(3, 1);
  type("100");
  app.command(Plotwin::Add);
  EXPECT_TRUE(pc().overlay);
  EXPECT_EQ(pc().colour_index, 1);
  QImage once = painted();
  QImage twice = painted();
  EXPECT_EQ(pc().colour_index, 1);
  EXPECT_EQ(once, twice);
  app.command(Plotwin::Phase);
  EXPECT_FALSE(pc().overlay);
  // Add on the text view turns the overlay off and draws nothing new.
  app.command(Plotwin::Transfer);
  app.command(Plotwin::Add);
  EXPECT_FALSE(pc().overlay);
  EXPECT_EQ(pc().plot_type, PlotType::text);
}

TEST_F(PlotwinTest, FailedAnalysisKeepsThePlotAndReportsIt) {
  start(rc_file());
  app.command(Plotwin::Gain);
  QImage gain = painted();
  click_cell(2, 2);
  type("0");
  app.command(Plotwin::Phase);  // "Bad frequency limits !" (to standard error in batch mode)
  EXPECT_EQ(pc().plot_type, PlotType::none);
  EXPECT_EQ(painted(), gain);
}

TEST_F(PlotwinTest, SaveWritesTheEditedValues) {
  start(rc_file());
  click_cell(3, 2);
  type("2.2e-06");
  app.command(Plotwin::Save);
  EXPECT_EQ(pc().modified, 0);
  PlotContext again;
  ASSERT_TRUE(read_grf(again, path));
  EXPECT_EQ(again.values[1], 2.2e-06);
  // Save as: the chosen file becomes current.
  fs::path other = dir / "copy.grf";
  app.save_dialog = [&] { return QString::fromStdString(other.string()); };
  click_cell(3, 1);
  type("47");
  app.command(Plotwin::SaveAs);
  EXPECT_EQ(pc().file_path, other);
  EXPECT_EQ(app.plot_window()->windowTitle(), "TRAGRF - copy.grf");
  ASSERT_TRUE(read_grf(again, other));
  EXPECT_EQ(again.values[0], 47);
  // A name typed without an extension gets ".grf", which the Open dialog's filter shows.
  app.save_dialog = [&] { return QString::fromStdString((dir / "typed").string()); };
  app.command(Plotwin::SaveAs);
  EXPECT_EQ(pc().file_path, dir / "typed.grf");
  EXPECT_TRUE(fs::exists(dir / "typed.grf"));
  EXPECT_FALSE(fs::exists(dir / "typed"));
  const QString filter = Plotwin::file_filter();
  const QString patterns = filter.mid(filter.indexOf('(') + 1).chopped(1);
  for (const char* name : {"typed.grf", "RC.GRF"}) {
    bool shown = false;
    for (const QString& pattern : patterns.split(' '))
      shown = shown || QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
    EXPECT_TRUE(shown) << name;
  }
  app.save_dialog = [&] { return QString::fromStdString(other.string()); };
  app.command(Plotwin::SaveAs);
  // Open: after the prompt, the other file; Cancel in the dialog changes nothing.
  app.open_dialog = [] { return QString(); };
  app.command(Plotwin::Open);
  EXPECT_EQ(pc().file_path, other);
  write_text(dir / "seven.grf", rc_file("L1 L2 L3 L4 ", "1\n2\n3\n4\n"));
  app.open_dialog = [&] { return QString::fromStdString((dir / "seven.grf").string()); };
  app.command(Plotwin::Open);
  EXPECT_EQ(pc().name_count(), 7);
  EXPECT_EQ(app.control_window()->pos(), QPoint(0, 340));
  EXPECT_EQ(app.control_window()->windowTitle(), "TRAGRF EDIT - seven.grf");
}

TEST_F(PlotwinTest, ClosingAfterAFailedSaveKeepsTheWindowAndTheChanges) {
  start(rc_file());
  QSignalSpy ended(&app, &Plotwin::finished);
  click_cell(3, 1);
  type("22");
  key(Qt::Key_Tab);
  fs::remove(path);  // the save (the batch answer is Yes) cannot keep the file's text
  app.control_window()->action(Plotwin::Exit)->trigger();
  EXPECT_EQ(ended.count(), 0);
  EXPECT_TRUE(app.control_window()->isVisible());
  EXPECT_EQ(pc().modified, 1);
  EXPECT_EQ(pc().values[0], 22);
  EXPECT_FALSE(app.plot_window()->close());
  EXPECT_EQ(ended.count(), 0);
  // With the file back, Yes saves and the program ends.
  write_text(path, rc_file());
  EXPECT_TRUE(app.control_window()->close());
  ASSERT_EQ(ended.count(), 1);
  PlotContext saved;
  ASSERT_TRUE(read_grf(saved, path));
  EXPECT_EQ(saved.values[0], 22);
}

TEST_F(PlotwinTest, OpeningAfterAFailedSaveKeepsTheChanges) {
  start(rc_file());
  click_cell(3, 1);
  type("22");
  fs::remove(path);
  write_text(dir / "other.grf", rc_file());
  app.open_dialog = [&] { return QString::fromStdString((dir / "other.grf").string()); };
  app.command(Plotwin::Open);
  EXPECT_EQ(pc().file_path.filename(), "rc.grf");
  EXPECT_EQ(pc().values[0], 22);
  EXPECT_EQ(pc().modified, 1);
}

TEST(Plotwin, UnreadableFileEndsTheProgram) {
  qputenv("SUITE_BATCH", "1");
  TempDir dir;
  auto r = suite::testing::run(
      {.argv = {std::string(SUITE_BIN) + "/plotwin", (dir / "missing.grf").string()}, .timeout_seconds = 30});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error in reading file!"), std::string::npos);
}

// Runs the analyser on `netlist` in `dir` in the complete mode with the plotter's
// script `script`, and waits until the plotter has written `last_png`.  Empty when it
// did; else what went wrong.
std::string analyse_and_plot(const TempDir& dir, const fs::path& netlist, const std::string& script,
                             const fs::path& last_png) {
  const fs::path symtra = fs::path(SUITE_BIN) / "symtra";
  // The plotter, started detached, outlives the analyser and writes on in its log.
  const auto r = suite::testing::run({.argv = {symtra.string(), netlist.string() + ",0,0"},
                                      .env = {{"SUITE_BATCH", "1"}, {"SUITE_PLOTWIN_SCRIPT", script}},
                                      .folder = dir.path(),
                                      .output_file = dir / "log.txt",
                                      .timeout_seconds = 60});
  if (r.timed_out) return "the analyser did not end";
  if (r.status != 0) return "the analyser failed: " + r.out;
  for (int i = 0; i < 1500 && !fs::exists(last_png); ++i) QTest::qWait(20);
  if (!fs::exists(last_png)) return "the plotter drew nothing: " + test::read_text(dir / "log.txt");
  return {};
}

// What the plotter's core draws for a file, at the size of `drawn`.
QImage expected_picture(PlotContext& pc, const QImage& drawn) {
  QImage expected = paint::make_compatible_bitmap(drawn.size());
  EXPECT_TRUE(draw_plot(pc, expected));
  return expected.convertToFormat(QImage::Format_RGB32);
}

// The analyser on a netlist starts the plotter on its result, which reads it and draws
// its gain plot (the plotter's script asks for Gain, a picture of the bitmap, and Exit).
TEST(EndToEnd, AnalyserStartsThePlotterWhichDrawsTheGain) {
  if (!fs::exists(fs::path(SUITE_BIN) / "symtra")) GTEST_SKIP() << "the analyser is not built";
  TempDir dir;
  {
    std::ofstream f(dir / "rc.crc", std::ios::binary);
    f << "File: rc.crc\r\nV1 1 0 1 1\r\nG1 1 2 1 0\r\nC1 2 0 1 0\r\n.OUT 2\r\n.END\r\n";
  }
  const fs::path png = dir / "gain.png";
  std::string failure = analyse_and_plot(dir, dir / "rc.crc", "120 png=" + png.string() + " 114", png);
  ASSERT_EQ(failure, "");
  QImage drawn(QString::fromStdString(png.string()));
  ASSERT_FALSE(drawn.isNull());
  PlotContext pc;
  ASSERT_TRUE(read_grf(pc, dir / "rc.grf"));
  ASSERT_TRUE(gain_plot(pc));
  EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), expected_picture(pc, drawn));
  EXPECT_GT(drawn.width(), 625);
  EXPECT_GT(drawn.height(), 420);
}

// A ten-node ladder's function has coefficient lines of tens of thousands of
// characters: the plotter the analyser starts reads it and shows its text view and
// its gain.
TEST(EndToEnd, TenNodeLadderOpensInThePlotter) {
  if (!fs::exists(fs::path(SUITE_BIN) / "symtra")) GTEST_SKIP() << "the analyser is not built";
  TempDir dir;
  {
    std::ofstream f(dir / "ladder10.crc", std::ios::binary);
    f << "File: ladder10.crc\nV1 1 0 1 0\n";
    for (int k = 1; k < 10; ++k)
      f << "G" << k << " " << k << " " << k + 1 << " " << 1e-3 * k << " 0\nC" << k << " " << k + 1 << " 0 "
        << 1e-9 * (1 + 3 * k) << " 0\n";
    f << ".OUT 10\n.END\n";
  }
  const fs::path text_png = dir / "text.png", gain_png = dir / "gain.png";
  std::string failure = analyse_and_plot(
      dir, dir / "ladder10.crc", "png=" + text_png.string() + " 120 png=" + gain_png.string() + " 114", gain_png);
  ASSERT_EQ(failure, "");
  size_t longest = 0;
  for (const std::string& line : suite::split_lines(test::read_text(dir / "ladder10.grf")))
    longest = std::max(longest, line.size());
  EXPECT_GT(longest, 40000u);  // the line the plotter once refused

  PlotContext pc;
  ASSERT_TRUE(read_grf(pc, dir / "ladder10.grf"));
  EXPECT_EQ(pc.denominator_read_degree(), 9);
  QImage text(QString::fromStdString(text_png.string()));
  ASSERT_FALSE(text.isNull());
  EXPECT_EQ(text.convertToFormat(QImage::Format_RGB32), expected_picture(pc, text));
  ASSERT_TRUE(gain_plot(pc));
  QImage gain(QString::fromStdString(gain_png.string()));
  ASSERT_FALSE(gain.isNull());
  EXPECT_EQ(gain.convertToFormat(QImage::Format_RGB32), expected_picture(pc, gain));
}

// Whether a process whose command line holds `text` is running.
bool running_with(const std::string& text) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream f(entry.path() / "cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (cmdline.find(text) != std::string::npos) return true;
  }
  return false;
}

// Scripts with no display: the programs choose the offscreen platform themselves, and the
// plotter started by the analyser draws its file and ends, as it does started alone.
TEST(EndToEnd, BatchRunWithoutADisplayEndsEveryProgram) {
  const fs::path symtra = fs::path(SUITE_BIN) / "symtra";
  if (!fs::exists(symtra)) GTEST_SKIP() << "the analyser is not built";
  TempDir dir;
  {
    std::ofstream f(dir / "rc.crc", std::ios::binary);
    f << "File: rc.crc\r\nV1 1 0 1 1\r\nG1 1 2 1 0\r\nC1 2 0 1 0\r\n.OUT 2\r\n.END\r\n";
  }
  auto run = [&](const fs::path& program, const std::string& arg, const std::string& name) {
    auto r = suite::testing::run({.argv = {program.string(), arg},
                                  .env = {{"SUITE_BATCH", "1"}},
                                  .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SUITE_PLOTWIN_SCRIPT"},
                                  .folder = dir.path(),
                                  .output_file = dir / (name + ".log"),
                                  .timeout_seconds = 60});
    EXPECT_FALSE(r.timed_out) << name;
    EXPECT_NE(r.status, -1) << name << ": " << r.out;  // ended, not killed
    return r;
  };
  const std::string grf = (dir / "rc.grf").string();
  EXPECT_EQ(run(symtra, (dir / "rc.crc").string() + ",0,0", "symtra").status, 0);
  bool ended = false;
  for (int i = 0; i < 600 && !ended; ++i) {
    ended = fs::exists(grf) && !running_with(grf);
    if (!ended) QTest::qWait(50);
  }
  EXPECT_TRUE(ended) << "the plotter the analyser started is still running";
  EXPECT_EQ(run(fs::path(SUITE_BIN) / "plotwin", grf, "plotwin").status, 0);
  const auto missing = run(fs::path(SUITE_BIN) / "plotwin", (dir / "missing.grf").string(), "missing");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("Error in reading file!"), std::string::npos);
}

}  // namespace
}  // namespace tfplot
