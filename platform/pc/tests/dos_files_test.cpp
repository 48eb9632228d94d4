// The DOS file services: paths and drives, wildcards, search, attributes, rename, whole-file read and write.
#include "platform/pc/dos_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/temp_dir.h"

namespace {

using namespace pc;

// Each test gets its own folder tree in mixed case. D: is the data folder inside C:'s root, so one
// host file can be reached through both drives. Every file holds the four bytes "data".
class DosFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "Circuits" / "old");
    fs::create_directories(root_ / "data");
    // .hidden.ckt must stay out of the search results although it ends in .ckt, and a.ckt.bak
    // shows that the extension starts at the last dot.
    for (const char* f : {"Circuits/amp.ckt", "Circuits/FILTER.CKT", "Circuits/notes.txt", "Circuits/README",
                          "Circuits/.hidden.ckt", "Circuits/a.ckt.bak", "data/x.dat"})
      std::ofstream(root_ / f) << "data";
  }
  // Each call builds a new object, and the current drive and directories live in that object, so a
  // test keeps one for its whole run.
  DosFiles files() { return DosFiles({Drive{'C', root_}, Drive{'D', root_ / "data"}}); }
  static std::vector<std::string> names(const std::vector<FoundFile>& found) {
    std::vector<std::string> n;
    for (const auto& f : found) n.push_back(f.name);
    return n;
  }
  suite::testing::TempDir dir_;
  // Members are initialised in the order they are declared, so root_ has to stay below dir_.
  const fs::path root_ = dir_.path();
};

