// spectro on the headless PC: the command line and its message, the title screen and main
// menu, the harmonic editor (entry order, statistics, cell edits, load and save with their
// messages), the wave menu's states and FFT views, and the three plots' pixels and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "harmonics/harmonics.h"
#include "harmonics/program.h"
#include "host/testing/session.h"
#include "platform/pc/display.h"
#include "platform/testing/temp_dir.h"

namespace harmonics {
namespace {

using host::testing::Screen;

// A graphics screen as a snap saw it.
struct Graph : Screen {
  Graph() = default;
  explicit Graph(Screen s) : Screen(std::move(s)) {}
  bool is(int x, int y, int colour) const { return at(x, y) == pc::palette16(colour); }
  // Where a text was drawn (the last time), or (-1, -1).
  std::pair<int, int> where(const std::string& text) const {
    std::pair<int, int> p{-1, -1};
    for (const auto& r : texts)
      if (r.text == text) p = {r.x, r.y};
    return p;
  }
  // The rows of column x in `colour`.
  std::vector<int> rows_in(int x, int colour) const {
    std::vector<int> ys;
    for (int y = 0; y < pixels.height; ++y)
      if (is(x, y, colour)) ys.push_back(y);
    return ys;
  }
};

class Spectro : public ::testing::Test {
 protected:
  void run(const std::string& script, std::vector<std::string> args = {}, pc::Config config = {}) {
    if (config.drives.empty()) config.drives = host::testing::drive_c(dir.path()).drives;
    host::testing::Session s(script, std::move(config));
    s.on_snap = [&](const std::string& name) {
      if (s.machine().in_graphics_mode()) graphs[name] = Graph(Screen(s.machine()));
    };
    s.run([&] { spectro(pc::machine(), args); });
    snaps = s.snaps;
    ended = s.ended;
    final_screen = s.screen();
    beeps = s.host().beeps();
  }
  std::string file(const std::string& name) { return dir.read(name); }
  const Screen& snap(const std::string& name) { return snaps.at(name); }
  const Graph& graph(const std::string& name) { return graphs.at(name); }

