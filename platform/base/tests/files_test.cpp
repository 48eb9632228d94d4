// The file helpers: extensions, line ends, names found without regard to case, and
// atomic writes that keep the old file when they fail.
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder, so the tests may count folder entries and change
// permissions without disturbing one another.
class FilesInAFolder : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next line runs.
  void touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }
  // Must stay declared before dir, which is initialised from it; members are built in the order of
  // declaration.
  suite::testing::TempDir temp;
  const fs::path dir = temp.path();
};

TEST(ReplaceExtension, OnlyTheLastComponentChanges) {
  // The cases cover dots in folder names, a name with two dots, a leading dot that belongs to the
  // name, and an empty extension that removes the old one.
  struct Case { const char* in; const char* ext; const char* out; } cases[] = {
      {"amp.crc", ".out", "amp.out"},
      {"./amp.crc", ".grf", "./amp.grf"},
      {"../x/amp", ".out", "../x/amp.out"},
      {"/home/u/my.proj/amp", ".sch", "/home/u/my.proj/amp.sch"},
      {"/home/u/my.proj/amp.v1.crc", ".out", "/home/u/my.proj/amp.v1.out"},
      {"a.b/.hidden", ".out", "a.b/.hidden.out"},
      {"rc.CRC", "", "rc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(suite::replace_extension(c.in, c.ext).string(), c.out) << c.in;
  // The only dot is in the folder name, so there is no extension.
  EXPECT_EQ(suite::extension_of("dir.x/amp"), "");
  EXPECT_EQ(suite::extension_of("dir/amp.CRC"), ".CRC");
}

TEST(SplitLines, AcceptsBothLineEnds) {
  // The two line feeds in a row must give an empty line between "b" and "c", and "c" has no line
  // end of its own.
  auto lines = suite::split_lines("a\r\nb\n\nc");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "c");
  EXPECT_TRUE(suite::split_lines("").empty());
  EXPECT_EQ(suite::split_lines("x\n").size(), 1u);
}

TEST_F(FilesInAFolder, FindsFilesWithoutRegardToCase) {
  fs::create_directory(dir / "Sub");
  touch(dir / "Sub" / "AMP.CRC");
  // Both the folder and the file differ in case from what is on disk, so the whole path fails the
  // first exact test and each component has to be matched.
  auto hit = suite::find_existing(dir / "sub" / "amp.crc");
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, dir / "Sub" / "AMP.CRC");
  // Here the folder matches but the file in it does not.
  EXPECT_FALSE(suite::find_existing(dir / "sub" / "other.crc"));
  // An exact name wins over a case-folded one.
  touch(dir / "Sub" / "amp.crc");
  EXPECT_EQ(*suite::find_existing(dir / "Sub" / "amp.crc"), dir / "Sub" / "amp.crc");
  EXPECT_EQ(suite::resolve_case(dir / "new.txt"), dir / "new.txt");
}

TEST_F(FilesInAFolder, AtomicWriteReplacesWholeFileAndKeepsModeBits) {
  fs::path p = dir / "f.txt";
  // The old text is longer than the new, so a write over it without cutting the file would leave a
  // tail.
  touch(p, "old contents that are longer");
  ::chmod(p.c_str(), 0640);
  std::string err;
  ASSERT_TRUE(suite::write_file_atomic(p, "new", &err)) << err;
  EXPECT_EQ(*suite::read_file(p), "new");
  struct stat st {};
  ::stat(p.c_str(), &st);
  // Under the common umask 022 a newly created file would have 0644, so 0640 shows that the old
  // bits were carried over.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  int count = 0;
  // The iterator also lists names that begin with a dot, so a leftover ".f.txt.tmp" file would be
  // counted.
  for (auto& e : fs::directory_iterator(dir)) { (void)e; ++count; }
  EXPECT_EQ(count, 1);
}

