// The file picker's pages and keys, and the file-name prompt of both builds, on the headless PC.
#include "conlib/file_picker.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "conlib/build_config.h"
#include "host/testing/session.h"
#include "platform/testing/temp_dir.h"

namespace {

using host::testing::Screen;
using host::testing::Session;
using suite::testing::TempDir;

std::string numbered(const char* format, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, i);
  return buf;
}

void make_files(const TempDir& d, int count, const char* format = "F%02d.DAT") {
  for (int i = 0; i < count; ++i) d.write(numbered(format, i), "data\n");
}

// The outcome of one picker run. The starting key and name are values the tests never expect from
// a completed pick, so a name still reading "(untouched)" proves that getfname did not write to
// it.
struct Pick {
  int key = -1000;
  std::string name = "(untouched)";
  Screen before, after;
  std::map<std::string, Screen> snaps;
};

// Plays `keys` into getfname on a PC of its own. The screen is filled with a pattern first, so
// that comparing `before` with `after` can tell a restored screen from one that was merely
// cleared.
Pick pick(const TempDir& d, const std::string& pattern, const std::string& keys,
          pc::Config config = {}) {
  // Only the drives are filled in, so a caller's other settings, such as free_memory, stay in
  // force.
  if (config.drives.empty()) config.drives = host::testing::drive_c(d.path()).drives;
  Session s(keys, std::move(config));
  Pick p;
  s.run([&] {
    host::testing::fill_pattern();
    p.before = Screen(pc::machine());
    p.key = conlib::getfname(pattern, &p.name);
    p.after = Screen(pc::machine());
  });
  p.snaps = s.snaps;
  return p;
}

// The frame's horizontal line, character 196. Finding it directly beside a title or key line pins
// down where that text starts and ends.
const std::string kFrame(1, '\xC4');

TEST(FilePicker, FortyNamesMakeOnePage) {
  TempDir d;
  make_files(d, 40);
  Pick p = pick(d, "*.DAT", "{snap list}{Enter}");
  EXPECT_EQ(p.key, 13);
  EXPECT_EQ(p.name, "F00.DAT");
  const Screen& s = p.snaps.at("list");
  // Frame, title centred on column 40, the key line ending at column 67.
  EXPECT_EQ(s.ch(10, 6), 214);
  EXPECT_EQ(s.ch(70, 6), 183);
  EXPECT_EQ(s.ch(10, 17), 211);
  EXPECT_EQ(s.ch(70, 17), 189);
  EXPECT_EQ(s.ch(10, 10), 186);
  EXPECT_EQ(s.text(36, 6, 8), "C:\\*.DAT");
  EXPECT_EQ(s.text(35, 6, 1), kFrame);
  EXPECT_EQ(s.text(59, 17, 10), kFrame + "Home/End" + kFrame);
  // Ten rows of four names; the first name's bar highlighted.
  EXPECT_EQ(s.text(11, 7, 59), " F00.DAT        F01.DAT        F02.DAT        F03.DAT      ");
  EXPECT_EQ(s.text(11, 16, 59), " F36.DAT        F37.DAT        F38.DAT        F39.DAT      ");
  // The bar covers columns 11 to 24. Names start 15 columns apart, and column 25 already has the
  // window's own colour.
  for (int c = 11; c <= 24; ++c) EXPECT_EQ(s.attr(c, 7), 32) << c;
  EXPECT_EQ(s.attr(25, 7), 23);
  EXPECT_EQ(s.attr(40, 12), 23);
  // Afterwards the screen is as it was.
  EXPECT_EQ(p.after.memory, p.before.memory);

  EXPECT_EQ(pick(d, "*.DAT", "{End}{Enter}").name, "F39.DAT");
  // Down moves a row of four names and Right one name: 0 + 4 + 1 = 5. The lower-case pattern also
  // shows that matching ignores case.
  EXPECT_EQ(pick(d, "*.dat", "{Down}{Right}{Enter}").name, "F05.DAT");
  EXPECT_EQ(pick(d, "*.DAT", "{PgDn}{Enter}").name, "F00.DAT");  // no second page
}

