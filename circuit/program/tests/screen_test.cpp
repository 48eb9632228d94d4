// zeko on the headless PC: title screen, main menu (place, colours, keys, mouse), every
// pop-up menu, device entry with its refusals, the device table, change and delete,
// save and load through the menus and the command line, dc pages, T(s), poles and
// zeros, the frequency-response dialog, graph and cursor, the modelled network and
// the SPICE deck shown, printed and saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/testing/session.h"
#include "platform/pc/display.h"
#include "circuit/ckt_file.h"
#include "circuit/program/program.h"
#include "circuit/tests/fixture.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// The harness's screen, with everything it shows as one text.
struct Snap : host::testing::Screen {
  Snap() = default;
  explicit Snap(host::testing::Screen s) : Screen(std::move(s)) {}
  std::string all() const {
    std::string s;
    for (const auto& r : rows) s += r + "\n";
    for (const auto& t : texts) s += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text + "\n";
    return s;
  }
};

// Keys that enter a first-order low-pass with its pole at 1000 rad/s: VS, RES, CAP, VM.
const std::string kRc =
    "VS{Enter}1 0{Enter}1{Enter}RES{Enter}1 2{Enter}1000{Enter}CAP{Enter}2 0{Enter}1e-6{Enter}VM{Enter}2 0{Enter}";

// A whole circuit file of the devices.
std::string CircuitFile(std::initializer_list<testing::Dev> devices) {
  return CIRCUIT_FILE_TEXT(testing::MakeCircuit(devices));
}
const std::string kRcFile =
    CircuitFile({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 1e-6f}, {"VM", 2, 0}});
const std::string kDivFile =
    CircuitFile({{"VS", 1, 0, -1, -1, 10}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 2, 0, -1, -1, 1500}, {"VM", 2, 0}});

class Zeko : public ::testing::Test {
 protected:
  int run(const std::string& script, std::vector<std::string> args = {}, pc::Config config = {}) {
    config.lpt1 = (dir_ / "printer.out").string();
    host::testing::Session s(script, std::move(config), pc::Clock(pc::Clock::Kind::Virtual));
    const char* pngs = std::getenv("SUITE_PC_SNAPSHOTS");
    s.on_snap = [&](const std::string& name) {
      if (pngs) host::write_screen_png(s.machine(), fs::path(pngs) / ("zeko_" + name + ".png"));
    };
    // The screen of every self-closing box: they show during a pause of the clock, when
    // no key is asked for.
    std::vector<std::string> pauses;
    s.on_wait = [&](pc::Machine& m, const pc::Idle& idle) {
      if (idle.why != pc::Wait::Delay) return;
      std::string text;
      for (const auto& r : host::text_rows(m)) text += r + "\n";
      pauses.push_back(text);
    };
    const int code = s.run_program([&](pc::Machine& m) { return zeko(m, args); });
    s.machine().printer().close();
    snaps.clear();
    for (auto& [name, screen] : s.snaps) snaps[name] = Snap(std::move(screen));
    ran_out = s.host().ran_out();
    await_failed = s.host().await_failed();
    paused = std::move(pauses);
    final_ = Snap(s.screen());
    return code;
  }
  bool paused_with(const std::string& text) const {
    for (const auto& p : paused)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }
  std::string file(const std::string& name) { return temp_.read(name); }
  void write(const std::string& name, const std::string& bytes) { temp_.write(name, bytes); }

  std::map<std::string, Snap> snaps;
  std::vector<std::string> paused;
  Snap final_;
  bool ran_out = false;
  std::string await_failed;
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};