  suite::testing::TempDir dir;
  std::map<std::string, Screen> snaps;
  std::map<std::string, Graph> graphs;
  Screen final_screen;
  bool ended = false;
  int beeps = 0;
};

std::string hrm(std::initializer_list<record> records) {
  std::string s;
  for (const record& r : records) s += harmonic_line(r) + "\r\n";
  return s;
}

std::string samples_text(const std::vector<double>& x) {
  std::ostringstream s;
  s.precision(17);
  for (double v : x) s << v << "\n";
  return s.str();
}

std::vector<double> cosine(int n, int k, double a = 1, double dc = 0) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[std::size_t(i)] = dc + a * std::cos(2 * M_PI * k * i / n);
  return x;
}

// The editor from the title screen; the table's rows from the top.
const std::string to_editor = "xs";
std::string table_row(const Screen& s, int row) { return s.text(30, 3 + row, 50); }
// A table row as shown: number, magnitude, phase and colour name in their columns, with
// the column bars over the blanks between them.
std::string row_of(const char* h, const char* w, const char* p, const char* colour) {
  int index = 0;
  while (std::string(color_names[index]).find(colour) == std::string::npos) ++index;
  char text[80];
  std::snprintf(text, sizeof text, " %6s  %13s     %7s    %11s ", h, w, p, color_names[index]);
  std::string row(text);
  for (std::size_t c : {8u, 24u, 36u}) row[c] = '\xB3';
  return row;
}

#define EXPECT_TEXT(screen, column, row, expected) \
  EXPECT_EQ((screen).text(column, row, int(std::string_view(expected).size())), expected)

// --- command line and start ---------------------------------------------------------------

TEST_F(Spectro, CommandLineErrorsPrintTheUsageAndEnd) {
  struct Case {
    std::vector<std::string> args;
    const char* second;
  } cases[] = {
      {{"-x", "a"}, "---- Bad option specified ----"},
      {{"-h"}, "---- Bad option specified ----"},
      {{"-h", "a", "-w", "b", "-h", "c"}, "---- Bad option specified ----"},
      {{"-h", std::string(43, 'a')}, "---- Path too long, max is 42 characters ----"},
  };
  for (const Case& c : cases) {
    run("{snap never}", c.args);
    EXPECT_TRUE(ended);
    EXPECT_EQ(snaps.count("never"), 0u);  // no key was waited for
    EXPECT_TEXT(final_screen, 1, 2, "Error while trying to parse the command line.");
    EXPECT_EQ(final_screen.text(1, 3, int(std::strlen(c.second))), c.second);
    EXPECT_TEXT(final_screen, 1, 5, "The available options are:");
    EXPECT_TEXT(final_screen, 1, 7, "    -h <name of default harmonic files>");
    EXPECT_TEXT(final_screen, 1, 11, "   Example: spectro -h hrm_files\\*.hrm");
  }
}

TEST_F(Spectro, PatternsFromTheCommandLineAreOffered) {
  run(to_editor + "l{snap hrm}{Esc}r" "w" "l{snap wav}{Esc}{Esc}q", {"-W", "data\\*.txt", "-h", "a.hrm"});
  EXPECT_TEXT(snap("hrm"), 6, 5, "A.HRM");
  EXPECT_EQ(snap("hrm").attr(6, 5), 48);
  EXPECT_TEXT(snap("wav"), 41, 18, "DATA\\*.TXT");
  EXPECT_EQ(snap("wav").attr(41, 18), 126);
  EXPECT_TRUE(ended);
}

TEST_F(Spectro, WithoutEgaTheProgramSaysSoAndEnds) {
  pc::Config c;
  c.adapter = pc::Adapter::Cga;
  run("", {}, c);
  EXPECT_TRUE(ended);
  EXPECT_TEXT(final_screen, 1, 1, "ERROR - Program requires at least EGA graphics to run");
  EXPECT_TEXT(final_screen, 1, 2, "Graphics error #-2  ");
}

TEST_F(Spectro, TitleScreenAndMainMenu) {
  pc::Config small;
  small.free_memory = 100000;
  run("{snap title}x{snap menu}{Down}{snap down}q", {}, small);
  const Screen& t = snap("title");
  EXPECT_TEXT(t, 22, 4, "Welcome to the SPECTRO");
  EXPECT_TEXT(t, 34, 20, "Version 2.5");
  EXPECT_TEXT(t, 32, 22, "February 10, 1993");
  EXPECT_TEXT(t, 21, 24, "Press any key to continue . . . . . .");
  EXPECT_EQ(t.attr(22, 4), 3);

  const Screen& m = snap("menu");
  EXPECT_EQ(m.ch(1, 3), 201);
  EXPECT_EQ(m.ch(80, 22), 188);
  EXPECT_EQ(m.ch(40, 3), 'M');  // " MAIN MENU " from column 34
  EXPECT_TEXT(m, 34, 3, " MAIN MENU ");
  EXPECT_EQ(m.attr(34, 3), 15);
  EXPECT_EQ(m.attr(1, 10), 4);
  // Items centred on column 40 with their hot letters; the first is highlighted.
  EXPECT_TEXT(m, 32, 8, "Instructions/help");
  EXPECT_EQ(m.attr(32, 8), 116);
  EXPECT_EQ(m.attr(22, 8), 116);
  EXPECT_EQ(m.attr(58, 8), 116);
  EXPECT_TEXT(m, 23, 10, "Enter/view/manipulate spectral data");
  EXPECT_EQ(m.attr(45, 10), 11);  // the s
  EXPECT_EQ(m.attr(44, 10), 3);
  EXPECT_TEXT(m, 25, 12, "Enter/view/manipulate waveform");
  EXPECT_EQ(m.attr(47, 12), 11);  // the w
  EXPECT_TEXT(m, 34, 14, "Quit program");
  EXPECT_EQ(m.attr(34, 14), 11);
  EXPECT_EQ(m.row(23), "                Use \x12 arrow keys and select by pressing return                  ");
  EXPECT_EQ(m.attr(1, 23), 30);
  EXPECT_TEXT(m, 21, 21, "Storage for 1024 data points available");  // n = 1923
  EXPECT_TEXT(m, 18, 24, "Gives explanation of how to use this program");
  EXPECT_EQ(m.attr(1, 24), 49);
  EXPECT_TEXT(snap("down"), 22, 24, "Enter and work with harmonic series");
  EXPECT_EQ(snap("down").attr(22, 10), 116);
  EXPECT_TRUE(ended);
}

TEST_F(Spectro, MainMenuKeys) {
  for (const char* quit : {"q", "Q", "{Esc}", "{Up}{Enter}"}) {
    run(std::string("x") + quit + "{snap after}");
    EXPECT_TRUE(ended) << quit;
    EXPECT_EQ(snaps.count("after"), 0u) << quit;
  }
  // i opens the viewer on SPECTRO.INS in the current directory; without it, its error.
  run("xi{snap missing}{Enter}q");
  EXPECT_NE(snap("missing").row(6).find("Can't open instruction file: SPECTRO.INS"), std::string::npos);
  dir.write("spectro.ins", "How to use spectro\nline two\n");
  run("xi{snap viewer}{Esc}{snap back}q");
  EXPECT_TEXT(snap("viewer"), 33, 1, " Instructions ");
  EXPECT_TEXT(snap("viewer"), 1, 2, "How to use spectro");
  EXPECT_TEXT(snap("back"), 34, 3, " MAIN MENU ");
  EXPECT_TRUE(ended);
}

// --- harmonic editor ------------------------------------------------------------------------

TEST_F(Spectro, EditorScreen) {
  run(to_editor + "{snap editor}r{snap main}q");
  const Screen& e = snap("editor");
  EXPECT_TEXT(e, 30, 2, " Harm # ");
  EXPECT_TEXT(e, 41, 2, " Magnitude ");
  EXPECT_TEXT(e, 56, 2, " \xF8Phase ");
  EXPECT_TEXT(e, 70, 2, " Color ");
  EXPECT_EQ(e.attr(30, 2), 30);
  EXPECT_EQ(e.attr(30, 3), 127);
  EXPECT_EQ(e.attr(79, 23), 127);
  for (int c : {38, 54, 66}) {
    EXPECT_EQ(e.ch(c, 3), 179);
    EXPECT_EQ(e.attr(c, 23), 113);
  }
  EXPECT_EQ(e.text(47, 24, 14), std::string(14, '\xDF'));
  EXPECT_EQ(e.attr(47, 24), 1);
  EXPECT_TEXT(e, 4, 4, "    Select  Option    ");
  EXPECT_TEXT(e, 8, 5, "Load data file");
  EXPECT_EQ(e.attr(4, 5), 64);  // the highlight
  EXPECT_TEXT(e, 9, 6, "Save to file");
  EXPECT_EQ(e.attr(9, 6), 123);
  EXPECT_EQ(e.attr(10, 6), 113);
  EXPECT_TEXT(e, 8, 10, "Return to main");
  // An empty list shows no statistics; Return with nothing changed asks nothing.
  EXPECT_EQ(e.text(6, 13, 17), std::string(17, ' '));
  EXPECT_TEXT(snap("main"), 34, 3, " MAIN MENU ");
}

TEST_F(Spectro, EnteringHarmonicsKeepsThemInOrder) {
  // DC 1 without a number question; then 3, then 1 (magnitude 2, phase 45, Lt. ... colour).
  run(to_editor + "e{snap dc}1{Enter}{snap colour}{Enter}{snap ok}y" + "{snap number}3{Enter}5{Enter}0{Enter}{Up}{Up}{Enter}y" +
      "1{Enter}{snap mag1}2{Enter}{snap phase1}45{Enter}{Down}{Enter}y" + "{Esc}{snap table}" +
      // 3 again: its old values are offered, and the new ones replace them.
      "e3{Enter}{snap again}{Bksp}{Bksp}{Bksp}{Bksp}7{Enter}{Enter}{Up}{Enter}y{Esc}{snap replaced}r{snap ask}n{snap kept}rYq");
  EXPECT_TEXT(snap("dc"), 6, 11, "Enter the DC offset");
  EXPECT_EQ(snap("dc").text(6, 7, 21), std::string(21, ' '));  // no number question
  EXPECT_EQ(snap("dc").attr(9, 12), 48);
  EXPECT_TEXT(snap("colour"), 3, 18, "Select using \x12 arrow keys");
  EXPECT_TEXT(snap("colour"), 10, 19, "   Black   ");
  EXPECT_EQ(snap("colour").attr(10, 19), 48);
  EXPECT_TEXT(snap("colour"), 9, 12, "1.00");  // the accepted value, as conv_str writes it
  EXPECT_TEXT(snap("ok"), 1, 23, "Everything OK? Y");
  EXPECT_EQ(snap("ok").attr(16, 23), 48);
  EXPECT_TEXT(snap("number"), 6, 7, "Enter harmonic number");
  EXPECT_TEXT(snap("number"), 6, 8, "     ( 0 to 999 )    ");
  EXPECT_TEXT(snap("mag1"), 1, 11, "Enter fundamental freq. mag.");
  EXPECT_TEXT(snap("phase1"), 1, 14, " Enter phase of fundamental");
  EXPECT_TEXT(snap("phase1"), 1, 15, "   ( -999.99\xF8 to 999.99\xF8 )");
  EXPECT_EQ(snap("phase1").ch(19, 16), 248);

  const Screen& t = snap("table");
  EXPECT_EQ(table_row(t, 0), row_of("(DC)", "1.000", "0.00", "Black"));
  EXPECT_EQ(table_row(t, 1), row_of("1.", "2.000", "45.00", "White"));
  EXPECT_EQ(table_row(t, 2), row_of("3.", "5.000", "0.00", "Green"));
  EXPECT_EQ(t.ch(38, 3), 179);
  EXPECT_TEXT(snap("again"), 2, 11, "Enter harmonic #3's mag.");
  EXPECT_TEXT(snap("again"), 9, 12, "5.00");
  EXPECT_EQ(table_row(snap("replaced"), 2), row_of("3.", "7.000", "0.00", "Blue"));
  EXPECT_EQ(table_row(snap("replaced"), 3).substr(0, 8), std::string(8, ' '));
  // Changed data: Return asks first; N keeps the editor.
  EXPECT_NE(snap("ask").row(6).find("Current data will be lost, proceed? (Y/n)"), std::string::npos);
  EXPECT_TEXT(snap("kept"), 4, 4, "    Select  Option    ");
  EXPECT_TRUE(ended);
}

TEST_F(Spectro, StatisticsPanel) {
  dir.write("A.HRM", hrm({{0, 1, 0, 0}, {1, 2, 0, 1}}));
  dir.write("DC.HRM", hrm({{0, 5, 0, 0}}));
  run(to_editor + "lA.HRM{Enter}{snap a}lDC.HRM{Enter}{snap dc}rq");
  const Screen& a = snap("a");
  EXPECT_TEXT(a, 6, 13, "RMS (Fundamental)");
  EXPECT_TEXT(a, 12, 14, "1.414");
  EXPECT_TEXT(a, 9, 16, "RMS (Signal)");
  EXPECT_TEXT(a, 12, 17, "1.732");
  EXPECT_TEXT(a, 9, 19, "THD (Signal)");
  EXPECT_TEXT(a, 12, 20, "0.200");
  EXPECT_TEXT(a, 6, 22, "THD (IEEE Std519)");
  EXPECT_TEXT(a, 12, 23, "0.707");
  EXPECT_EQ(a.attr(12, 23), 3);
  EXPECT_TEXT(a, 50, 24, " A.HRM ");  // " %s " centred on column 53
  EXPECT_EQ(a.attr(50, 24), 30);
  const Screen& dc = snap("dc");
  EXPECT_TEXT(dc, 12, 20, "1.000");
  EXPECT_TEXT(dc, 9, 23, "-undefined-");
  EXPECT_TEXT(dc, 12, 14, "0.000");
}

TEST_F(Spectro, LoadingDamagedFiles) {
  dir.write("COLOUR.HRM", hrm({{0, 1, 0, 0}, {1, 2, 0, 1}}) + "harmonic# = 2, weight = 1, phase = 0, color = 16\n");
  dir.write("NOEQ.HRM", "harmonic 1 weight 2\n");
  dir.write("EMPTY.HRM", "");
  std::string nine;
  for (int h = 0; h < 9; ++h) nine += harmonic_line({int16_t(h), 1, 0, 0}) + "\n";
  dir.write("MANY.HRM", nine);
  pc::Config tiny = host::testing::drive_c(dir.path());
  tiny.free_memory = 52 * 15;  // a limit of 8 records
  run(to_editor + "lCOLOUR.HRM{Enter}{snap colour}{Enter}{snap colourlist}" + "lNOEQ.HRM{Enter}{snap noeq}{Enter}{snap nodata}{Enter}" +
      "lEMPTY.HRM{Enter}{snap empty}{Enter}lnothere.hrm{Enter}{snap missing}{Esc}{Esc}rq");
  EXPECT_NE(snap("colour").row(6).find("Error reading data file, can't continue."), std::string::npos);
  EXPECT_EQ(snap("colour").attr(40, 5), 0x4F);
  EXPECT_EQ(table_row(snap("colourlist"), 1).substr(0, 8), "     1. ");  // the good lines stay
  EXPECT_EQ(table_row(snap("colourlist"), 2).substr(0, 8), std::string(8, ' '));
  EXPECT_NE(snap("noeq").row(6).find("Error reading data file, can't continue."), std::string::npos);
  EXPECT_NE(snap("nodata").row(6).find("No data found in file"), std::string::npos);
  EXPECT_NE(snap("empty").row(6).find("No data found in file"), std::string::npos);
  EXPECT_NE(snap("missing").row(6).find("Unable to access file"), std::string::npos);
  EXPECT_TRUE(ended);

  run(to_editor + "lMANY.HRM{Enter}{snap many}{Enter}{snap list}rq", {}, tiny);
  EXPECT_NE(snap("many").row(6).find("Maximum of 8 records exceeded, can't continue."), std::string::npos);
  EXPECT_EQ(snap("many").attr(40, 5), 0x5F);
  EXPECT_EQ(table_row(snap("list"), 7).substr(0, 8), "     7. ");
  EXPECT_EQ(table_row(snap("list"), 8).substr(0, 8), std::string(8, ' '));
}

TEST_F(Spectro, SavingWritesEveryLineAndReportsFailures) {
  dir.write("OLD.HRM", "old contents\n");
  // DC 1, harmonic 2 of 1234567: its line is wider than 64 columns.
  const std::string enter = "e1{Enter}{Enter}y2{Enter}1234567{Enter}10{Enter}{Up}{Enter}y{Esc}";
  run(to_editor + enter + "s{snap prompt}new.hrm{Enter}{snap saved}" + "sold.hrm{Enter}{snap exists}n{snap kept}" +
      "sold.hrm{Enter}y{snap over}rq");
  EXPECT_TEXT(snap("prompt"), 9, 4, "Enter Filename");
  EXPECT_EQ(snap("prompt").attr(6, 5), 48);
  const std::string expected = harmonic_line({0, 1, 0, 0}) + "\n" + harmonic_line({2, 1234567, 10, 1}) + "\n";
  EXPECT_EQ(file("new.hrm"), expected);
  EXPECT_EQ(read_hrm(expected, 10).records.size(), 2u);
  EXPECT_TEXT(snap("saved"), 49, 24, " NEW.HRM ");
  EXPECT_NE(snap("exists").row(6).find("File exists, Overwrite? (Y/n)"), std::string::npos);
  EXPECT_EQ(file("OLD.HRM"), expected);  // the existing file in its own letter case
  EXPECT_TRUE(ended);  // saved: Return asked nothing

  // A write that fails (drive D's folder is gone): the message, nothing counted as saved.
  pc::Config gone = host::testing::drive_c(dir.path());
  gone.drives.push_back(pc::Drive{'D', dir.path() / "gone"});
  run(to_editor + enter + "sd:x.hrm{Enter}{snap failed}{Enter}r{snap ask}yq", {}, gone);
  EXPECT_NE(snap("failed").row(6).find("Writing output to data file, Unable to save it all"), std::string::npos);
  EXPECT_NE(snap("ask").row(6).find("Current data will be lost, proceed? (Y/n)"), std::string::npos);
  // A folder of that name: it cannot be opened, and the name is asked again.
  std::filesystem::create_directory(dir.path() / "SUB.HRM");
  run(to_editor + enter + "ssub.hrm{Enter}{snap folder}{Enter}{snap again}{Esc}rYq");
  EXPECT_NE(snap("folder").row(6).find("Unable to open data file"), std::string::npos);
  EXPECT_TEXT(snap("again"), 9, 4, "Enter Filename");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "SUB.HRM"));
  // A folder that does not exist: the open message, and the name asked again.
  run(to_editor + enter + "snone\\x.hrm{Enter}{snap noopen}{Enter}{snap again}{Esc}rYq");
  EXPECT_NE(snap("noopen").row(6).find("Unable to open data file"), std::string::npos);
  EXPECT_TEXT(snap("again"), 9, 4, "Enter Filename");
  // An empty list has nothing to save.
  run(to_editor + "s{snap nothing}{Enter}rq");
  EXPECT_NE(snap("nothing").row(6).find("No data to save"), std::string::npos);
}