TEST(DosMatch, WildcardsAsDosMatchedThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Name and extension are matched apart. "*" alone asks for an empty extension and so misses
  // amp.ckt, while "*.*" also takes README. What follows a star in its part is ignored, so A*X.CKT
  // takes abc.ckt. A "?" may stand for nothing at the end of a part, as in A?.CKT for a.ckt, but
  // not at its start: in ?MP.CKT it uses up the m of mp.ckt, and M then meets p.
  const Case cases[] = {
      {"*.CKT", "amp.ckt", true},     {"*.CKT", "amp.cir", false},   {"*.*", "README", true},
      {"*.*", "a.b", true},           {"*", "README", true},         {"*", "amp.ckt", false},
      {"A?P.*", "amp.ckt", true},     {"A?.CKT", "a.ckt", true},     {"?MP.CKT", "mp.ckt", false},
      {"AMP.C*", "AMP.CKT", true},    {"A*X.CKT", "abc.ckt", true},  {"AMP", "amp", true},
      {"AMP.", "amp", true},          {"AMP", "amp.ckt", false},     {"*.BAK", "a.ckt.bak", true},
      {"F???????.CKT", "filter.ckt", true}, {"FILTER.CK", "filter.ckt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosPath, SplitAndMerge) {
  auto p = split_path("C:\\ZEKO\\CKT\\AMP.CKT");
  EXPECT_EQ(p.drive, "C:");
  EXPECT_EQ(p.dir, "\\ZEKO\\CKT\\");
  EXPECT_EQ(p.name, "AMP");
  EXPECT_EQ(p.ext, ".CKT");
  EXPECT_FALSE(p.has_wildcards());
  EXPECT_EQ(merge_path(p), "C:\\ZEKO\\CKT\\AMP.CKT");
  auto q = split_path("*.DAT");
  EXPECT_TRUE(q.drive.empty());
  EXPECT_TRUE(q.dir.empty());
  EXPECT_TRUE(q.has_wildcards());
  auto r = split_path("hrm_files\\x.y.hrm");
  EXPECT_EQ(r.dir, "hrm_files\\");
  EXPECT_EQ(r.name, "x.y");
  EXPECT_EQ(r.ext, ".hrm");
  // The parts come without their punctuation here, and merge_path has to add the colon, the second
  // backslash and the dot.
  EXPECT_EQ(merge_path(PathParts{"D", "\\A", "B", "TXT"}), "D:\\A\\B.TXT");
  // The dots of ".." must not be taken for the start of an extension.
  EXPECT_EQ(split_path("..").name, "..");
}

TEST_F(DosFilesTest, SearchIgnoresCaseAndListsNormalFilesInNameOrder) {
  DosFiles d = files();
  ASSERT_EQ(d.chdir("\\CIRCUITS"), DosError::None);
  // The order ignores case too: by byte value FILTER.CKT would come first, as F is 46h and a is
  // 61h.
  EXPECT_EQ(names(d.find("*.CKT")), (std::vector<std::string>{"amp.ckt", "FILTER.CKT"}));
  EXPECT_EQ(names(d.find("*.*")),
            (std::vector<std::string>{"a.ckt.bak", "amp.ckt", "FILTER.CKT", "notes.txt", "README"}));
  // The Directory attribute adds folders to the normal files and does not select folders alone, so
  // the first name is still a file.
  EXPECT_EQ(names(d.find("*.*", attr::Directory)).front(), "a.ckt.bak");
  EXPECT_EQ(names(d.find("O*", attr::Directory)), (std::vector<std::string>{"old"}));
  EXPECT_EQ(names(d.find("C:\\circuits\\f*.ckt")), (std::vector<std::string>{"FILTER.CKT"}));
  // Without a backslash after the colon the search starts in D:'s own current directory, which is
  // still its root.
  EXPECT_EQ(names(d.find("D:*.DAT")), (std::vector<std::string>{"x.dat"}));
  EXPECT_TRUE(d.find("*.XYZ").empty());
  EXPECT_TRUE(d.find("\\NOWHERE\\*.*").empty());
  auto found = d.find("AMP.CKT");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 4u);
  EXPECT_EQ(found[0].attributes, attr::Archive);
}

TEST_F(DosFilesTest, UpperCaseNameOpensTheLowerCaseFile) {
  DosFiles d = files();
  auto p = d.find_file("C:\\CIRCUITS\\AMP.CKT");
  ASSERT_TRUE(p);
  // The result carries the name as it is on the disk, not as it was asked for, which a host file
  // system that heeds case needs.
  EXPECT_EQ(*p, root_ / "Circuits" / "amp.ckt");
  ASSERT_EQ(d.chdir("circuits\\OLD"), DosError::None);
  EXPECT_EQ(*d.find_file("..\\Amp.Ckt"), root_ / "Circuits" / "amp.ckt");
  EXPECT_FALSE(d.find_file("..\\MISSING.CKT"));
  EXPECT_FALSE(d.find_file("..\\OLD"));  // a folder is not a file
  // A file about to be created keeps the name it is given, in the folder found.
  EXPECT_EQ(*d.host_path("..\\NEW.CKT"), root_ / "Circuits" / "NEW.CKT");
  // The file itself may be missing, but its folder must exist.
  EXPECT_FALSE(d.host_path("\\NOPE\\NEW.CKT"));
  // Host paths (with "/") are taken as they stand, case still ignored.
  EXPECT_EQ(*d.find_file((root_ / "CIRCUITS" / "AMP.CKT").string()), root_ / "Circuits" / "amp.ckt");
  // A drive letter counts before forward slashes as well, so this path starts at C:'s root and not
  // at the host's.
  EXPECT_EQ(*d.find_file("C:/circuits/amp.ckt"), root_ / "Circuits" / "amp.ckt");
}

TEST_F(DosFilesTest, DrivesAndCurrentDirectories) {
  DosFiles d = files();
  EXPECT_EQ(d.current_drive(), 'C');
  EXPECT_EQ(d.getcwd(), "C:\\");
  ASSERT_EQ(d.chdir("Circuits\\old"), DosError::None);
  EXPECT_EQ(d.getcwd(), "C:\\CIRCUITS\\OLD");
  EXPECT_EQ(d.chdir("\\NOWHERE"), DosError::PathNotFound);
  EXPECT_EQ(d.chdir("Q:\\"), DosError::InvalidDrive);
  // Neither of the two failed changes may move the current directory.
  EXPECT_EQ(d.getcwd(), "C:\\CIRCUITS\\OLD");
  ASSERT_TRUE(d.set_current_drive('d'));
  EXPECT_EQ(d.getcwd(), "D:\\");
  EXPECT_EQ(*d.find_file("X.DAT"), root_ / "data" / "x.dat");
  EXPECT_EQ(d.current_dir('C'), "\\CIRCUITS\\OLD");  // each drive keeps its own
  // D: is current here, yet the path starts from C:'s remembered \CIRCUITS\OLD, one level below
  // the file.
  EXPECT_EQ(*d.find_file("C:..\\AMP.CKT"), root_ / "Circuits" / "amp.ckt");
  EXPECT_FALSE(d.set_current_drive('Q'));
  EXPECT_EQ(*d.host_path("\\..\\..\\x.dat"), root_ / "data" / "x.dat");  // ".." stops at the root
}

TEST_F(DosFilesTest, ReadOnlyAttribute) {
  DosFiles d = files();
  ASSERT_EQ(d.chdir("\\CIRCUITS"), DosError::None);
  EXPECT_EQ(*d.attributes("AMP.CKT") & attr::ReadOnly, 0);
  ASSERT_EQ(d.set_read_only("AMP.CKT", true), DosError::None);
  EXPECT_EQ(*d.attributes("AMP.CKT") & attr::ReadOnly, attr::ReadOnly);
  EXPECT_EQ(d.find("AMP.CKT")[0].attributes & attr::ReadOnly, attr::ReadOnly);
  EXPECT_EQ(d.remove("AMP.CKT"), DosError::AccessDenied);
  EXPECT_TRUE(fs::exists(root_ / "Circuits" / "amp.ckt"));
  ASSERT_EQ(d.set_read_only("amp.ckt", false), DosError::None);
  EXPECT_EQ(*d.attributes("AMP.CKT") & attr::ReadOnly, 0);
  // attributes answers for a folder too, unlike find_file, which finds only files.
  EXPECT_EQ(*d.attributes("OLD") & attr::Directory, attr::Directory);
  EXPECT_FALSE(d.attributes("NONE.TXT"));
}

TEST_F(DosFilesTest, RenameFailsWhenTheTargetExists) {
  DosFiles d = files();
  ASSERT_EQ(d.chdir("\\CIRCUITS"), DosError::None);
  EXPECT_EQ(d.rename("AMP.CKT", "FILTER.CKT"), DosError::AccessDenied);
  // On a host that heeds case, filter.ckt is a free name, so the target has to be looked up
  // without regard to case.
  EXPECT_EQ(d.rename("AMP.CKT", "filter.ckt"), DosError::AccessDenied);  // in any case
  EXPECT_EQ(d.rename("NONE.CKT", "X.CKT"), DosError::FileNotFound);
  // D: lies inside C:'s folder on the host, so the host could do this rename. The drive letters
  // alone decide the refusal.
  EXPECT_EQ(d.rename("AMP.CKT", "D:\\AMP.CKT"), DosError::NotSameDevice);
  ASSERT_EQ(d.rename("AMP.CKT", "OLD\\AMP2.CKT"), DosError::None);
  EXPECT_TRUE(fs::exists(root_ / "Circuits" / "old" / "AMP2.CKT"));
  EXPECT_FALSE(fs::exists(root_ / "Circuits" / "amp.ckt"));
  // The old file is untouched by a refused rename.
  std::ifstream in(root_ / "Circuits" / "FILTER.CKT");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "data");
}