TEST_F(Zeko, TitleScreenMainMenuAndExit) {
  EXPECT_EQ(run("{snap title}x{Enter}{snap main}{Esc}{snap esc}{Up}{Up}{snap up}{Down}{Down}{Down}{snap down}X"), 0);
  ASSERT_FALSE(ran_out);
  const Snap& t = snaps.at("title");
  EXPECT_EQ(t.row(5).substr(30, 19), "Zeko   Version 0.51");
  EXPECT_EQ(t.attr(1, 5), 0x47);  // title light grey on red
  EXPECT_TRUE(t.shows("This program may be used to analyze linear circuits."));
  EXPECT_TRUE(t.shows("Hit <Return> to continue."));
  EXPECT_EQ(static_cast<uint8_t>(t.row(20)[0]), 192);

  const Snap& m = snaps.at("main");
  EXPECT_EQ(m.row(1).substr(30, 19), "Zeko   Version 0.51");
  EXPECT_EQ(m.attr(2, 2), 0x17);  // the full window: light grey on blue
  // The menu box: columns 9 to 34, rows 7 to 17, the second item highlighted.
  EXPECT_EQ(m.row(7).substr(8, 26), "        Main Menu         ");
  EXPECT_EQ(m.attr(9, 7), 0x30);
  EXPECT_EQ(m.attr(34, 7), 0x30);
  EXPECT_EQ(m.attr(35, 7), 0x17);
  EXPECT_EQ(static_cast<uint8_t>(m.row(17)[8]), 192);
  EXPECT_EQ(static_cast<uint8_t>(m.row(17)[33]), 217);
  EXPECT_EQ(static_cast<uint8_t>(m.row(18)[8]), ' ');
  const char* items[] = {"Load a circuit", "Save a circuit", "Directory of circuits", "Edit a circuit", "dc Analysis",
                         "T(s) analysis", "Print SPICE listing", "print Modelled network", "eXit Zeko"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(m.row(8 + i).substr(9, 24), (std::string(items[i]) + std::string(24, ' ')).substr(0, 24));
    EXPECT_EQ(m.attr(10, 8 + i), i == 1 ? 0x07 : 0x70) << items[i];
    EXPECT_EQ(m.attr(33, 8 + i), i == 1 ? 0x07 : 0x70) << items[i];
  }
  EXPECT_EQ(snaps.at("esc").rows, m.rows);  // Esc does nothing here (no Q item)
  EXPECT_EQ(snaps.at("up").attr(10, 8), 0x07);  // Up stops at the first item
  EXPECT_EQ(snaps.at("down").attr(10, 11), 0x07);
  // The end clears the whole screen.
  EXPECT_EQ(final_.row(12), std::string(80, ' '));
  EXPECT_EQ(final_.attr(1, 1), 0x07);
}

TEST_F(Zeko, MouseChoosesAnItem) {
  // The pointer onto "eXit Zeko" (row 16), then a click.
  EXPECT_EQ(run("{Enter}{mouse 100 120}{wait 2}{snap over}{down left}{up left}"), 0);
  ASSERT_FALSE(ran_out);
  EXPECT_EQ(snaps.at("over").attr(10, 16), 0x07);
  EXPECT_EQ(snaps.at("over").attr(10, 9), 0x70);
  // Outside the item columns the highlight stays.
  EXPECT_EQ(run("{Enter}{mouse 300 120}{down left}{up left}{snap off}X"), 0);
  EXPECT_EQ(snaps.at("off").attr(10, 9), 0x07);
}