TEST_F(Spectro, ModifyingCells) {
  dir.write("M.HRM", hrm({{0, 1, 0, 0}, {1, 2, 30, 1}, {3, 3, 0, 2}}));
  run(to_editor + "lM.HRM{Enter}m{snap help}{Down}{Right}{snap cell}{Enter}{snap edit}9{Enter}{snap magnitude}" +
      "{Right}{Enter}{Esc}{Right}{Enter}{Up}{Enter}{snap colour}" + "{Home}{Down}{Enter}{Bksp}{Bksp}1{Enter}{snap number}" +
      "{Up}{Del}{snap confirm}{Left}{Del}{Del}{snap deleted}{Esc}{snap left}rYq");
  const Screen& h = snap("help");
  EXPECT_TEXT(h, 1, 6, "Use:");
  EXPECT_TEXT(h, 1, 12, "To edit value, press ENTER.");
  EXPECT_EQ(h.attr(30, 3), 64);  // the harmonic-number cell of the first row
  EXPECT_EQ(h.attr(37, 3), 64);
  EXPECT_EQ(h.attr(38, 3), 113);
  EXPECT_EQ(snap("cell").attr(39, 4), 64);
  EXPECT_EQ(snap("cell").attr(53, 4), 64);
  EXPECT_EQ(snap("cell").attr(30, 3), 127);
  EXPECT_TEXT(snap("edit"), 3, 16, "Enter new value and");
  EXPECT_EQ(table_row(snap("magnitude"), 1), row_of("1.", "9.000", "30.00", "Blue"));
  // Esc kept the phase; the colour went one up.
  EXPECT_EQ(table_row(snap("colour"), 1), row_of("1.", "9.000", "30.00", "Green"));
  // The number changed to 1 is kept where it stands: two records numbered 1.
  EXPECT_EQ(table_row(snap("number"), 2).substr(0, 8), "     1. ");
  EXPECT_TEXT(snap("confirm"), 5, 16, " Press DEL again");
  EXPECT_TEXT(snap("confirm"), 5, 17, "to confirm delete");
  // Left cancelled the first Del; the second pair deleted the middle record.
  EXPECT_EQ(table_row(snap("deleted"), 0).substr(0, 8), "   (DC) ");
  EXPECT_EQ(table_row(snap("deleted"), 1), row_of("1.", "3.000", "0.00", "Green"));
  EXPECT_EQ(table_row(snap("deleted"), 2).substr(0, 8), std::string(8, ' '));
  EXPECT_TEXT(snap("left"), 4, 4, "    Select  Option    ");
  EXPECT_TRUE(ended);
  // An empty list has nothing to modify.
  run(to_editor + "m{snap none}{Enter}rq");
  EXPECT_NE(snap("none").row(6).find("No data present to modify."), std::string::npos);
}