TEST(FilePicker, FortyOneNamesMakeTwoPages) {
  TempDir d;
  make_files(d, 41);
  Pick p = pick(d, "*.DAT", "{snap first}{PgDn}{snap second}{PgDn}{Enter}");
  EXPECT_EQ(p.key, 13);
  // The second PgDn finds no further page and leaves the selection where it was.
  EXPECT_EQ(p.name, "F40.DAT");
  // The paging keys are named only when there is a second page. The text still ends at column 67,
  // so the longer line starts at column 50 instead of 60.
  EXPECT_EQ(p.snaps.at("first").text(49, 17, 20), kFrame + "Home/End/PgUp/PgDn" + kFrame);
  const Screen& second = p.snaps.at("second");
  // The 41st name stands alone on its page; the rest of the row and the nine rows below must be
  // blank, with nothing left over from the first page.
  EXPECT_EQ(second.text(11, 7, 59), " F40.DAT" + std::string(51, ' '));
  for (int r = 8; r <= 16; ++r) EXPECT_EQ(second.text(11, r, 59), std::string(59, ' ')) << r;
  EXPECT_EQ(second.attr(11, 7), 32);

  EXPECT_EQ(pick(d, "*.DAT", "{PgDn}{PgUp}{Enter}").name, "F00.DAT");
  // Home and End work on the whole list, not on the page: End reaches the second page and Home
  // comes back to the first.
  EXPECT_EQ(pick(d, "*.DAT", "{End}{Home}{Enter}").name, "F00.DAT");
  EXPECT_EQ(pick(d, "*.DAT", "{End}{Enter}").name, "F40.DAT");
  EXPECT_EQ(pick(d, "*.DAT", "{PgUp}{Enter}").name, "F00.DAT");
}

TEST(FilePicker, PagingKeepsThePositionWithinThePage) {
  TempDir d;
  make_files(d, 43);
  // The sixth position, then PgDn onto a last page of three: its third name.
  EXPECT_EQ(pick(d, "*.DAT", "{Right}{Right}{Right}{Right}{Right}{PgDn}{Enter}").name, "F42.DAT");
  // PgDn goes to F40, Right to F41, the second place on its page, and PgUp to the second place of
  // the first page, F01.
  EXPECT_EQ(pick(d, "*.DAT", "{PgDn}{Right}{PgUp}{Enter}").name, "F01.DAT");
  EXPECT_EQ(pick(d, "*.DAT", "{PgDn}{Left}{Enter}").name, "F42.DAT");  // wraps within the page
}

TEST(FilePicker, EscAndNoMatch) {
  TempDir d;
  make_files(d, 3);
  // Right moves the bar before Esc, so a name stored during movement rather than on Enter would
  // show up here.
  Pick esc = pick(d, "*.DAT", "{Right}{Esc}");
  EXPECT_EQ(esc.key, 27);
  EXPECT_EQ(esc.name, "(untouched)");
  EXPECT_EQ(esc.after.memory, esc.before.memory);

  Pick none = pick(d, "*.HRM", "{snap none}{F1}x");
  EXPECT_EQ(none.key, -1);
  EXPECT_EQ(none.name, "(untouched)");
  const Screen& s = none.snaps.at("none");
  EXPECT_EQ(s.text(33, 11, 14), "No files match");
  EXPECT_EQ(s.text(27, 12, 25), "Press Any Key To Continue");
  EXPECT_EQ(none.after.memory, none.before.memory);
}

TEST(FilePicker, NamesKeptWholeAndFolderInFront) {
  TempDir d;
  std::filesystem::create_directory(d.path() / "Cases");
  const std::string long_name = "Motor case with a long name.dat";
  d.write("Cases/" + long_name, "x");
  d.write("Cases/b.dat", "x");
  d.write("Cases/c.txt", "x");
  Pick p = pick(d, "cases\\*.DAT", "{snap list}{Enter}");
  EXPECT_EQ(p.key, 13);
  // The name in the folder's spelling, whole, behind the pattern's folder as typed.
  EXPECT_EQ(p.name, "cases\\b.dat");
  const Screen& s = p.snaps.at("list");
  EXPECT_EQ(s.text(35, 6, 11), "CASES\\*.DAT");
  // The long name is shown as 13 characters and a "~". The cut is for display only, as the next
  // pick returns the whole name. The files were written in the other order, and "b" still comes
  // before "Motor": the list is sorted without regard to case.
  EXPECT_EQ(s.text(11, 7, 31), " b.dat          Motor case wi~ ");
  EXPECT_EQ(pick(d, "cases\\*.DAT", "{Right}{Enter}").name, "cases\\" + long_name);
  EXPECT_EQ(pick(d, "C:CASES\\*.DAT", "{Enter}").name, "C:CASES\\b.dat");

  // The fourth column shows 12 characters.
  TempDir e;
  for (const char* n : {"a1.dat", "a2.dat", "a3.dat", "a4 name longer.dat"}) e.write(n, "x");
  // Left from the first name wraps to the fourth, so the name cut on the screen is also the one
  // returned.
  Pick q = pick(e, "*.dat", "{snap list}{Left}{Enter}");
  EXPECT_EQ(q.snaps.at("list").text(11, 7, 59),
            " a1.dat         a2.dat         a3.dat         a4 name lon~ ");
  EXPECT_EQ(q.name, "a4 name longer.dat");
}