TEST_F(Zeko, EveryMenuOpens) {
  write("RC.CKT", kRcFile);
  struct Menu {
    std::string keys, title;
    int left, top;
  };
  // Each walk starts in the main menu of a circuit loaded on the command line.
  const std::vector<Menu> menus = {
      {"E", "Editor", 20, 10},
      {"EC", "Modify mode", 62, 5},
      {"EM", "Select Models", 52, 12},
      {"EP", "Change Model Parameters", 48, 5},
      {"EPO", "Select Parameter", 55, 5},
      {"EPC", "Select Parameter", 55, 5},
      {"EPS", "Select Parameter", 42, 9},
      {"T", "Transfer Function Menu", 51, 3},
      {"P", "PSpice Options:", 17, 20},
      {"PP", "Options", 62, 5},
      {"L{Esc}", "SELECT", 71 - 10, 4},
  };
  for (const Menu& k : menus) {
    SCOPED_TRACE(k.keys);
    // 31 files: the list has two pages, so Esc opens its bar menu.
    for (int i = 0; i < 31; ++i) write("F" + std::to_string(i) + ".CKT", kRcFile);
    run(k.keys + "{snap menu}", {"rc"});
    ASSERT_TRUE(snaps.count("menu"));
    const Snap& s = snaps.at("menu");
    const std::string& bar = s.row(k.top);
    EXPECT_NE(bar.find(k.title), std::string::npos) << s.all();
    EXPECT_EQ(s.attr(k.left, k.top), 0x30) << s.all();
  }
}

TEST_F(Zeko, EnterDevicesThenChangeDeleteAndPage) {
  const std::string script = "{Enter}EA" + kRc + "{snap table}END{Enter}" +
                             // device 2 becomes a 2200-ohm resistor, device 4 is deleted
                             "CC2{Enter}RES{Enter}1 2{Enter}2200{Enter}{snap changed}" + "D4{Enter}{snap deleted}" +
                             // 0 cancels both
                             "C0{Enter}D0{Enter}D99{Enter}-1{Enter}x{Enter}{snap cancelled}X" + "XX";
  EXPECT_EQ(run(script), 0);
  ASSERT_FALSE(ran_out) << await_failed;
  const Snap& t = snaps.at("table");
  EXPECT_TRUE(t.shows("NONAME.CKT contains 4 devices.")) << t.all();
  EXPECT_TRUE(t.shows("   1   \xB3    VS  \xB3   1   0          \xB3           1  volts  \xB3")) << t.all();
  EXPECT_TRUE(t.shows("   2   \xB3   RES  \xB3   1   2          \xB3       1e+03   ohms  \xB3")) << t.all();
  EXPECT_TRUE(t.shows("   3   \xB3   CAP  \xB3   2   0          \xB3       1e-06 farads  \xB3")) << t.all();
  EXPECT_TRUE(t.shows("   4   \xB3    VM  \xB3   2   0          \xB3           0      ?  \xB3")) << t.all();
  EXPECT_TRUE(t.shows("Describe device 5. Enter device type Help for help")) << t.all();
  EXPECT_TRUE(t.shows("Enter the device type of device 5: ")) << t.all();
  EXPECT_EQ(t.attr(2, 2), 0x47);
  EXPECT_TRUE(snaps.at("changed").shows("2.2e+03   ohms")) << snaps.at("changed").all();
  const Snap& d = snaps.at("deleted");
  EXPECT_TRUE(d.shows("NONAME.CKT contains 3 devices.")) << d.all();
  EXPECT_FALSE(d.shows("VM"));
  EXPECT_TRUE(snaps.at("cancelled").shows("NONAME.CKT contains 3 devices."));
}

TEST_F(Zeko, RefusedEntriesAskAgain) {
  const std::string script =
      "{Enter}EA"
      "resistor{Enter}"                       // cut to RESIS: not a type
      "{Esc}"                                 // empty
      "res{Enter}1 x{Enter}"                  // one number and a letter
      "1 100{Enter}"                          // out of range
      "-1 0{Enter}"
      "1 0{Enter}abc{Enter}{Enter}"           // not a number, empty
      "12345678901234567890123456789012345678901234567890{Enter}"  // overlong: cut by the box
      "oa{Enter}1 2{Enter}1 2 3{Enter}"       // three nodes for an op amp
      "help{Enter}{snap help}{Enter}{Enter}"
      "bck{Enter}{snap back}"
      "END{Enter}XX";
  EXPECT_EQ(run(script), 0);
  ASSERT_FALSE(ran_out);
  for (const char* message : {"Invalid entry. Type Help for help.", "Enter TWO node numbers.",
                              "Node numbers must be between 0 and 99.", "Enter one real number.",
                              "Enter THREE node numbers."})
    EXPECT_TRUE(paused_with(message)) << message;
  EXPECT_TRUE(snaps.at("help").shows("Valid Devices"));
  EXPECT_TRUE(snaps.at("help").shows("Circuits can contain no more than 50 devices."));
  // After HELP the same device is asked for; after BCK the previous one.
  const Snap& b = snaps.at("back");
  EXPECT_TRUE(b.shows("Enter the device type of device 2: ")) << b.all();
  // What fitted of the overlong value: 35 digits.
  EXPECT_TRUE(b.shows("   1   \xB3   RES  \xB3   1   0          \xB3    1.23e+34   ohms")) << b.all();
}