TEST_F(Spectro, TableScrollsToTheEnteredRecord) {
  std::string many;
  for (int h = 0; h < 30; ++h) many += harmonic_line({int16_t(h), 1, 0, 0}) + "\n";
  dir.write("MANY.HRM", many);
  run(to_editor + "lMANY.HRM{Enter}e29{Enter}{Enter}{Enter}{Enter}y{snap at29}{Esc}m{PgDn}{PgDn}{snap pgdn}{Esc}rYq");
  // Harmonic 29 is the 30th record: the window starts at the 10th, harmonic 9.
  EXPECT_EQ(table_row(snap("at29"), 0).substr(0, 8), "     9. ");
  EXPECT_EQ(table_row(snap("at29"), 20).substr(0, 8), "    29. ");
  EXPECT_EQ(snap("pgdn").attr(30, 3 + 20), 64);  // 20 on, then the last record
  EXPECT_EQ(snap("pgdn").attr(30, 3), 127);
}

// --- wave menu and FFT -----------------------------------------------------------------------

TEST_F(Spectro, WaveMenuStates) {
  dir.write("C64.WAV", samples_text(cosine(64, 1)));
  dir.write("EMPTY.WAV", "");
  run("xw{snap s0}lc64.wav{Enter}{snap s1}c{snap s2}l{snap warn}n{snap kept}lyEMPTY.WAV{Enter}{snap gone}{Esc}{snap main}q");
  const Screen& s0 = snap("s0");
  EXPECT_TEXT(s0, 34, 3, " WAVE MENU ");
  EXPECT_EQ(s0.attr(1, 3), 1);
  EXPECT_TEXT(s0, 29, 9, "Load waveform data file");
  EXPECT_EQ(s0.attr(27, 9), 113);  // a 27-column bar from column 27
  EXPECT_EQ(s0.attr(53, 9), 113);
  EXPECT_EQ(s0.attr(54, 9), 0x07);
  EXPECT_TEXT(s0, 31, 11, "Return to main menu");
  EXPECT_EQ(s0.attr(31, 11), 11);
  EXPECT_TEXT(s0, 18, 24, "Read Magnitude data for a waveform from file");
  EXPECT_EQ(s0.attr(1, 24), 52);
  const Screen& s1 = snap("s1");
  EXPECT_TEXT(s1, 29, 8, "Load waveform data file");
  EXPECT_TEXT(s1, 31, 10, "Plot waveform data");
  EXPECT_EQ(s1.attr(23, 10), 113);  // reopened on the item after Load, 34 columns wide
  EXPECT_EQ(s1.attr(56, 10), 113);
  EXPECT_TEXT(s1, 25, 12, "Calculate FFT of waveform data");
  EXPECT_TEXT(s1, 31, 14, "Return to main menu");
  EXPECT_TEXT(s1, 25, 21, "64 points loaded from: c64.wav");
  EXPECT_EQ(s1.attr(25, 21), 14);
  const Screen& s2 = snap("s2");
  EXPECT_TEXT(s2, 29, 6, "Load waveform data file");
  EXPECT_TEXT(s2, 27, 12, "Display frequency spectrum");
  EXPECT_TEXT(s2, 30, 14, "View numeric FFT data");
  EXPECT_TEXT(s2, 26, 16, "Manipulate/Save/Plot FFT data");
  EXPECT_TEXT(s2, 31, 18, "Return to main menu");
  EXPECT_NE(snap("warn").row(6).find("Current FFT/Waveform data will be lost, proceed (Y/n)? "), std::string::npos);
  EXPECT_TEXT(snap("kept"), 27, 12, "Display frequency spectrum");
  // An empty file loads nothing: the waveform stays, the spectrum went with the warning.
  const Screen& gone = snap("gone");
  EXPECT_TEXT(gone, 31, 10, "Plot waveform data");
  EXPECT_TEXT(gone, 31, 14, "Return to main menu");
  EXPECT_TEXT(gone, 25, 21, "64 points loaded from: c64.wav");
  EXPECT_TEXT(snap("main"), 34, 3, " MAIN MENU ");
}