TEST_F(FilesInAFolder, FailedWriteLeavesOldFile) {
  fs::path p = dir / "f.txt";
  touch(p, "keep me");
  std::string err;
  // A missing folder cannot be written into.
  EXPECT_FALSE(suite::write_file_atomic(dir / "nope" / "f.txt", "x", &err));
  EXPECT_FALSE(err.empty());
  // Root is not held back by permission bits, so this part would not fail as expected for that
  // user.
  if (::geteuid() != 0) {
    ::chmod(dir.c_str(), 0500);
    // The file itself is still writable; the write fails because mode 0500 lets no temporary file
    // be created in the folder.
    EXPECT_FALSE(suite::write_file_atomic(p, "lost?", &err));
    ::chmod(dir.c_str(), 0700);
  }
  EXPECT_EQ(*suite::read_file(p), "keep me");
  EXPECT_FALSE(suite::read_file(dir / "absent", &err));
}

TEST_F(FilesInAFolder, AtomicWriteThroughASymbolicLinkReplacesItsTarget) {
  // A settings file linked into the configuration folder from somewhere else.
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "config");
  touch(dir / "real" / "SYMTRA.INI", "old");
  ::chmod((dir / "real" / "SYMTRA.INI").c_str(), 0640);
  struct Case {
    fs::path link;
    fs::path to;  // what the link holds
  } cases[] = {
      {dir / "config" / "abs.ini", dir / "real" / "SYMTRA.INI"},
      {dir / "config" / "rel.ini", "../real/SYMTRA.INI"},
      {dir / "config" / "chain.ini", "abs.ini"},  // a link to a link
  };
  // chain.ini is resolved in two steps, to abs.ini beside it and from there to the real file;
  // rel.ini works only if its target is taken from the config folder.
  for (const Case& c : cases) fs::create_symlink(c.to, c.link);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.string());
    // The text changes on each pass ("new 1", "new 2", "new 3"), so a pass cannot succeed on what
    // the one before it wrote.
    std::string text = "new " + std::to_string(++n);
    std::string err;
    ASSERT_TRUE(suite::write_file_atomic(c.link, text, &err)) << err;
    EXPECT_TRUE(fs::is_symlink(c.link));
    // The link must hold the same text as before, not merely still be a link.
    EXPECT_EQ(fs::read_symlink(c.link), c.to);
    EXPECT_EQ(*suite::read_file(dir / "real" / "SYMTRA.INI"), text);
    struct stat st {};
    ::stat((dir / "real" / "SYMTRA.INI").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
  // No temporary file is left anywhere.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
  // The three entries are the links themselves; a temporary file placed beside a link instead of
  // beside its target would show up here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config"), fs::directory_iterator()), 3);

  // A dangling link creates its target; a loop of links is refused.
  fs::create_symlink("../real/new.grf", dir / "config" / "dangling.grf");
  // The target does not exist yet, so following the link stops at the missing name and the file is
  // created there.
  ASSERT_TRUE(suite::write_file_atomic(dir / "config" / "dangling.grf", "made"));
  EXPECT_TRUE(fs::is_symlink(dir / "config" / "dangling.grf"));
  EXPECT_EQ(*suite::read_file(dir / "real" / "new.grf"), "made");
  fs::create_symlink("loop2", dir / "config" / "loop1");
  fs::create_symlink("loop1", dir / "config" / "loop2");
  std::string err;
  // loop1 and loop2 point at each other, so the write gives up at the limit on links followed,
  // before any temporary file is made.
  EXPECT_FALSE(suite::write_file_atomic(dir / "config" / "loop1", "x", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(fs::is_symlink(dir / "config" / "loop1"));
}

TEST_F(FilesInAFolder, BoundedReadRefusesWhatIsTooLarge) {
  touch(dir / "f", std::string(100, 'a'));
  // Starts as true so that the check after the read proves read_file clears it.
  bool too_large = true;
  // A file of exactly the bound is accepted; the read with 99 below shows that one byte more is
  // refused.
  EXPECT_EQ(suite::read_file(dir / "f", nullptr, 100, &too_large)->size(), 100u);
  EXPECT_FALSE(too_large);
  std::string err;
  EXPECT_FALSE(suite::read_file(dir / "f", &err, 99, &too_large));
  EXPECT_TRUE(too_large);
  // A device that never ends is refused after the bound, not read to the end.
  EXPECT_FALSE(suite::read_file("/dev/zero", &err, 1 << 20, &too_large));
  // With a bound of 1048576 the read stops after 16 pieces of 65536 bytes and one more byte.
  EXPECT_TRUE(too_large);
}

}  // namespace