TEST_F(Zeko, SaveLoadAndTheCommandLine) {
  // Save through the menu, with the refusals of the name prompt.
  EXPECT_EQ(run("{Enter}EA" + kRc + "END{Enter}X" + "Sbad.name{Enter}waytoolongname{Enter}rc{Enter}X"), 0);
  EXPECT_TRUE(paused_with("BAD.NAME.CKT is not a valid file name."));
  EXPECT_TRUE(paused_with("WAYTOOLONGNAME.CKT is not a valid file name."));
  const std::string saved = file("RC.CKT");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.substr(0, 3), "4 \n");

  // The command line: amp, amp.ckt and AMP.CIR load AMP.CKT; no title screen.
  write("AMP.CKT", saved);
  for (const std::string arg : {"amp", "amp.ckt", "AMP.CIR"}) {
    EXPECT_EQ(run("{snap start}X", {arg}), 0) << arg;
    EXPECT_TRUE(snaps.at("start").shows("AMP.CKT has been successfully loaded into ZEKO.")) << snaps.at("start").all();
    EXPECT_TRUE(snaps.at("start").shows("Main Menu"));
  }
  run("{snap start}X", {"nothere"});
  EXPECT_TRUE(snaps.at("start").shows("Error: NOTHERE.CKT is not in this directory."));
  write("BROKEN.CKT", "3\nRES 1 0\n");
  EXPECT_EQ(run("{snap start}EC{snap edit}XXX", {"broken"}), 0);
  EXPECT_TRUE(snaps.at("start").shows("Error: BROKEN.CKT is not a valid ZEKO circuit.")) << snaps.at("start").all();

  // Load through the list: Quit keeps the circuit in memory, choosing loads.
  EXPECT_EQ(run("L{Esc}Q{snap quit}EC{snap kept}XX" "L{snap list}{Down}{Enter}{snap loaded}X", {"amp"}), 0);
  EXPECT_TRUE(snaps.at("quit").shows("ERROR: no circuit has been loaded."));
  EXPECT_TRUE(snaps.at("kept").shows("AMP.CKT contains 4 devices.")) << snaps.at("kept").all();
  const Snap& list = snaps.at("list");
  EXPECT_TRUE(list.shows(".CKT files"));
  EXPECT_EQ(list.row(5).substr(40, 30), "AMP.CKT        RC.CKT         ");
  EXPECT_EQ(list.row(6).substr(40, 30), "BROKEN.CKT                    ");
  EXPECT_EQ(list.attr(41, 5), 0x07);  // the cursor bar
  EXPECT_TRUE(snaps.at("loaded").shows("Error: BROKEN.CKT is not a valid ZEKO circuit."));

  // A save that fails says so and keeps the circuit.
  // (a folder stands where the file would go)
  fs::create_directory(dir_ / "NEW.CKT");
  EXPECT_EQ(run("Snew{Enter}y{Enter}EC{snap after}XXX", {"amp"}), 0);
  EXPECT_TRUE(paused_with("Can't open NEW.CKT."));
  EXPECT_TRUE(snaps.at("after").shows("NEW.CKT contains 4 devices.")) << snaps.at("after").all();
  EXPECT_TRUE(fs::is_directory(dir_ / "NEW.CKT"));
}