TEST_F(Spectro, WaveFileLimitsAndErrors) {
  std::string many;
  for (int i = 0; i < 600; ++i) many += "1.5 ";
  dir.write("MANY.WAV", many);
  dir.write("BAD.WAV", "1 2 three 4");
  pc::Config small = host::testing::drive_c(dir.path());
  small.free_memory = 52 * 1000;  // a limit of 512
  run("xwlMANY.WAV{Enter}{snap limit}{Enter}{snap s1}lBAD.WAV{Enter}{snap bad}{Enter}{snap s1b}{Esc}q", {}, small);
  EXPECT_NE(snap("limit").row(6).find("Maximum allowed data points exceeded: 512"), std::string::npos);
  EXPECT_TEXT(snap("s1"), 24, 21, "512 points loaded from: MANY.WAV");
  EXPECT_NE(snap("bad").row(6).find("Error reading data file, can't read more."), std::string::npos);
  EXPECT_TEXT(snap("s1b"), 26, 21, "2 points loaded from: BAD.WAV");
}

TEST_F(Spectro, NumericFftViewAndTheIgnoreQuestion) {
  dir.write("C64.WAV", samples_text(cosine(64, 1)));
  run("xwlC64.WAV{Enter}cv{snap ask}{Esc}{snap menu}vy{snap only}{Enter}vn{snap page1}{Enter}{snap page2}{Esc}{snap back}{Esc}q");
  EXPECT_TEXT(snap("ask"), 21, 18, "Ignore magnitudes less than  0.001? ");
  EXPECT_EQ(snap("ask").attr(21, 18), 14);
  EXPECT_TEXT(snap("menu"), 30, 14, "View numeric FFT data");
  const Screen& only = snap("only");
  EXPECT_TEXT(only, 18, 5, "    Harmonic       Magnitude       Phase    ");
  EXPECT_EQ(only.attr(18, 5), 126);
  EXPECT_TEXT(only, 18, 6, "         1             1.000     ");
  EXPECT_TEXT(only, 18, 7, "          PRESS ANY KEY TO CONTINUE         ");
  EXPECT_EQ(only.attr(18, 7), 126);
  const Screen& p1 = snap("page1");
  EXPECT_TEXT(p1, 18, 6, "         0     ");
  EXPECT_TEXT(p1, 18, 19, "        13     ");
  EXPECT_TEXT(p1, 18, 20, "          PRESS ANY KEY TO CONTINUE         ");
  EXPECT_TEXT(snap("page2"), 18, 6, "        14     ");
  EXPECT_TEXT(snap("back"), 34, 3, " WAVE MENU ");
}