TEST(FilePicker, TitleShowsTheCurrentDirectoryForAPatternWithout) {
  TempDir d;
  std::filesystem::create_directory(d.path() / "Cases");
  d.write("Cases/b.dat", "x");
  Session s("{snap list}{Enter}", host::testing::drive_c(d.path()));
  std::string name;
  s.run([&] {
    // The current directory belongs to the running PC, so it is changed inside the run. A failed
    // ASSERT_EQ leaves just this lambda, and the checks after run() are still made.
    ASSERT_EQ(pc::machine().dos().chdir("cases"), pc::DosError::None);
    conlib::getfname("*.dat", &name);
  });
  EXPECT_EQ(s.snaps.at("list").text(33, 6, 14), "C:\\CASES\\*.DAT");
  EXPECT_EQ(name, "b.dat");  // no folder in front: the name is relative to it
}

TEST(FilePicker, MoreThanTwoHundredNames) {
  TempDir d;
  make_files(d, 205, "N%03d.DAT");
  Pick p = pick(d, "*.DAT", "{End}{snap last}{Enter}");
  // The list ends at 200 names, five full pages of 40. End therefore lands on N199, the last place
  // of the tenth row, although five more files match.
  EXPECT_EQ(p.name, "N199.DAT");
  EXPECT_EQ(p.snaps.at("last").text(11, 16, 59),
            " N196.DAT       N197.DAT       N198.DAT       N199.DAT     ");
}

TEST(FilePicker, WithoutMemoryForTheSaveTheAreaIsCleared) {
  TempDir d;
  make_files(d, 5);
  pc::Config small = host::testing::drive_c(d.path());
  // The window spans columns 10 to 70 and rows 6 to 17: 61 * 12 cells of two bytes are 1464 bytes,
  // more than the 1300 free.
  small.free_memory = 1300;  // enough for the menu's buffer, not for the window's
  Pick p = pick(d, "*.DAT", "{Right}{Enter}", small);
  EXPECT_EQ(p.name, "F01.DAT");
  for (int r = 6; r <= 17; ++r) {
    EXPECT_EQ(p.after.text(10, r, 61), std::string(61, ' ')) << r;
    EXPECT_EQ(p.after.attr(10, r), 0x07);
    // The column just left of the window must keep its pattern: the clearing may not reach beyond
    // the frame.
    EXPECT_EQ(p.after.text(9, r, 1), p.before.text(9, r, 1));
  }
}

// --- the file-name prompt ----------------------------------------------------------

class FileNamePrompt : public ::testing::Test {};

struct Prompt {
  int result = -1000;
  std::string name = "(untouched)";
  std::string pattern;
  std::map<std::string, Screen> snaps;
};

// Runs the prompt form that takes the pattern from its caller. `pattern` goes in as the offered
// text and may come back changed, so the struct keeps its own copy. get_filename takes the row
// before the column, the reverse of Screen::text.
Prompt prompt(const TempDir& d, const std::string& pattern, const std::string& keys) {
  Session s(keys, host::testing::drive_c(d.path()));
  Prompt p;
  p.pattern = pattern;
  s.run([&] { p.result = conlib::get_filename(&p.name, &p.pattern, 18, 41, 0x7E); });
  p.snaps = s.snaps;
  return p;
}

TEST_F(FileNamePrompt, TypedNameFoundWithoutRegardToCase) {
  TempDir d;
  d.write("Motor.dat", "x");
  // The first typed character replaces the offered "*.HRM", so the script needs no Backspace
  // before the name.
  Prompt p = prompt(d, "*.HRM", "{snap field}motor.DAT{Enter}");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.name, "motor.DAT");  // as typed: the PC's files find it whatever the case
  EXPECT_EQ(p.pattern, "motor.DAT");
  const Screen& f = p.snaps.at("field");
  EXPECT_EQ(f.text(41, 18, 5), "*.HRM");
  // The field is 30 cells wide, columns 41 to 70, and is coloured over its whole width even where
  // the text is shorter.
  for (int c = 41; c <= 70; ++c) EXPECT_EQ(f.attr(c, 18), 0x7E) << c;
  EXPECT_NE(f.attr(71, 18), 0x7E);
}

TEST_F(FileNamePrompt, EscLeavesThePatternAlone) {
  TempDir d;
  Prompt p = prompt(d, "*.HRM", "abc{Esc}");
  EXPECT_EQ(p.result, 27);
  EXPECT_EQ(p.name, "(untouched)");
  EXPECT_EQ(p.pattern, "*.HRM");
}