TEST_F(Zeko, DcPagesAndModelledNetwork) {
  write("DIV.CKT", kDivFile);
  EXPECT_EQ(run("A{snap dc}{Enter}M{snap net}{Enter}X", {"div"}), 0);
  ASSERT_FALSE(ran_out);
  const Snap& d = snaps.at("dc");
  EXPECT_TRUE(d.shows("Branch voltages and currents of DIV.CKT.")) << d.all();
  EXPECT_TRUE(d.shows("  4     VM \xB3  2  0       \xB3          0 \xB3          6 \xB3")) << d.all();
  EXPECT_TRUE(d.shows("  3    RES \xB3  2  0       \xB3    1.5e+03 \xB3          6 \xB3      0.004 \xB3")) << d.all();
  const Snap& n = snaps.at("net");
  EXPECT_TRUE(n.shows("DIV.RNN contains")) << n.all();
  EXPECT_TRUE(n.shows("RES  \xB3    2    0    \xB3     1.5e+03   ohms")) << n.all();
}

TEST_F(Zeko, TransferFunctionPolesZerosAndGraph) {
  write("RC.CKT", kRcFile);
  const std::string script =
      "T{snap tf}P{snap poles}Z{snap zeros}"
      "F{snap spec}Y{Enter}M{Enter}R{Enter}0 100{Enter}{snap refused}"
      "Y{Enter}M{Enter}R{Enter}10 100000{Enter}{Enter}{snap graph}"
      "{Right}{snap cursor}{Up}{Up}{Left}{snap left}r{Enter}{snap back}XX";
  EXPECT_EQ(run(script, {"rc"}), 0);
  ASSERT_FALSE(ran_out) << await_failed;
  const Snap& t = snaps.at("tf");
  EXPECT_TRUE(t.shows("Transfer function calculations."));
  EXPECT_TRUE(t.shows("Transfer Function Coefficients"));
  EXPECT_TRUE(t.shows("\xB3   0  \xB3       1e+03  \xB3       1e+03  \xB3")) << t.all();
  EXPECT_TRUE(t.shows("\xB3   1  \xB3           0  \xB3           1  \xB3")) << t.all();
  EXPECT_TRUE(snaps.at("poles").shows("\xB3      -1e+03  \xB3           0  \xB3")) << snaps.at("poles").all();
  EXPECT_TRUE(snaps.at("zeros").shows("There are no Zeros.")) << snaps.at("zeros").all();
  const Snap& s = snaps.at("spec");
  EXPECT_TRUE(s.shows("Response Type: Magnitude"));
  EXPECT_TRUE(s.shows("     f max = 1e+04")) << s.all();
  const Snap& r = snaps.at("refused");
  EXPECT_TRUE(r.shows("Both frequencies must be positive.")) << r.all();
  EXPECT_TRUE(r.shows("Frequency Units: radians/second"));
  EXPECT_TRUE(r.shows("     f max = 1e+04"));  // the old range kept

  const Snap& g = snaps.at("graph");
  ASSERT_TRUE(g.graphics);
  EXPECT_EQ(g.pixels.width, 640);
  EXPECT_EQ(g.pixels.height, 350);
  const uint32_t white = pc::palette16(15), black = pc::palette16(0);
  // The frame around the graph, the axes (viewport at 1,1), the curve's first point.
  EXPECT_EQ(g.pixels.at(0, 100), white);
  EXPECT_EQ(g.pixels.at(451, 100), white);
  EXPECT_EQ(g.pixels.at(1 + 25, 100), white);   // y axis
  EXPECT_EQ(g.pixels.at(200, 1 + 266), white);  // x axis
  EXPECT_EQ(g.pixels.at(300, 150), black);
  EXPECT_TRUE(g.shows("Magnitude Response"));
  EXPECT_TRUE(g.shows("Magnitude Frequency Response"));
  EXPECT_TRUE(g.shows("Hit <Return> to continue   "));
  EXPECT_TRUE(g.shows("CURSOR"));
  EXPECT_TRUE(g.shows("rad/sec"));
  EXPECT_TRUE(g.shows("w_max"));
  // The table: the range's ends and middle (1000 rad/s, -3.01 dB) in its two halves.
  EXPECT_EQ(g.text_at(456, 61), "     1e+03");
  EXPECT_EQ(g.text_at(548, 61), "  -3.01030");
  EXPECT_EQ(g.text_at(548, 81), " -40.00043");
  EXPECT_EQ(g.text_at(455, 140), "        1e+03");
  // The curve starts near 0 dB at the top of the axis and ends at its bottom.
  bool top = false, bottom = false;
  for (int y = 1 + 23; y <= 1 + 28; ++y) top = top || g.pixels.at(1 + 26, y) == white;
  for (int y = 1 + 262; y <= 1 + 267; ++y) bottom = bottom || g.pixels.at(1 + 424, y) == white;
  EXPECT_TRUE(top);
  EXPECT_TRUE(bottom);
  // The cursor: one step of delta 1 to the right, then delta 100 to the left.
  EXPECT_EQ(snaps.at("cursor").text_at(455, 140), "      1001.000");
  const Snap& l = snaps.at("left");
  EXPECT_EQ(l.text_at(535, 180), "       100");
  EXPECT_EQ(l.text_at(455, 140), "       901.000");
  EXPECT_EQ(l.text_at(455, 160), "  -2.58110") << l.all();
  EXPECT_FALSE(snaps.at("back").graphics);
  EXPECT_TRUE(snaps.at("back").shows("Transfer Function Menu"));
}