TEST_F(Spectro, FftListInTheEditorWithParsevalRms) {
  // A waveform with a Nyquist component: x = 1 + 2 cos(2 pi n / 8) + 0.5 (-1)^n.
  std::vector<double> x(8);
  double sum = 0;
  for (int n = 0; n < 8; ++n) {
    x[std::size_t(n)] = 1 + 2 * std::cos(2 * M_PI * n / 8) + 0.5 * (n % 2 ? -1 : 1);
    sum += x[std::size_t(n)] * x[std::size_t(n)];
  }
  dir.write("NYQ.WAV", samples_text(x));
  run("xwlNYQ.WAV{Enter}cmy{snap editor}r{snap wave}{Esc}q");
  const Screen& e = snap("editor");
  EXPECT_TEXT(e, 8, 10, "Return to wave");
  EXPECT_EQ(table_row(e, 0).substr(0, 22), "   (DC) \xB3        1.000");
  EXPECT_EQ(table_row(e, 1).substr(0, 22), "     1. \xB3        2.000");
  EXPECT_EQ(table_row(e, 2).substr(0, 22), "     4. \xB3        0.500");
  char rms[16];
  std::snprintf(rms, sizeof rms, "%.3f", std::sqrt(sum / 8));
  EXPECT_EQ(e.text(12, 17, 5), rms);  // the samples' RMS, 1.803
  EXPECT_EQ(e.text(48, 24, 4), std::string(4, '\xDF'));  // no file name after an FFT
  EXPECT_TEXT(snap("wave"), 34, 3, " WAVE MENU ");
}

// --- plots -------------------------------------------------------------------------------------

// From the editor with a list loaded: cycles, points per cycle, scaling (Down presses).
std::string plot_keys(const std::string& cycles, const std::string& points, int downs) {
  std::string s = "v" + cycles + "{Enter}" + points + "{Enter}";
  for (int i = 0; i < downs; ++i) s += "{Down}";
  return s + "{Enter}{wait 25000}";
}