TEST_F(FileNamePrompt, PatternOpensThePicker) {
  TempDir d;
  d.write("one.hrm", "x");
  d.write("Two Words.hrm", "x");
  // Enter on the default (Backspace cleared the field: the pattern comes back).
  Prompt p = prompt(d, "*.HRM", "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Enter}{Right}{Enter}");
  // One Right is enough because the sorting ignores case: "one" comes before "Two Words", while in
  // byte order the capital T would be first.
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.name, "Two Words.hrm");  // kept whole, blank and all
  EXPECT_EQ(p.pattern, "*.HRM");
  // Esc in the picker ends the prompt with 27.
  EXPECT_EQ(prompt(d, "*.HRM", "{Enter}{Esc}").result, 27);
}

TEST_F(FileNamePrompt, MissingFileAndEmptyPatternPromptAgain) {
  TempDir d;
  d.write("real.dat", "x");
  // The "x" after each snap is the key that dismisses the message; what follows it is typed into
  // the prompt, which has been shown again.
  Prompt p = prompt(d, "*.DAT", "nosuch.dat{Enter}{snap err}x*.none{Enter}{snap none}xREAL.DAT{Enter}");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.name, "REAL.DAT");
  // Row 6 is the middle row of the pop-up box, the one that holds the message.
  EXPECT_NE(p.snaps.at("err").row(6).find("Unable to access file"), std::string::npos);
  EXPECT_NE(p.snaps.at("none").row(11).find("No files match"), std::string::npos);
  // A folder is not a readable file.
  std::filesystem::create_directory(d.path() / "folder.dat");
  Prompt q = prompt(d, "*.DAT", "folder.dat{Enter}{snap err}x{Esc}");
  EXPECT_EQ(q.result, 27);
  EXPECT_NE(q.snaps.at("err").row(6).find("Unable to access file"), std::string::npos);
}

TEST_F(FileNamePrompt, RotavisBuildKeepsItsOwnPattern) {
  conlib::Setup setup(conlib::Build::rotavis);
  TempDir d;
  d.write("CASES.DAT", "x");
  d.write("more.dat", "x");
  // The first two Enters after the snap accept the offered pattern and pick CASES.DAT; the last
  // three keys belong to the second prompt. Had the first pick replaced the pattern, the second
  // prompt would offer CASES.DAT instead of opening the picker.
  Session s("{snap field}{Enter}{Enter}{Enter}{Right}{Enter}", host::testing::drive_c(d.path()));
  std::string first, second;
  int r1 = -1, r2 = -1;
  std::string offered;
  // Read while the first prompt is still waiting for a key, which shows the pattern as it stands
  // during the prompt, not just afterwards.
  s.on_snap = [&](const std::string&) { offered = setup.oldname; };
  s.run([&] {
    r1 = conlib::get_filename(&first, 19, 37, 0x30);
    r2 = conlib::get_filename(&second, 19, 37, 0x30);
  });
  EXPECT_EQ(offered, "*.DAT");
  EXPECT_EQ(s.snaps.at("field").text(37, 19, 5), "*.DAT");
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(first, "CASES.DAT");
  EXPECT_EQ(r2, 0);
  EXPECT_EQ(second, "more.dat");
  EXPECT_EQ(setup.oldname, "*.DAT");
}

TEST_F(FileNamePrompt, TheOwnPatternLivesAsLongAsTheSetup) {
  {
    // The inner block ends this Setup's life, which the checks behind it depend on: a second Setup
    // throws while one is alive, and oldname() falls back to its default once it is gone.
    conlib::Setup setup(conlib::Build::rotavis);
    conlib::oldname() = "*.CAS";
    EXPECT_EQ(setup.oldname, "*.CAS");
    EXPECT_THROW(conlib::Setup(conlib::Build::spectro), std::logic_error);  // one at a time
  }
  // The next program starts afresh.
  EXPECT_EQ(conlib::oldname(), "*.DAT");
  conlib::set_monochrome(true);  // no program: nothing to change
  EXPECT_FALSE(conlib::monochrome());
  // Neither the pattern of the earlier Setup nor the monochrome setting made while none was alive
  // may carry over into this one.
  conlib::Setup next(conlib::Build::rotavis);
  EXPECT_EQ(next.oldname, "*.DAT");
  EXPECT_FALSE(conlib::monochrome());
  conlib::set_monochrome(true);
  EXPECT_TRUE(next.monochrome);
}

}  // namespace