TEST_F(Zeko, SpiceDeckShownPrintedAndSaved) {
  write("DIV.CKT", kDivFile);
  EXPECT_EQ(run("P{snap deck}P{snap page}XSX{snap after}X", {"div"}), 0);
  ASSERT_FALSE(ran_out);
  EXPECT_TRUE(snaps.at("deck").shows("PSpice deck"));
  const Snap& p = snaps.at("page");
  EXPECT_TRUE(p.shows("Spice deck corresponding to ZEKO circuit DIV.")) << p.all();
  EXPECT_TRUE(p.shows(" R3           2     0            1.5K")) << p.all();
  EXPECT_TRUE(p.shows(" V1           1     0    dc        10")) << p.all();
  const std::string deck = file("DIV.CIR");
  EXPECT_NE(deck.find(" R3           2     0            1.5K\n"), std::string::npos) << deck;
  EXPECT_EQ(file("printer.out"), deck);
  EXPECT_TRUE(snaps.at("after").shows("Main Menu"));
  // A nullator stops the deck.
  write("NUL.CKT", CircuitFile({{"VS", 1, 0, -1, -1, 1}, {"NUL", 1, 0}}));
  EXPECT_EQ(run("P{snap x}X", {"nul"}), 0);
  EXPECT_TRUE(paused_with("Cannot create PSpice deck"));
}

TEST_F(Zeko, ModelLevelsAndParameters) {
  write("RC.CKT", kRcFile);
  EXPECT_EQ(run("EMO6{Enter}{snap six}O5{Enter}{snap five}X"
                "PO" "D" "lots{Enter}123456{Enter}{snap a0}X" "X" "XSrc{Enter}y{Enter}X",
                {"rc"}),
            0);
  ASSERT_FALSE(ran_out);
  EXPECT_TRUE(snaps.at("six").shows("op amps              1")) << snaps.at("six").all();
  EXPECT_TRUE(snaps.at("five").shows("op amps              5"));
  EXPECT_TRUE(snaps.at("a0").shows("dc gain, A0 = 123456 v/v")) << snaps.at("a0").all();
  EXPECT_TRUE(paused_with("Enter one real number."));
  const std::string saved = file("RC.CKT");
  EXPECT_NE(saved.find("\n5 1 1 1 1 \n"), std::string::npos) << saved;
}