TEST_F(Spectro, SynthesisPlotOfDcWithQuickScaling) {
  dir.write("DC.HRM", hrm({{0, 2, 0, 0}}));
  run(to_editor + "lDC.HRM{Enter}" + plot_keys("", "", 1) + "{snap plot}{Esc}{snap back}rq");
  const Graph& g = graph("plot");
  // Range -2 .. 2: zero row 19 + 280 / 2, the flat total at 159 - 2 x 279 / 4.
  EXPECT_EQ(g.rows_in(300, 14), std::vector<int>{19});
  EXPECT_TRUE(g.is(300, 159, 4));
  EXPECT_TRUE(g.is(630, 159, 4));
  EXPECT_EQ(g.text_at(478, 1), " No fundamental");
  EXPECT_EQ(g.text_at(124, 1), "2.0000 at bar");
  EXPECT_EQ(g.text_at(6, 1), "Harmonic TOT =");
  EXPECT_EQ(g.text_at(298, 1), "Phase of fundamental =");
  // Frames, bars and labels.
  EXPECT_TRUE(g.is(120, 10, 15));
  EXPECT_TRUE(g.is(120, 100, 15 ^ 9));  // the bar at the first point, by exclusive or
  EXPECT_TRUE(g.is(0, 100, 15));
  EXPECT_TRUE(g.is(639, 5, 7));
  EXPECT_TRUE(g.is(300, 317, 7));
  EXPECT_EQ(g.text_at(76, 16), "2.000");
  EXPECT_EQ(g.text_at(68, 295), "-2.000");
  EXPECT_EQ(g.text_at(76, 156), "0.000");
  EXPECT_EQ(g.text_at(22, 336), "TOT");
  EXPECT_EQ(g.text_at(275, 308), "Use \x1B \x1A PgUp PgDn Home and End to move bar");
  EXPECT_EQ(g.text_at(29, 308), "Press TAB for next harmonic");
  EXPECT_EQ(g.where(" Legend "), (std::pair{288, 326}));
  EXPECT_EQ(g.where("DC.HRM").first, 36);
  // Back in the editor, its screen drawn again.
  EXPECT_TEXT(snap("back"), 30, 2, " Harm # ");
}

TEST_F(Spectro, SynthesisPlotCursorAndPhase) {
  dir.write("H1.HRM", hrm({{1, 1, 90, 12}, {3, 0.5, 90, 0}}));
  run(to_editor + "lH1.HRM{Enter}" + plot_keys("", "", 1) + "{snap start}{Right}{snap right}{Tab}{snap h1}{Tab}{snap h3}" +
      "{Tab}{snap tot}{End}{snap end}{Esc}rq");
  const Graph& g = graph("start");
  // Quick range -1.5 .. 1.5, y0 = 159: the total cos(t + 90) + 0.5 cos(3t + 90) starts at 0.
  const double scale = 279 / 3.0;
  std::vector<int> start = g.rows_in(121, 14);
  ASSERT_FALSE(start.empty());
  EXPECT_GE(start.front(), 159);
  EXPECT_LE(start.back(), 163);
  // The fundamental's own trace in light red: 0 at the start, -1 a quarter cycle later.
  const int x130 = 120 + int(130.0 / 519 * 520);
  std::vector<int> red = g.rows_in(x130, 12);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_NEAR(red[0], 159 + scale, 1.0);
  EXPECT_EQ(g.text_at(478, 1), "90.00\xF8 at bar");
  EXPECT_EQ(graph("right").text_at(478, 1), "90.69\xF8 at bar");  // 360 / 520 a point
  EXPECT_EQ(graph("h1").text_at(6, 1), "Harmonic   1 =");
  EXPECT_EQ(graph("h3").text_at(6, 1), "Harmonic   3 =");
  EXPECT_EQ(graph("tot").text_at(6, 1), "Harmonic TOT =");
  // The last point: 519 points on, the phase wraps into 0 .. 360.
  char phase[32];
  std::snprintf(phase, sizeof phase, "%.2f\xF8 at bar", std::fmod(360.0 / 520 * 519 + 90, 360));
  EXPECT_EQ(graph("end").text_at(478, 1), phase);
  // The legend: TOT, then the coloured record 1 (the uncoloured 3 has no entry).
  EXPECT_EQ(g.text_at(83, 336), "  1");
  EXPECT_EQ(g.text_at(144, 336), "");
  // The bar in light blue (XOR) at the first point after Right.
  const int x1 = 120 + int(1.0 / 519 * 520);
  EXPECT_TRUE(graph("right").is(x1, 100, 9));
}

TEST_F(Spectro, SynthesisPlotRangesAndLegendBound) {
  // A negative DC value with quick scaling: the range still covers the trace.
  dir.write("NEG.HRM", hrm({{0, -5, 0, 0}, {1, 1, 0, 14}}));
  run(to_editor + "lNEG.HRM{Enter}" + plot_keys("", "", 1) + "{snap plot}{Esc}rq");
  EXPECT_EQ(graph("plot").text_at(76, 16), "6.000");
  EXPECT_EQ(graph("plot").text_at(68, 295), "-6.000");
  // 150 coloured records: the legend stops at ten rows and the plot keeps its room.
  std::string many;
  for (int h = 1; h <= 150; ++h) many += harmonic_line({int16_t(h), 0.01, 0, int16_t(1 + h % 15)}) + "\n";
  dir.write("MANY.HRM", many);
  run(to_editor + "lMANY.HRM{Enter}" + plot_keys("", "10", 1) + "{snap many}{Esc}rq");
  const Graph& m = graph("many");
  const int f = 317 - 12 * 9 - 10;
  EXPECT_TRUE(m.is(300, f, 15));  // the plot's bottom frame
  EXPECT_EQ(m.where(" Legend ").second, f + 19);
  EXPECT_EQ(m.text_at(22 + 61 * 9, f + 29 + 12 * 9), " 99");
  EXPECT_EQ(m.where("100").first, -1);
  // User-defined range with the last values offered again.
  dir.write("ONE.HRM", hrm({{1, 1, 0, 0}}));
  run(to_editor + "lONE.HRM{Enter}v{Enter}{Enter}{Down}{Down}{Enter}{snap user}4{Enter}{Bksp}-4{Enter}{wait 25000}{snap plot}{Esc}" +
      "v{Enter}{Enter}{Enter}{snap again}{Enter}{snap again2}{Esc}rq");
  EXPECT_TEXT(snap("user"), 4, 17, "Maximum Positive Value");
  EXPECT_EQ(graph("plot").text_at(76, 16), "4.000");
  EXPECT_EQ(graph("plot").text_at(68, 295), "-4.000");
  EXPECT_TEXT(snap("again"), 9, 18, "4.000");
  EXPECT_TEXT(snap("again2"), 9, 21, "-4.00");
}