TEST_F(DosFilesTest, WholeFilesAreReadAndReplacedUnderTheirOwnNames) {
  DosFiles d = files();
  ASSERT_EQ(d.chdir("\\CIRCUITS"), DosError::None);
  // The upper-case DOS name replaces the lower-case host file; no second file appears.
  ASSERT_EQ(d.write_file("AMP.CKT", "R1 1 2 1k\r\n"), DosError::None);
  // The pattern would list both amp.ckt and AMP.CKT if the write had made a second file.
  EXPECT_EQ(d.find("AMP*.*").size(), 1u);
  // Starts as an error, so that the None expected below must come from read_file.
  DosError e = DosError::FileNotFound;
  EXPECT_EQ(d.read_file("amp.ckt", &e), "R1 1 2 1k\r\n");
  EXPECT_EQ(e, DosError::None);
  // The length is given because the NUL would end a C string. Neither it nor 1Ah, the DOS
  // end-of-file mark, may cut the data short.
  ASSERT_EQ(d.write_file("D:NEW.DAT", std::string("\0\x1A", 2)), DosError::None);
  EXPECT_EQ(d.read_file("D:\\new.dat"), std::string("\0\x1A", 2));
  struct Case {
    const char* path;
    DosError read, write;
  };
  // A missing file fails to read but can be written, while a missing folder or drive fails both
  // ways. The existing folder OLD is no file to read and may not be replaced by one.
  const Case cases[] = {
      {"NONE.CKT", DosError::FileNotFound, DosError::None},
      {"NOWHERE\\X.CKT", DosError::PathNotFound, DosError::PathNotFound},
      {"Q:\\X.CKT", DosError::InvalidDrive, DosError::InvalidDrive},
      {"OLD", DosError::FileNotFound, DosError::AccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    e = DosError::None;
    // The read has to come before the write, which creates NONE.CKT.
    EXPECT_FALSE(d.read_file(c.path, &e));
    EXPECT_EQ(e, c.read);
    EXPECT_EQ(d.write_file(c.path, "x"), c.write);
  }
  EXPECT_TRUE(fs::is_directory(root_ / "Circuits" / "old"));
  // A read-only file is refused and keeps what it held.
  ASSERT_EQ(d.set_read_only("AMP.CKT", true), DosError::None);
  EXPECT_EQ(d.write_file("AMP.CKT", "lost"), DosError::AccessDenied);
  EXPECT_EQ(d.read_file("AMP.CKT"), "R1 1 2 1k\r\n");
}

TEST(DosFilesDefault, DriveCIsTheRootAndTheCurrentDirectoryIsTheStartFolder) {
  DosFiles d;
  fs::path cwd = fs::current_path();
  std::string expected = "C:";
  for (const auto& part : cwd.relative_path()) {
    std::string u = part.string();
    // toupper is defined for unsigned char values and EOF only, so a byte of 80h or more must not
    // reach it as a negative char.
    for (char& c : u) c = char(std::toupper(uint8_t(c)));
    expected += "\\" + u;
  }
  // Started in the host's root, the loop adds nothing, and DOS writes a root with its backslash.
  if (expected == "C:") expected = "C:\\";
  EXPECT_EQ(d.getcwd(), expected);
  EXPECT_EQ(*d.host_path("."), cwd);
}

}  // namespace