TEST_F(Zeko, FrequencyDialogRefusals) {
  write("RC.CKT", kRcFile);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"100", "Enter TWO real numbers."},
      {"abc def", "Enter TWO real numbers."},
      {"nan 5", "Enter TWO real numbers."},
      {"100 100", "f_max must be larger than f_min."},
      {"0 100", "Both frequencies must be positive."},
      {"-5 100", "Both frequencies must be positive."},
      {"1 1e37", "f_max is too large. Overflow will occur."},
      {"1e-38 1", "f_min is too small. Overflow will occur."},
  };
  for (const auto& [entry, message] : cases) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(run("TF" "Y{Enter}{Enter}{Enter}" + entry + "{Enter}{snap refused}", {"rc"}), 0);
    const Snap& r = snaps.at("refused");
    EXPECT_EQ(r.row(22).substr(19, 42).find("ERROR"), 18u) << r.all();
    EXPECT_EQ(r.row(23).substr(20, 40), (message + std::string(40, ' ')).substr(0, 40)) << r.all();
    EXPECT_TRUE(r.shows("     f min = 1 ")) << r.all();  // the range kept
    EXPECT_TRUE(r.shows("Response Type: Magnitude"));
  }
}

TEST_F(Zeko, GraphOnEachAdapter) {
  write("RC.CKT", kRcFile);
  struct Case {
    pc::Adapter adapter;
    int width, height;
  };
  // CGA's 640 x 200 cannot hold the 350-row layout: its lower part is cut off.
  for (const Case k : {Case{pc::Adapter::Ega, 640, 350}, Case{pc::Adapter::Vga, 640, 350}, Case{pc::Adapter::Cga, 640, 200},
                       Case{pc::Adapter::Hercules, 720, 348}, Case{pc::Adapter::Att, 640, 400}}) {
    pc::Config config;
    config.adapter = k.adapter;
    EXPECT_EQ(run("TF{Enter}{snap graph}{Enter}{snap back}XX", {"rc"}, config), 0);
    ASSERT_TRUE(snaps.count("graph"));
    const Snap& g = snaps.at("graph");
    EXPECT_TRUE(g.graphics);
    EXPECT_EQ(g.pixels.width, k.width);
    EXPECT_EQ(g.pixels.height, k.height);
    EXPECT_TRUE(g.shows("Magnitude Response"));
    EXPECT_FALSE(snaps.at("back").graphics);
  }
  // Without a graphics adapter the graph cannot start: a message and exit code 1.
  pc::Config none;
  none.adapter = pc::Adapter::Mda;
  EXPECT_EQ(run("TF{Enter}", {"rc"}, none), 1);
  EXPECT_FALSE(ran_out);
}

