// svfdesign on the headless PC: title pages, the form, its navigation and entry, every message, the special page and the data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/testing/session.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "svfdesign/data_file.h"
#include "svfdesign/program.h"
#include "svfilter/design_driver.h"
#include "svfilter/response_engine.h"

namespace svfdesign {
namespace {

namespace fs = std::filesystem;

// The harness's screen, with the places named as these tests name them: row first.
struct Snap : host::testing::Screen {
  Snap() = default;
  explicit Snap(host::testing::Screen s) : Screen(std::move(s)) {}
  // Code page 437 text at row, column (1-based).
  std::string text(int row, int col, int n) const { return Screen::text(col, row, n); }
  // Screen::attr takes the column first, so the arguments change places here: attr(2, 26) reads
  // row 2, column 26.
  uint8_t attr(int row, int col) const { return Screen::attr(col, row); }
  // Searches row by row, so a text broken over two rows is not found, and a hit says nothing about
  // its place. Where the position matters the tests use text() with a row and column instead.
  bool has(const std::string& t) const {
    for (const auto& r : rows)
      if (r.find(t) != std::string::npos) return true;
    return false;
  }
};

// Runs the whole program on scripted keys and keeps what it showed. A test calls run() one or more
// times, then reads the named screens in snaps, the final screen in last, and the exit code that
// run() returns. Each run is a new session and so starts from the default design, but snaps is not
// emptied between runs of one test.
class Designer : public ::testing::Test {
 protected:
  // Runs the program with the keys after the two title pages and the help guide.
  int run(const std::string& script, bool skipStart = true, pc::Config config = {}) {
    // The three Spaces dismiss the pages before the form. A test that looks at those pages passes
    // skipStart = false and presses the Spaces itself.
    host::testing::Session s((skipStart ? std::string("{Space}{Space}{Space}") : std::string()) + script,
                             std::move(config), pc::Clock(pc::Clock::Kind::Virtual));
    int code = s.run_program([](pc::Machine& m) { return svfdesign(m); });
    // Screens are stored by name: a later run in the same test replaces a screen of the same name
    // and leaves the others. Tests that reuse a name clear the map first, so that at() throws when
    // a script never reached its snap, where an older screen would otherwise be compared.
    for (auto& [name, screen] : s.snaps) snaps[name] = Snap(std::move(screen));
    // The screen as the program left it, for runs that end without a snap, such as the one with
    // zero capacitance.
    last = Snap(s.screen());
    ranOut = s.host().ran_out();
    return code;
  }
  // Filled by run(); the keys are the names given in the script's {snap name} tokens.
  std::map<std::string, Snap> snaps;
  Snap last;
  bool ranOut = false;
  suite::testing::TempDir temp_;
  // The order of these members matters: dir_ is initialised from temp_ and in_dir_ from dir_, and
  // they are destroyed in reverse, so in_dir_ goes before the folder it refers to. Tests find the
  // program's data file, FilterVX.dat, in dir_.
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};


// Text attributes with the background in the high four bits and the foreground in the low four:
// 30h is black on cyan, 3Eh yellow on cyan, 3Fh white on cyan and 0Bh light cyan on black.
constexpr uint8_t kNormal = 0x30, kHigh = 0x3E, kPrompt = 0x3F, kLabel = 0x0B;

TEST_F(Designer, DefaultDesignOnTheForm) {
  run("{snap form}");
  // The script has no key that leaves the program, so the run ends because the keys are used up.
  EXPECT_TRUE(ranOut);
  const Snap& s = snaps.at("form");
  EXPECT_EQ(s.text(2, 25, 26), " VX318 FILTER DESIGN GUIDE");
  EXPECT_EQ(s.attr(2, 26), 0x3F);
  EXPECT_EQ(s.text(3, 34, 8), " Rev 1.1");
  EXPECT_EQ(s.text(4, 5, 19), " Desired Response :");
  EXPECT_EQ(s.attr(4, 6), kLabel);
  EXPECT_EQ(s.text(7, 5, 19), "  Filter Type     :");
  EXPECT_EQ(s.text(8, 54, 22), " Filter Response     :");
  for (auto [col, text] : {std::pair{1, "<F1> Exit"}, {15, "<F2> Plot"}, {28, "<F3> Component Values"},
                           {52, "<F4> Printout"}, {68, "<F5> Help"}}) {
    // The length read comes from the label itself, so each label is checked at its exact column
    // while whatever follows it on the row is ignored.
    EXPECT_EQ(s.text(23, col, int(std::string(text).size())), text);
    EXPECT_EQ(s.attr(23, col), 0x3F);
  }
  // The focus marker on the response, highlighted, and the response's prompt.
  EXPECT_EQ(s.text(5, 5, 1), "\x10");
  EXPECT_EQ(s.attr(5, 5), kHigh);
  EXPECT_EQ(s.text(5, 6, 8), "\xFELowpass");
  EXPECT_EQ(s.attr(5, 7), kHigh);
  EXPECT_EQ(s.text(5, 25, 27), "<= <Enter> For more options");
  EXPECT_EQ(s.attr(5, 25), kPrompt);
  // The literal is split because a hex escape takes in every hex digit after it: the B of
  // Butterworth would otherwise become part of the escape. "\xFELowpass" needs no split, since L
  // is not a hex digit. The same holds before Bessel, Chebyshev, f, and Amin-like texts starting
  // with A to F.
  EXPECT_EQ(s.text(8, 6, 14), "\xFE" "Butterworth *");
  EXPECT_EQ(s.attr(8, 6), kHigh);
  EXPECT_EQ(s.text(9, 6, 9), "\xFE" "Bessel  ");
  // Selection shows in two ways: the chosen type has an asterisk and the bright attribute, the
  // others have blanks and the normal one.
  EXPECT_EQ(s.attr(9, 6), kNormal);
  EXPECT_EQ(s.text(10, 6, 12), "\xFE" "Chebyshev  ");
  // With Butterworth chosen the ripple row shows its label without a value; the same goes for Amin
  // below. They get values when their own filter type is selected.
  EXPECT_EQ(s.text(11, 6, 30), "  ripple                      ");
  EXPECT_EQ(s.text(12, 6, 16), "\xFE" "Inv Chebyshev  ");
  EXPECT_EQ(s.text(13, 7, 6), " Amin ");
  EXPECT_EQ(s.text(4, 54, 22), " Lowpass Parameters  :");
  EXPECT_EQ(s.attr(4, 55), kLabel);
  EXPECT_EQ(s.text(5, 55, 13), "\xFEOrder: n= 2 ");
  EXPECT_EQ(s.attr(5, 65), kHigh);
  EXPECT_EQ(s.text(6, 55, 20), "\xFE" "f-3dB   = 1.000k Hz");
  EXPECT_EQ(s.text(9, 55, 17), "\xFE" "Freq = 2.000k Hz");
  // Gain and phase at 2 kHz with 1% resistors.
  EXPECT_EQ(s.text(10, 55, 16), " Gain =-12.17 dB");
  // F8h is the degree sign in code page 437.
  EXPECT_EQ(s.text(11, 55, 16), " Phase=-316.47 \xF8");
  EXPECT_EQ(s.attr(10, 62), kHigh);
  EXPECT_EQ(s.text(12, 56, 13), "Tot VXFs : 1 ");
  EXPECT_EQ(s.text(13, 55, 23), "\xFEResistors: Standard 1%");
  EXPECT_EQ(s.text(14, 55, 16), "\xFETopology : Auto");
  // The help area: the Tutorial frame and the four responses.
  EXPECT_EQ(s.text(15, 34, 14), "   Tutorial   ");
  EXPECT_TRUE(s.text(16, 1, 80).find("There are four possible filter responses to choose from.") != std::string::npos);
}

// Right goes to the order, three Downs pass f-3dB and Freq to reach Resistors, and Enter switches
// to exact values. The result can be checked by hand: at twice the corner frequency a second-order
// Butterworth gives -10 log10(1 + 2^4) = -12.30 dB. Its lag of 136.69 degrees plus the 180 of the
// inverting topology makes -316.69.
TEST_F(Designer, ExactResistorsChangeGainAndPhase) {
  run("{Right}{Down}{Down}{Down}{Enter}{snap exact}");
  EXPECT_EQ(snaps.at("exact").text(10, 55, 15), " Gain =-12.3 dB");
  EXPECT_EQ(snaps.at("exact").text(11, 55, 16), " Phase=-316.69 \xF8");
}

// Starts without the usual Spaces to see each opening page. The x and Enter leave the notice
// standing, and F3 on the title page does not stop the next Space from reaching the guide.
TEST_F(Designer, StartShowsTheNoticeTitleAndGuideAndExitsWithZero) {
  EXPECT_EQ(run("{snap notice}x{Enter}{snap notice2}{Space}{snap title}{F3}{Space}{snap guide}{Space}{snap form}"
                "{F1}{snap exit}{Space}", false), 0);
  EXPECT_TRUE(snaps.at("notice").has("NOTICE"));
  EXPECT_TRUE(snaps.at("notice2").has("NOTICE"));
  EXPECT_TRUE(snaps.at("title").has("VX318 Filter Design Program"));
  EXPECT_TRUE(snaps.at("title").has("<Space> to continue"));
  const Snap& g = snaps.at("guide");
  EXPECT_EQ(g.text(1, 24, 30), "VX318 Filter Design Help Guide");
  EXPECT_EQ(g.attr(1, 24), 0x4F);
  EXPECT_TRUE(g.has("Num-lock:ON       Cap-lock:OFF"));
  EXPECT_TRUE(g.has("[<Space> to start]"));
  EXPECT_TRUE(snaps.at("form").has(" VX318 FILTER DESIGN GUIDE"));
  EXPECT_FALSE(snaps.at("form").has("Help Guide"));
  EXPECT_TRUE(snaps.at("exit").has("Thank You for considering CALDRIN."));
  EXPECT_TRUE(snaps.at("exit").has("<Space> to exit to DOS"));
  EXPECT_EQ(last.attr(1, 1), 0x0F);  // 15 on 0, cleared
}

// Scroll Lock reaches the same farewell page as F1, and the Space there ends the run with code 0.
TEST_F(Designer, ScrollLockWithNumLockLeavesAndF5ShowsTheGuide) {
  EXPECT_EQ(run("{F5}{snap guide}{Space}{snap back}{ScrollLock}{snap exit}{Space}"), 0);
  EXPECT_TRUE(snaps.at("guide").has("VX318 Filter Design Help Guide"));
  EXPECT_FALSE(snaps.at("back").has("VX318 Filter Design Help Guide"));
  EXPECT_TRUE(snaps.at("exit").has("<Space> to exit to DOS"));
}

// The focus through every field, Down from the response round to it again and Up back.
TEST_F(Designer, FocusMovesThroughEveryField) {
  // A key and the place of the focus marker after it. Down runs through the left column, then the
  // right one, and wraps round. Left and Right change column without keeping the row: Right from
  // row 8 lands on row 9, Left from row 6 lands on row 5. A press towards the column already in
  // focus changes nothing.
  struct Step { const char* key; int row, col; };
  // Default Butterworth low-pass: ripple, Amin and tuned rows are skipped.
  const Step down[] = {{"{Down}", 8, 5}, {"{Down}", 9, 5}, {"{Down}", 10, 5}, {"{Down}", 12, 5}, {"{Down}", 5, 54},
                       {"{Down}", 6, 54}, {"{Down}", 9, 54}, {"{Down}", 13, 54}, {"{Down}", 14, 54}, {"{Down}", 5, 5},
                       {"{Up}", 14, 54}, {"{Up}", 13, 54}, {"{Up}", 9, 54}, {"{Up}", 6, 54}, {"{Up}", 5, 54},
                       {"{Up}", 12, 5}, {"{Up}", 10, 5}, {"{Up}", 9, 5}, {"{Up}", 8, 5}, {"{Up}", 5, 5},
                       {"{Right}", 5, 54}, {"{Right}", 5, 54}, {"{Down}", 6, 54}, {"{Left}", 5, 5}, {"{Left}", 5, 5},
                       {"{Down}", 8, 5}, {"{Right}", 9, 54}, {"{Left}", 9, 5}, {"{Down}", 10, 5}, {"{Down}", 12, 5},
                       {"{Right}", 14, 54}, {"{Left}", 12, 5}};
  // The walk is one script in one run, so each step starts where the one before ended. Screens are
  // named by index; adding a step early in the table shifts the names s0 to s8 that the checks at
  // the end of this test use.
  std::string script;
  for (std::size_t i = 0; i < std::size(down); ++i) script += std::string(down[i].key) + "{snap s" + std::to_string(i) + "}";
  run(script);
  for (std::size_t i = 0; i < std::size(down); ++i) {
    const Snap& s = snaps.at("s" + std::to_string(i));
    EXPECT_EQ(s.text(down[i].row, down[i].col, 1), "\x10") << "step " << i;
    EXPECT_EQ(s.attr(down[i].row, down[i].col), kHigh) << "step " << i;
    // Counts the marker over all 25 rows: exactly one may remain, which proves that moving the
    // focus also erases the marker at the old field.
    int markers = 0;
    for (int r = 1; r <= 25; ++r) markers += int(std::count(s.rows[r - 1].begin(), s.rows[r - 1].end(), '\x10'));
    EXPECT_EQ(markers, 1) << "step " << i;
  }
  // The prompts and help screens of the fields.
  EXPECT_EQ(snaps.at("s0").text(8, 25, 1), " ");  // Butterworth is the type: no prompt
  EXPECT_EQ(snaps.at("s1").text(9, 25, 25), "<=====  <Enter> To select");
  EXPECT_TRUE(snaps.at("s1").has("Bessel [maximally flat time delay]"));
  EXPECT_TRUE(snaps.at("s2").has("Chebyshev [equal ripple magnitude]"));
  EXPECT_TRUE(snaps.at("s3").has("Inverse Chebyshev [equal minima of attenuation in stopband]"));
  EXPECT_EQ(snaps.at("s4").text(5, 34, 19), "# of poles   =====>");
  EXPECT_EQ(snaps.at("s5").text(6, 30, 23), " Enter a value  ======>");
  EXPECT_TRUE(snaps.at("s5").has("f-3dB is the frequency where the gain relative to the"));
  EXPECT_TRUE(snaps.at("s6").has("Input a frequency value and observe the gain/phase response of the current"));
  EXPECT_EQ(snaps.at("s7").text(13, 25, 28), "  <Enter> to toggle   =====>");
  EXPECT_TRUE(snaps.at("s8").has("Topology"));
}

// One continuous script, where each choice changes which rows the focus can reach. Choosing
// Chebyshev opens the ripple row, so one Down lands there; choosing the inverse type opens Amin
// instead. From Amin four Downs reach Resistors by way of order, fstopbnd and Freq.
TEST_F(Designer, TogglesChangeTheDesign) {
  run("{Down}{Down}{Down}{Enter}{snap cheb}{Down}{snap ripple}{Down}{Enter}{snap inv}{Down}{snap amin}"
      "{Down}{Down}{Down}{Down}{Enter}{snap exact}{Enter}{snap std}{Down}{Enter}{snap inv2}{Enter}{snap non}"
      "{Enter}{snap auto}{Down}{Enter}{snap hp}{Enter}{snap lp}");
  EXPECT_EQ(snaps.at("cheb").text(10, 6, 12), "\xFE" "Chebyshev *");
  EXPECT_EQ(snaps.at("cheb").text(11, 6, 15), " -ripple= 2  dB");
  EXPECT_EQ(snaps.at("cheb").text(6, 55, 10), "\xFE" "fcutoff =");
  EXPECT_EQ(snaps.at("ripple").text(11, 5, 1), "\x10");
  EXPECT_EQ(snaps.at("inv").text(12, 6, 16), "\xFE" "Inv Chebyshev *");
  EXPECT_EQ(snaps.at("inv").text(13, 7, 16), "-Amin= - 20.0 dB");
  EXPECT_EQ(snaps.at("inv").text(6, 55, 10), "\xFE" "fstopbnd=");
  // This row is for display: it has a blank where an entry field has the FEh square, and the four
  // Downs that follow in the script pass over it.
  EXPECT_EQ(snaps.at("inv").text(7, 55, 10), " f-3db   =");
  EXPECT_EQ(snaps.at("amin").text(13, 5, 1), "\x10");
  EXPECT_EQ(snaps.at("amin").text(13, 25, 10), "<=====  dB");
  EXPECT_EQ(snaps.at("exact").text(13, 55, 17), "\xFEResistors: Exact");
  EXPECT_EQ(snaps.at("std").text(13, 55, 23), "\xFEResistors: Standard 1%");
  EXPECT_EQ(snaps.at("inv2").text(14, 55, 21), "\xFETopology : Inverting");
  EXPECT_EQ(snaps.at("non").text(14, 55, 24), "\xFETopology : Noninverting");
  EXPECT_EQ(snaps.at("auto").text(14, 55, 16), "\xFETopology : Auto");
  EXPECT_EQ(snaps.at("hp").text(5, 6, 9), "\xFEHighpass");
  EXPECT_EQ(snaps.at("hp").text(4, 54, 22), " Highpass Parameters :");
  // Inverse Chebyshev allows no band-pass: back to low-pass with the message.
  EXPECT_TRUE(snaps.at("lp").has("Only Lowpass and Highpass responses are currently"));
  // C9h is the upper left corner of a double-line frame, here the corner of the message box, and
  // 4Fh is white on red.
  EXPECT_EQ(snaps.at("lp").text(16, 1, 1), "\xC9");
  EXPECT_EQ(snaps.at("lp").attr(17, 10), 0x4F);
}

// Two Enters on the response go from low-pass through high-pass to band-pass, and Enter on the
// bandwidth row changes it to a pair of band edges. From Freq, Left lands on the filter type in
// row 9, so two Ups are needed to get back to the response for the last Enter.
TEST_F(Designer, BandResponsesAndBandEdgeEntry) {
  run("{Enter}{Enter}{snap bp}{Right}{Down}{Down}{snap bw}{Enter}{snap edges}{Right}{snap fh}{Left}{snap fl}"
      "{Down}{snap fh2}{Down}{snap freq}{Left}{Up}{Up}{Enter}{snap notch}");
  const Snap& bp = snaps.at("bp");
  EXPECT_EQ(bp.text(4, 54, 22), " Bandpass Parameters :");
  EXPECT_EQ(bp.text(14, 6, 12), "\xFETuned Ckt *");  // n = 2 forces the tuned circuit
  EXPECT_EQ(bp.text(6, 55, 10), "\xFE" "fcenter =");
  EXPECT_EQ(bp.text(7, 55, 21), "\xFE" "Bandwidth= 1.000k Hz");
  EXPECT_EQ(snaps.at("bw").text(7, 25, 28), " <Enter> for more options =>");
  EXPECT_TRUE(snaps.at("bw").has("Bandpass Response [Press <Enter> to toggle between Bandwidth & fl, fh inputs]"));
  const Snap& e = snaps.at("edges");
  EXPECT_EQ(e.text(7, 55, 4), "\xFE" "fl:");
  EXPECT_EQ(e.text(7, 67, 3), "fh:");
  EXPECT_EQ(e.text(7, 78, 2), "Hz");
  // The two band edges share one marker at column 54, so it stays put when the focus goes from fl
  // to fh. Down from fl first goes to fh; the second Down leaves the row for Freq.
  for (const char* n : {"fh", "fl", "fh2"}) EXPECT_EQ(snaps.at(n).text(7, 54, 1), "\x10") << n;
  EXPECT_EQ(snaps.at("freq").text(9, 54, 1), "\x10");
  EXPECT_EQ(snaps.at("notch").text(4, 54, 22), " Notch Parameters    :");
  EXPECT_EQ(snaps.at("notch").text(6, 55, 10), "\xFE" "fnotch  =");
}

// Each typed value with its message, the value it leaves, and a Space to go on.
TEST_F(Designer, ValuesOutOfRangeGiveTheirMessages) {
  // The keys that enter a bad value, the message expected, and the text that must stand at row,
  // col once the message is dismissed. That text is not always the former value: 7 poles for a
  // band-pass become 8, and an fh of 500 leaves fl at 250.0. The 2 Hz bandwidth is refused because
  // 1000 / 2 gives a Q of 500, above 400.
  struct Case {
    const char* keys;
    const char* message;
    int row, col;
    const char* shown;  // after the Space
  };
  const Case cases[] = {
      {"{Down}{Down}{Down}{Enter}{Down}15{Enter}", "Max ripple = 10 dB, min ripple = .01 dB", 11, 6, " -ripple= 2  dB"},
      {"{Down}{Down}{Down}{Enter}{Down}.005{Enter}", "Max ripple = 10 dB, min ripple = .01 dB", 11, 6, " -ripple= 2  dB"},
      {"{Down}{Down}{Down}{Down}{Enter}{Down}150{Enter}", "Max amin = -100 dB, min amin = -4 dB.", 13, 7, "-Amin= - 20.0 dB"},
      {"{Down}{Down}{Down}{Down}{Enter}{Down}3{Enter}", "Max amin = -100 dB, min amin = -4 dB.", 13, 7, "-Amin= - 20.0 dB"},
      {"{Right}11{Enter}", "Max n = 10 , Min = 2.", 5, 55, "\xFEOrder: n= 2 "},
      {"{Enter}{Enter}{Right}1{Enter}", "Max n = 10 , Min = 2.", 5, 55, "\xFEOrder: n= 10 "},
      {"{Enter}{Enter}{Right}7{Enter}", "Bandpass and Notch responses require even values for n.", 5, 55, "\xFEOrder: n= 8 "},
      {"{Right}{Down}150k{Enter}", "Max = 100Khz , min = .01 Hz.", 6, 55, "\xFE" "f-3dB   = 1.000k Hz"},
      {"{Right}{Down}{Down}2M{Enter}", "Max = 1Mhz , min = 0.", 9, 55, "\xFE" "Freq = 2.000k Hz"},
      {"{Enter}{Enter}{Right}{Down}{Down}{Enter}{Right}500{Enter}", "Please keep fh > fl.", 7, 55, "\xFE" "fl: 250.0"},
      {"{Enter}{Enter}{Right}{Down}{Down}3k{Enter}", "This design cannot be achieved. Reduce the bandwidth so that:", 7, 55,
       "\xFE" "Bandwidth= 1.000k Hz"},
      {"{Enter}{Enter}{Right}{Down}{Down}2{Enter}", "Maximum Q possible is 400.", 6, 55, "\xFE" "fcenter = 1.000k Hz"},
  };
  for (const auto& c : cases) {
    // Every case uses the names msg and after; without this a script that stopped early would be
    // judged by the screens of the case before it.
    snaps.clear();
    run(std::string(c.keys) + "{snap msg}{Space}{snap after}");
    const Snap& m = snaps.at("msg");
    EXPECT_TRUE(m.has(c.message)) << c.keys;
    EXPECT_TRUE(m.has("<Space> to continue.")) << c.keys;
    EXPECT_EQ(m.text(16, 1, 1), "\xC9") << c.keys;  // the box at 16, 1
    // A point well inside the box, to show that the white on red fills it and is not limited to
    // the frame.
    EXPECT_EQ(m.attr(18, 40), 0x4F) << c.keys;
    EXPECT_EQ(snaps.at("after").text(c.row, c.col, int(std::string(c.shown).size())), c.shown) << c.keys;
    EXPECT_FALSE(snaps.at("after").has(c.message)) << c.keys;
  }
}

// Each run reaches a different failure, and they differ in what they leave behind: a warning keeps
// the design, a failed one gives way to an earlier or a substitute design. The snapshots after the
// Space tell these apart.
TEST_F(Designer, RulesAndDesignFailuresGiveTheirMessages) {
  // A second-order notch: the first switch to Chebyshev is silent, the tuned circuit
  // comes back with its message.
  run("{Enter}{Enter}{Enter}{Down}{Down}{Down}{Enter}{snap tuned}{Space}{snap after}");
  EXPECT_TRUE(snaps.at("tuned").has("For Bandpass and Notch responses where n=2, only a Tuned Ckt"));
  EXPECT_EQ(snaps.at("after").text(14, 6, 12), "\xFETuned Ckt *");
  // A tenth-order high-pass at 90 kHz puts its sections' poles above 100 kHz.
  snaps.clear();
  // 90 kHz is within the 100 kHz limit for the entry, so the value itself is accepted. The warning
  // comes only when the Down applies it and the sections are worked out.
  run("{Enter}{Right}10{Down}90k{Down}{snap warn}{Space}{snap after}");
  EXPECT_TRUE(snaps.at("warn").has("WARNING !!!"));
  EXPECT_TRUE(snaps.at("warn").has("This design may not be stable.  A Lower frequency"));
  // The frequency stays as typed: this message warns and does not undo the entry.
  EXPECT_EQ(snaps.at("after").text(6, 55, 20), "\xFE" "f-3dB   = 90.00k Hz");
  // A section Q above 400: a 1 Hz wide fourth-order band-pass; the last good band comes back.
  snaps.clear();
  run("{Enter}{Enter}{Right}4{Down}{Down}1{Down}{snap sorry}{Space}{snap after}");
  EXPECT_TRUE(snaps.at("sorry").has("This design cannot be realized."));
  // Here the entry is undone: 1 Hz was typed and the 1 kHz bandwidth stands again.
  EXPECT_EQ(snaps.at("after").text(7, 55, 21), "\xFE" "Bandwidth= 1.000k Hz");
  // A Bessel band-pass 100 kHz wide fails in the band transformation.
  snaps.clear();
  // The order is raised to 4 first, because a band-pass with n = 2 is held to the tuned circuit.
  // Three Downs then reach Freq, from which Left lands directly on Bessel; after Enter, Right and
  // Up lead back to the bandwidth for the 100k.
  run("{Enter}{Enter}{Right}4{Down}{Down}{Down}{Left}{Enter}{Right}{Up}100k{Down}{snap try}{Space}{snap after}");
  EXPECT_TRUE(snaps.at("try").has("This design cannot be achieved. Try reducing the bandwidth or"));
  EXPECT_TRUE(snaps.at("try").has("change the value of n."));
  EXPECT_EQ(snaps.at("after").text(9, 6, 9), "\xFE" "Bessel *");
  // An eighth-order Chebyshev notch with 3 dB ripple: its section gains do not multiply
  // to 1, so a fourth-order notch at 1000 Hz, 1000 Hz wide, 2 dB ripple takes its place.
  snaps.clear();
  // Sets a notch of order 8, goes by Freq and Bessel to Chebyshev, and types a ripple of 3 in the
  // row that this choice opens. The last Down applies the ripple and so brings on the failure.
  run("{Enter}{Enter}{Enter}{Right}8{Down}{Down}{Down}{Left}{Down}{Enter}{Down}3{Down}{snap lower}{Space}{snap after}");
  EXPECT_TRUE(snaps.at("lower").has("Sorry!"));
  EXPECT_TRUE(snaps.at("lower").has("This design cannot be achieved.  Try a lower value for n"));
  EXPECT_TRUE(snaps.at("lower").has("or reduce ripple (Chebyshev filter type)."));
  const Snap& l = snaps.at("after");
  EXPECT_EQ(l.text(5, 55, 12), "\xFEOrder: n= 4");
  EXPECT_EQ(l.text(6, 55, 20), "\xFE" "fnotch  = 1.000k Hz");
  EXPECT_EQ(l.text(7, 55, 21), "\xFE" "Bandwidth= 1.000k Hz");
  EXPECT_EQ(l.text(10, 6, 12), "\xFE" "Chebyshev *");
  EXPECT_EQ(l.text(11, 6, 15), " -ripple= 2  dB");
  EXPECT_EQ(snaps.at("after").text(7, 55, 21), "\xFE" "Bandwidth= 1.000k Hz");
}

TEST_F(Designer, BoundKeysWaitDuringAMessageExceptF1) {
  // During the ripple message, arrows, F3 and F5 do nothing; Space goes on.
  run("{Down}{Down}{Down}{Enter}{Down}15{Enter}{Down}{F5}{F3}{Up}{snap msg}{Space}{snap after}");
  EXPECT_TRUE(snaps.at("msg").has("Max ripple = 10 dB, min ripple = .01 dB"));
  EXPECT_FALSE(snaps.at("msg").has("Help Guide"));
  // The asterisks are needed in the search: the form's own key line contains "<F3> Component
  // Values", while the table's heading ends in "Component Values***".
  EXPECT_FALSE(snaps.at("after").has("Component Values***"));
  EXPECT_EQ(snaps.at("after").text(11, 5, 1), "\x10");
  // F1 leaves from inside the wait.
  EXPECT_EQ(run("{Down}{Down}{Down}{Enter}{Down}15{Enter}{F1}{snap exit}{Space}"), 0);
  // This second run adds its exit screen to the snapshots of the first, which have already been
  // checked.
  EXPECT_TRUE(snaps.at("exit").has("<Space> to exit to DOS"));
}

// The second CapsLock in the script turns that lock off again before the Down.
TEST_F(Designer, ArrowsWithCapsLockAndWithoutLocks) {
  // Caps Lock on (with Num Lock): the Caps Lock definitions move the focus both ways.
  run("{NumLock}{CapsLock}{Right}{snap right}{Left}{snap left}{CapsLock}{Down}{snap down}{Left}{snap noleft}");
  EXPECT_EQ(snaps.at("right").text(5, 54, 1), "\x10");
  EXPECT_EQ(snaps.at("left").text(5, 5, 1), "\x10");
  // Without any lock the grey Down is still caught, the grey Left is not.
  EXPECT_EQ(snaps.at("down").text(8, 5, 1), "\x10");
  EXPECT_EQ(snaps.at("noleft").text(8, 5, 1), "\x10");
}

TEST_F(Designer, TypingWaitsForEnterOrAnArrowToRecalculate) {
  run("{Right}{Down}{Down}500{snap typed}{Enter}{snap applied}");
  // The entry line covers the old value and its unit, so the Hz is gone until the value is
  // applied.
  EXPECT_EQ(snaps.at("typed").text(9, 55, 17), "\xFE" "Freq = 500      ");  // the entry line over the value
  // The gain is still that of 2 kHz: typing alone recalculates nothing.
  EXPECT_EQ(snaps.at("typed").text(10, 55, 16), " Gain =-12.17 dB");
  EXPECT_EQ(snaps.at("applied").text(9, 55, 16), "\xFE" "Freq = 500.0 Hz");
  // Any change proves the recalculation. At half the corner frequency the ideal gain is near -0.26
  // dB, far from the old figure.
  EXPECT_NE(snaps.at("applied").text(10, 55, 16), " Gain =-12.17 dB");
}

TEST_F(Designer, BandEdgesAreCorrected) {
  // fh = 50000, then fl = 60000: fh becomes 80000 and stays; fc = sqrt(60000 * 80000).
  // The sections then lie above 100 kHz, which the warning says.
  run("{Enter}{Enter}{Right}4{Down}{Down}{Enter}{Right}50k{Left}60k{Down}{snap warn}{Space}{snap edges}");
  EXPECT_TRUE(snaps.at("warn").has("This design may not be stable.  A Lower frequency"));
  const Snap& s = snaps.at("edges");
  EXPECT_EQ(s.text(7, 55, 11), "\xFE" "fl: 60.00k");
  EXPECT_EQ(s.text(7, 67, 10), "fh: 80.00k");
  // The centre is the geometric mean: the square root of 60000 x 80000 is 69282, shown as 69.28k.
  // An arithmetic mean would show 70.00k.
  EXPECT_EQ(s.text(6, 55, 20), "\xFE" "fcenter = 69.28k Hz");
}

TEST_F(Designer, TypingOpensABoundedEntryAndRefusesKeys) {
  run("{Right}{Down}12345678{snap typed}{Bksp}{snap back}{Down}{Down}{Down}abc9{snap refused}");
  const Snap& t = snaps.at("typed");
  // The entry takes seven characters, so the 8 is dropped, and the field is padded to ten columns.
  // Backspace then removes the 7, the last character accepted.
  EXPECT_EQ(t.text(6, 66, 10), "1234567   ");
  EXPECT_EQ(t.attr(6, 66), 0x30);
  EXPECT_EQ(snaps.at("back").text(6, 66, 10), "123456    ");
  // The topology row takes no typing; the entry line of the frequency was applied.
  EXPECT_EQ(snaps.at("refused").text(14, 55, 16), "\xFETopology : Auto");
  EXPECT_FALSE(snaps.at("refused").has("abc"));
}

// Visits the special page three times: for the capacitance, for the topology and for the data
// file. The settings are carried from one visit to the next, so the file must reflect both of the
// earlier ones.
TEST_F(Designer, SpecialPageSettingsAndDataFile) {
  // The code opens the page at its third character; 4 shows it again; 2n as capacitance.
  run("{Right}947{snap page}4{Enter}{snap again}2{Enter}{snap cint}2n{Enter}{snap form}"
      "947" "1{Enter}b{Enter}{snap topo}"
      "947" "3{Enter}{snap store}");
  EXPECT_TRUE(snaps.at("page").has("FilterVX Special Entry Page"));
  EXPECT_EQ(snaps.at("page").text(2, 27, 27), "FilterVX Special Entry Page");
  EXPECT_EQ(snaps.at("page").text(22, 33, 15), "<Enter> to exit");
  EXPECT_EQ(snaps.at("page").text(8, 1, 14), "Enter 1,2 or 3");
  EXPECT_TRUE(snaps.at("again").has("FilterVX Special Entry Page"));
  EXPECT_EQ(snaps.at("cint").text(2, 30, 24), "Integrator Cap selection");
  EXPECT_TRUE(snaps.at("cint").has("C integrator value (<Enter> for default 1000p):"));
  EXPECT_EQ(snaps.at("form").text(1, 60, 15), "C integ= 2.000n");
  EXPECT_EQ(snaps.at("topo").text(1, 30, 10), "Topology:b");
  // The file: the design's header and its sweep, compared with the core's own sweep.
  std::ifstream in(dir_ / "FilterVX.dat", std::ios::binary);
  ASSERT_TRUE(in);
  // Read in binary mode so that the carriage returns survive on every platform; the line splitting
  // and the final comparison depend on them.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < bytes.size();) {
    auto e = bytes.find("\r\n", p);
    // Every line, the last included, must end in CR LF. The assertion also protects the loop: with
    // npos, p = e + 2 would wrap round to 1 and the scan would start again.
    ASSERT_NE(e, std::string::npos);
    lines.push_back(bytes.substr(p, e - p));
    p = e + 2;
  }
  // Seven header lines, counting the blank ones, and one line for each of the 201 sweep points.
  ASSERT_EQ(lines.size(), 7u + 201u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(29, ' ') + "VX318 Filter Response");
  EXPECT_EQ(lines[2].substr(0, 17), "Response: Lowpass");
  // Index 56 is column 57, where the right-hand entries begin.
  EXPECT_EQ(lines[2].substr(56), "f-3dB      : 1000  Hz");
  EXPECT_EQ(lines[3].substr(56), "Order n    : 2 ");
  EXPECT_EQ(lines[4], std::string(56, ' ') + "Resistors  : nearest 1%");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Freq" + std::string(15, ' ') + "Magn (dB)" + std::string(11, ' ') + "Phase");
  svf::DesignRecord d;
  // Repeats in the core what was typed on the page: 2n for the capacitance and b for the topology,
  // the rest left at its defaults. The design is run first, then respMode is set to the sweep
  // before the response is evaluated.
  d.cInt = 2e-9f;
  d.topologyOverride = "b";
  svf::RunDesign(d);
  d.respMode = "frequencysweep";
  svf::EvalResponse(d);
  ASSERT_EQ(int(d.sweepPoints), 201);
  // The expected bytes come from DataFileText too, so this shows that the typed settings and the
  // whole sweep reached the file. The layout itself is held by the literal header lines above.
  EXPECT_EQ(bytes, DataFileText(d));
  EXPECT_EQ(lines[7].substr(0, 4), " 10 ");
  // The magnitude starts at index 19, under its heading: "Freq" and 15 blanks. Its first character
  // is the sign, a blank for a gain of zero or more. The first data row, 10 Hz, belongs to element
  // 1 of the array.
  EXPECT_EQ(lines[7][19], d.gainArr[1] < 0 ? '-' : ' ');
}

// The n typed at the end is cut off with the surplus digits, so no nano multiplier applies, and
// 1234567 is shown to four digits as 1.235M.
TEST_F(Designer, SpecialPageLineInputIsBounded) {
  // Only seven characters are taken: 1234567 farads.
  run("{Right}9472{Enter}12345678901n{Enter}{snap form}");
  EXPECT_EQ(snaps.at("form").text(1, 60, 15), "C integ= 1.235M");
}

// The program ends by itself here, with no farewell page and no further key, so the message is
// looked for on the final screen.
TEST_F(Designer, ZeroCapacitanceEndsTheProgram) {
  EXPECT_EQ(run("{Right}9472{Enter}0{Enter}"), 0);
  EXPECT_TRUE(last.has("Real cute buddy! I don't have to take this . I'm out of here!!"));
}

TEST_F(Designer, FailedDataFileWriteIsReportedAndTheOldFileStays) {
  // A folder of that name makes opening the file fail without any need to change permissions.
  fs::create_directory(dir_ / "FilterVX.dat");  // a folder where the file should go
  run("{Right}9473{Enter}{snap err}{Space}{snap form}");
  EXPECT_TRUE(snaps.at("err").has("Cannot write FilterVX.dat"));
  // The failed write must not remove or replace what already bears the name.
  EXPECT_TRUE(fs::is_directory(dir_ / "FilterVX.dat"));
  EXPECT_TRUE(snaps.at("form").has(" VX318 FILTER DESIGN GUIDE"));
}

TEST_F(Designer, ComponentTableAndBlockDiagram) {
  // The default design with exact resistors, then as built with 1% resistors.
  run("{Right}{Down}{Down}{Down}{Enter}{F3}{snap exact}{Space}{snap diagram}{Space}{snap back}{Enter}{F3}{snap std}");
  const Snap& e = snaps.at("exact");
  EXPECT_EQ(e.text(2, 22, 35), "***VX318 Filter Component Values***");
  EXPECT_EQ(e.attr(2, 22), 0x0B);
  EXPECT_EQ(e.text(3, 1, 17), "Response: Lowpass");
  EXPECT_EQ(e.text(3, 57, 21), "f-3db      : 1.000kHz");
  EXPECT_EQ(e.text(4, 57, 15), "Order n    : 2 ");
  EXPECT_EQ(e.text(5, 57, 18), "Resistors  : exact");
  EXPECT_EQ(e.attr(3, 1), 0x3E);
  EXPECT_EQ(e.text(6, 1, 3), "\xCD\xCD\xCD");
  EXPECT_EQ(e.text(7, 9, 6), "Subckt");
  EXPECT_EQ(e.text(8, 61, 8), "Ckt-gain");
  EXPECT_EQ(e.text(8, 72, 5), "     ");  // no Q compensation column
  EXPECT_EQ(e.text(9, 1, 4), " Sub");
  EXPECT_EQ(e.text(9, 10, 3), "PP3");
  EXPECT_EQ(e.attr(9, 10), 0x3F);
  EXPECT_EQ(e.text(9, 17, 9), " 1.000kHz");
  // The value follows from the default 1000 pF integrator: 1 / (2 pi x 1000 Hz x 1000 pF) =
  // 159.15k, shown as 159.2k. EAh is the ohm sign in code page 437.
  EXPECT_EQ(e.text(9, 44, 8), " 159.2k\xEA");
  EXPECT_EQ(e.text(9, 53, 8), " 44.59k\xEA");
  // Dashes stand for a component that this subcircuit does not use.
  EXPECT_EQ(e.text(9, 71, 5), " ----");
  EXPECT_EQ(e.text(10, 1, 6), " Ckt 1");
  EXPECT_EQ(e.text(10, 62, 6), " 1.000");
  EXPECT_EQ(e.text(13, 49, 14), "Gain, Max Vin:");
  EXPECT_EQ(e.text(23, 30, 15), "<Space> to exit");
  const Snap& d = snaps.at("diagram");
  EXPECT_EQ(d.text(2, 26, 26), "VX318 Filter Block Diagram");
  EXPECT_EQ(d.text(8, 7, 12), "   Subckt 1 ");
  EXPECT_EQ(d.text(10, 16, 2), "Lp");
  EXPECT_EQ(d.attr(10, 16), 0x70);
  EXPECT_EQ(d.text(11, 8, 2), "in");
  EXPECT_EQ(d.text(11, 16, 3), "out");
  EXPECT_EQ(d.text(12, 12, 3), "PP3");
  EXPECT_EQ(d.text(12, 2, 5), "VIN \xFE");
  EXPECT_EQ(d.text(12, 20, 5), "\xFEVOUT");
  EXPECT_TRUE(d.has("Build this filter by connecting filter subcircuits in order as shown"));
  EXPECT_TRUE(snaps.at("back").has(" VX318 FILTER DESIGN GUIDE"));
  // After the diagram the focus is still on Resistors, so the Enter in the script switches back to
  // 1% values. 159.2k becomes 158.0k, which moves the section to about 1.007 kHz, the figure in
  // the printout test.
  EXPECT_EQ(snaps.at("std").text(9, 44, 8), " 158.0k\xEA");
  EXPECT_EQ(snaps.at("std").text(5, 57, 23), "Resistors  : nearest 1%");
}

TEST_F(Designer, ComponentTableOfBandAndOddDesigns) {
  // A fourth-order band-pass: two sections, the footer on row 16, "Bp" outputs.
  run("{Enter}{Enter}{Right}4{Enter}{F3}{snap bp}{Space}{snap bpd}{Space}");
  // The three runs add to the same map, so each uses names of its own and all the screens can be
  // compared afterwards.
  run("{Enter}{Enter}{Enter}{Right}4{Enter}{F3}{snap notch}{Space}{snap notchd}{Space}");
  run("{Right}3{Enter}{F3}{snap odd}{Space}{snap oddd}{Space}");
  const Snap& bp = snaps.at("bp");
  EXPECT_EQ(bp.text(3, 57, 21), "fcenter    : 1.000kHz");
  EXPECT_EQ(bp.text(4, 57, 21), "Bandwidth  : 1.000kHz");
  // In band designs the bandwidth takes the place on the right where a low-pass shows its order,
  // and the order moves to the left.
  EXPECT_EQ(bp.text(5, 1, 11), "Order n : 4");
  EXPECT_EQ(bp.text(12, 1, 4), " Sub");
  EXPECT_EQ(bp.text(13, 1, 6), " Ckt 2");
  // Each section takes three rows of the table, so the footer is on row 13 for one section and on
  // row 16 for two.
  EXPECT_EQ(bp.text(16, 49, 14), "Gain, Max Vin:");
  EXPECT_EQ(snaps.at("bpd").text(10, 16, 2), "Bp");
  // Blocks in the diagram are 13 columns apart: the first output label is at column 16, the second
  // at 29, and VOUT moves from 20 to 33.
  EXPECT_EQ(snaps.at("bpd").text(10, 29, 2), "Bp");
  EXPECT_EQ(snaps.at("bpd").text(8, 20, 12), "   Subckt 2 ");
  EXPECT_EQ(snaps.at("bpd").text(12, 33, 5), "\xFEVOUT");
  EXPECT_EQ(snaps.at("notch").text(3, 57, 12), "fnotch     :");
  EXPECT_EQ(snaps.at("notchd").text(10, 16, 3), "Aux");
  // A third-order low-pass: the real pole first, with no output label.
  const Snap& odd = snaps.at("odd");
  EXPECT_EQ(odd.text(4, 57, 15), "Order n    : 3 ");
  // The real pole has no value in the first line of its entry; its Rp and Cp are in the second,
  // which the next two checks expect to be filled.
  EXPECT_EQ(odd.text(9, 44, 5), " ----");
  EXPECT_NE(odd.text(10, 17, 5), " ----");  // Rp
  EXPECT_NE(odd.text(10, 26, 6), "  ----");  // Cp
  EXPECT_EQ(snaps.at("oddd").text(10, 16, 3), "   ");
  EXPECT_EQ(snaps.at("oddd").text(10, 29, 2), "Lp");
}

TEST_F(Designer, PrintoutGoesToThePrinter) {
  pc::Config c;
  // Sends the printer port to a file in the test's own folder, where the output can be read back
  // byte by byte.
  c.lpt1 = (dir_ / "lpt1.txt").string();
  run("{F4}{snap after}", true, c);
  EXPECT_TRUE(snaps.at("after").has(" VX318 FILTER DESIGN GUIDE"));
  std::ifstream in(dir_ / "lpt1.txt", std::ios::binary);
  std::string t((std::istreambuf_iterator<char>(in)), {});
  // The full page, line ends and closing form feed included. It names the topology actually used,
  // Inverting, although the form is set to Auto, and shows fo as 1.007kHz because the 1% resistor,
  // not the exact one, is in the circuit.
  const std::string expected =
      "\r\n" + std::string(21, ' ') + "    VX318 Filter Component Values    \r\n\r\n"
      "Response: Lowpass            Topology: Inverting        f-3dB      : 1.000kHz\r\n"
      "Type    : Butterworth" + std::string(35, ' ') + "Order n    : 2 \r\n" +
      std::string(56, ' ') + "Resistors  : nearest 1%\r\n" +
      "    " + std::string(72, '_') + " \r\n \r\n"
      "        Subckt     fo      Q       fz       RF1,2     RQ       RG      R2A\r\n"
      "        C ext      Rp      Cp      Rz1      Rz2       Rz3   Ckt-gain\r\n" +
      "    " + std::string(72, '_') + " \r\n\r\n"
      "Sub     PP3     1.007kHz 707.1m    ----    158.0k    44.20k   50.00k   ----\r\n"
      "Ckt 1  ----      ----     ----     ----     ----     ----     1.000\r\n" +
      "    " + std::string(72, '_') + " \r\n\r\n" +
      std::string(29, ' ') + "Filter Block Diagram\r\n \r\n"
      "        Subckt 1  \r\n          ___ \r\n         |   |Lp \r\n      In |   |Out \r\n"
      "VIN O----|PP3|----O VOUT \r\n         |   | \r\n         |___| \r\n \r\n \r\n"
      " Build this filter by connecting filter subcircuits in order as shown\r\n"
      " in the 'Filter Block Diagram' above. See Application Bulletin TN-612 for\r\n"
      " detailed schematics of subcircuits. When no value is shown for a component\r\n"
      " in the 'Filter Component Values' table, omit the component.\r\n \r\n" +
      "   " + std::string(72, '_') + " \r\n \r\n"
      "Passband gain : 1.00 V/V (0 dB)\r\nMax Input     : 10.00 V (Vs=+-15V)\r\n\f\r\n";
  EXPECT_EQ(t, expected);
}

TEST_F(Designer, PrintoutOfAnOddDesignAndAnOffLinePrinter) {
  pc::Config c;
  c.lpt1 = (dir_ / "lpt1.txt").string();
  // Five poles make three sections: one real pole and two pairs. Hence "Ckt 3" in the table and
  // one LP box followed by two PP3 boxes in the diagram.
  run("{Right}5{Enter}{F4}", true, c);
  std::ifstream in(dir_ / "lpt1.txt", std::ios::binary);
  std::string t((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(t.find("Real pole     :"), std::string::npos);
  EXPECT_NE(t.find("Ckt 3"), std::string::npos);
  EXPECT_NE(t.find("VIN O----|LP |--- ----|PP3|--- ----|PP3|----O VOUT "), std::string::npos);
  EXPECT_NE(t.find("         |   |    "), std::string::npos);  // no output label on the real pole
  pc::Config off;
  off.lpt1_fails = true;
  // Freq is changed from its default of 2 kHz first; otherwise the last check could not tell a
  // design that was kept from one that was reset.
  run("{Right}{Down}{Down}500{Enter}{F4}{snap err}{Space}{snap after}", true, off);
  EXPECT_TRUE(snaps.at("err").has("Printer error - Check printer & connections."));
  EXPECT_EQ(snaps.at("err").attr(12, 40), 0x1F);
  // Nothing is lost: the form comes back with the design as it was.
  EXPECT_EQ(snaps.at("after").text(9, 55, 16), "\xFE" "Freq = 500.0 Hz");
}

// Formats a record filled by hand, without running a design, so that the header can be compared in
// full. No sweep points means that the text ends after the column headings.
TEST(DataFile, BandHeaderLayout) {
  svf::DesignRecord d;
  d.responseType = "Notch";
  d.order = 4;
  d.protoOrder = 2;
  d.fc = 1000;
  d.bandwidth = 100;
  d.sweepPoints = 0;
  d.topologyName = "Inverting";
  const std::string t = DataFileText(d);
  // The blanks lead to fixed tab positions: 15 characters and 14 blanks make 29, and 19 more with
  // 8 blanks make 56. The other lines also fill up to 56, as 21 + 35 and 12 + 44.
  EXPECT_EQ(t, "\r\n" + std::string(29, ' ') + "VX318 Filter Response\r\n" +
                   "Response: Notch" + std::string(14, ' ') + "Topology: Inverting" + std::string(8, ' ') +
                   "fnotch     : 1000  Hz\r\n" + "Type    : Butterworth" + std::string(35, ' ') + "Bandwidth  : 100.0Hz\r\n" +
                   "Order n : 4 " + std::string(44, ' ') + "R tolerance: nearest 1%\r\n\r\n" + "Freq" +
                   std::string(15, ' ') + "Magn (dB)" + std::string(11, ' ') + "Phase\r\n");
  // A line already past a tab column goes on on the next line.
  d.responseType = "Lowpass";
  // This spelling differs from the one on the form, but it is the one that gives the header its
  // ripple line and the fcutoff label checked below.
  d.filterType = "Chebyschev";
  // Thirty characters after "Topology: " end at 29 + 10 + 30 = 69, past the tab at 56, which
  // forces the next entry onto a new line.
  d.topologyName = std::string(30, 'x');
  const std::string u = DataFileText(d);
  EXPECT_NE(u.find("Topology: " + std::string(30, 'x') + "\r\n" + std::string(56, ' ') + "fcutoff    :"), std::string::npos);
  EXPECT_NE(u.find("Ripple  : 2  dB" + std::string(41, ' ') + "Resistors  :"), std::string::npos);
}

}  // namespace
}  // namespace svfdesign