TEST_F(Spectro, WaveformPlot) {
  std::vector<double> ten = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
  dir.write("TEN.WAV", samples_text(ten));
  dir.write("ZERO.WAV", samples_text(std::vector<double>(100, 0.0)));
  dir.write("ONE.WAV", "3.5\n");
  run("xwlTEN.WAV{Enter}p{snap ten}{Right}{snap moved}{Esc}lZERO.WAV{Enter}p{snap zero}{Esc}lONE.WAV{Enter}p{snap one}{Enter}{Esc}q");
  const Graph& t = graph("ten");
  // Range 0 .. 5: zero line at 23 + 308, samples at x = 100 + i x 540 / 9.
  EXPECT_TRUE(t.is(639, 200, 15));
  EXPECT_TRUE(t.is(300, 340, 7));
  EXPECT_TRUE(t.is(200, 331, 4));
  EXPECT_EQ(t.text_at(122, 341), "Use \x1B and \x1A arrow keys to view magnitude of desired data point");
  EXPECT_EQ(t.where("TEN.WAV       10 Data Points").second, 3);
  const int x5 = 100 + 5 * 540 / 9, y5 = 331 - int(5 * 308 / 5.0);
  EXPECT_TRUE(t.is(x5 + 2, y5 + 2, 14));  // the square at sample 5
  EXPECT_EQ(t.where("5.0000").first, 96 + 1 - 6 * 8);  // the maximum's label
  // The cursor's value beside it, to the right of a sample left of x 371.
  const int x1 = 100 + 540 / 9;
  EXPECT_EQ(graph("moved").where("1.0000").first, x1 + 4);
  const Graph& z = graph("zero");
  EXPECT_EQ(z.text_at(96 + 1 - 6 * 8, 20), "1.0000");
  EXPECT_EQ(z.text_at(96 + 1 - 7 * 8, 328), "-1.0000");
  EXPECT_TRUE(z.is(300, 177, 14));  // y0 = 23 + 154
  EXPECT_FALSE(z.is(300, 179, 14));  // no squares with 100 samples
  // One sample cannot be spread over the width.
  EXPECT_NE(snap("one").row(6).find("A waveform of one point cannot be plotted"), std::string::npos);
  EXPECT_EQ(graphs.count("one"), 0u);
}

TEST_F(Spectro, SpectrumPlot) {
  dir.write("C64.WAV", samples_text(cosine(64, 1)));
  dir.write("LONG.WAV", samples_text(cosine(2048, 3, 1, 0.5)));
  dir.write("THREE.WAV", "1 2 3\n");
  dir.write("ONE.WAV", "-2\n");
  run("xwlC64.WAV{Enter}cd{snap prompt}{Enter}{snap c64}{Enter}" + std::string("lyLONG.WAV{Enter}cd{Enter}{snap long}{Enter}") +
      "lyTHREE.WAV{Enter}cd{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}1e20{Enter}{snap three}{Enter}" +
      "lyONE.WAV{Enter}cd{Enter}{snap one}{Esc}d{Esc}{snap esc}{Esc}q");
  EXPECT_TEXT(snap("prompt"), 11, 18, "Enter frequency of the sampled waveform (Hz):");
  EXPECT_TEXT(snap("prompt"), 56, 18, "60.00");
  EXPECT_EQ(snap("prompt").attr(56, 18), 126);
  const Graph& c = graph("c64");
  EXPECT_EQ(c.text_at(314, 10), "Magnitude");
  EXPECT_EQ(c.text_at(330, 185), "Phase");
  EXPECT_EQ(c.text_at(97 - 5 * 8, 23), "1.000");
  EXPECT_EQ(c.text_at(97 - 5 * 8, 151), "0.000");
  EXPECT_EQ(c.text_at(97 - 4 * 8, 198), "180\xF8");
  EXPECT_EQ(c.text_at(110, 168), "  1 = 60.000 (Hz)");
  EXPECT_EQ(c.text_at(420, 168), " 32 = 1.920 (KHz)");
  // Bin 1's bar reaches the top of the magnitude plot; bin 2's is empty.
  const int x1 = 100 + 499 / 32;
  EXPECT_TRUE(c.is(x1, 30, 14));
  EXPECT_TRUE(c.is(x1, 153, 14));
  EXPECT_FALSE(c.is(100 + 2 * 499 / 32, 100, 14));
  EXPECT_TRUE(c.is(599, 200, 15));  // the frame
  EXPECT_TRUE(c.is(300, 262, 4));
  EXPECT_EQ(graph("long").text_at(420, 168), "1024 = 61.440 (KHz)");
  EXPECT_EQ(graph("three").text_at(420, 168), "  2 = ****.*** ?Hz");
  EXPECT_EQ(graph("one").text_at(110, 168), "Only DC component");
  // One bin: its magnitude |sample| fills the plot.
  EXPECT_TRUE(graph("one").is(100, 30, 14));
  // Esc at the frequency prompt goes back to the menu without a plot.
  EXPECT_TEXT(snap("esc"), 34, 3, " WAVE MENU ");
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace harmonics