TEST_F(Zeko, TwoPagesOfCircuitFiles) {
  for (int i = 0; i < 31; ++i) write("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".CKT", kRcFile);
  // Page 1 to its last name, Down wraps to the first; Esc, Next: page 2 with one name.
  EXPECT_EQ(run("{Enter}L{Right}{Up}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}"
                "{snap wrap}{Esc}{snap bar}N{snap second}{Enter}{snap loaded}X"),
            0);
  ASSERT_FALSE(ran_out);
  const Snap& w = snaps.at("wrap");
  EXPECT_EQ(w.attr(41, 5), 0x07) << w.all();  // back on F00.CKT
  EXPECT_TRUE(w.shows(" Esc for more "));
  const Snap& b = snaps.at("bar");
  EXPECT_TRUE(b.row(4).find("SELECT") != std::string::npos) << b.all();
  EXPECT_EQ(b.attr(62, 6), 0x07);  // "Next" highlighted first
  const Snap& n = snaps.at("second");
  EXPECT_EQ(n.row(7).substr(43, 15), "F30.CKT        ") << n.all();
  EXPECT_TRUE(snaps.at("loaded").shows("F30.CKT has been successfully loaded into ZEKO."));

  // The mouse: onto F16.CKT (column 2, row 2 of the list) and a click.
  EXPECT_EQ(run("{Enter}L{mouse 456 40}{down left}{up left}{snap clicked}X"), 0);
  EXPECT_TRUE(snaps.at("clicked").shows("F16.CKT has been successfully loaded into ZEKO.")) << snaps.at("clicked").all();
}


TEST_F(Zeko, DirectoryOfCircuitsHighlight) {
  // No circuit files: the main menu comes back on "Save a circuit".
  EXPECT_EQ(run("{Enter}D{snap none}X"), 0);
  EXPECT_EQ(snaps.at("none").attr(10, 9), 0x07);
  write("RC.CKT", kRcFile);
  // With files: the list, then the menu on "Load a circuit"; the choice is not loaded.
  EXPECT_EQ(run("{Enter}D{snap list}{Enter}{snap after}EC{snap kept}XX"), 0);
  EXPECT_TRUE(snaps.at("list").shows("RC.CKT"));
  EXPECT_EQ(snaps.at("after").attr(10, 8), 0x07);
  EXPECT_TRUE(paused_with("There are no devices to change."));
}


TEST_F(Zeko, PagedTables) {
  // Ten devices: the editor's table pages by 9, the dc pages of sixteen by 15.
  Circuit ten;
  SD(ten, 1, "VS", 1, 0, -1, -1, 10);
  for (int i = 2; i <= 10; ++i) SD(ten, i, "RES", i - 1, i == 10 ? 0 : i, -1, -1, 100.0f * i);
  ten.ND = 10;
  write("TEN.CKT", CIRCUIT_FILE_TEXT(ten));
  EXPECT_EQ(run("ECP{snap p1}{PgDn}{snap p2}{Up}{snap back}{Enter}XX" "X", {"ten"}), 0);
  ASSERT_FALSE(ran_out);
  EXPECT_TRUE(snaps.at("p1").shows("    9   \xB3   RES")) << snaps.at("p1").all();
  EXPECT_FALSE(snaps.at("p1").shows("   10   \xB3   RES"));
  EXPECT_TRUE(snaps.at("p2").shows("   10   \xB3   RES")) << snaps.at("p2").all();
  EXPECT_FALSE(snaps.at("p2").shows("    1   \xB3    VS"));
  EXPECT_TRUE(snaps.at("back").shows("    1   \xB3    VS"));

  Circuit sixteen = ten;
  for (int i = 11; i <= 16; ++i) SD(sixteen, i, "VM", 1, 0, -1, -1, 0);
  SD(sixteen, 10, "RES", 9, 0, -1, -1, 1000);
  sixteen.ND = 16;
  write("SIXTEEN.CKT", CIRCUIT_FILE_TEXT(sixteen));
  EXPECT_EQ(run("A{snap first}{PgDn}{snap last}{Enter}X", {"sixteen"}), 0);
  ASSERT_FALSE(ran_out);
  EXPECT_TRUE(snaps.at("first").shows("\xB3  1     VS \xB3")) << snaps.at("first").all();
  EXPECT_FALSE(snaps.at("first").shows("\xB3 16     VM \xB3"));
  EXPECT_TRUE(snaps.at("last").shows("\xB3 16     VM \xB3")) << snaps.at("last").all();
  EXPECT_TRUE(snaps.at("last").shows("\xB3  2    RES \xB3"));
  EXPECT_FALSE(snaps.at("last").shows("\xB3  1     VS \xB3"));
}

}  // namespace
}  // namespace zeko
