// The private profile file: values, case-blind names, where it lives, defaults.
#include "schematic/settings_profile.h"

#include "platform/base/files.h"
#include "platform/testing/scoped_env.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace schematic {
namespace {

using testing::TempDir;

TEST(SettingsProfile, ValuesRoundTripLiterally) {
  TempDir dir;
  const auto p = dir / "SYMTRA.INI";
  ASSERT_TRUE(write_profile_string(p, "PSPICE", "PATH", "C:\\SPICE\\PSPICE.BAT"));
  ASSERT_TRUE(write_profile_string(p, "APPR", "error", "2,5"));
  EXPECT_EQ(profile_string(p, "PSPICE", "PATH", "PSPICE.BAT"), "C:\\SPICE\\PSPICE.BAT");
  EXPECT_EQ(profile_string(p, "APPR", "error", "5"), "2,5");
  // Backslashes and the decimal comma are stored as typed, lines end in a bare newline, and
  // sections stand in the order they were written.
  EXPECT_EQ(suite::read_file(p).value(), "[PSPICE]\nPATH=C:\\SPICE\\PSPICE.BAT\n[APPR]\nerror=2,5\n");
  ASSERT_TRUE(write_profile_string(p, "appr", "ERROR", "7"));  // replaced in place
  // The value changes, but the key keeps its first spelling, error, and [appr] adds no second
  // section.
  EXPECT_EQ(suite::read_file(p).value(), "[PSPICE]\nPATH=C:\\SPICE\\PSPICE.BAT\n[APPR]\nerror=7\n");
}

TEST(SettingsProfile, NamesWithoutRegardToCaseAndTheRestKept) {
  // CRLF line ends, a path key in the wrong section and a repeated key are here to mislead the
  // lookups below.
  const std::string text =
      "; settings of the circuit programs\r\n"
      "[other]\r\n"
      "path = elsewhere\r\n"
      "\r\n"
      "[appr]\r\n"
      "Error =  \"12.5\" \r\n"
      "Error = 99\r\n"
      "\r\n"
      "[pspice]\r\n"
      "path=/opt/spice/run spice.sh\r\n";
  SettingsProfile p = SettingsProfile::parse(text);
  EXPECT_EQ(p.get("APPR", "error"), "12.5");  // blanks and one pair of quotes off; first key wins
  EXPECT_EQ(p.get("PSPICE", "PATH"), "/opt/spice/run spice.sh");
  EXPECT_EQ(p.get("PSPICE", "missing"), std::nullopt);
  EXPECT_EQ(p.get("nosuch", "path", "5"), "5");
  // Goes in after the last key of [appr], before the blank line that closes the section; a new
  // section goes to the end of the text.
  p.set("APPR", "mode", "2");
  p.set("NEW", "key", "v");
  // text() ends lines with a bare newline though CRLF was read; quotes, blanks and the repeated
  // key come back untouched.
  EXPECT_EQ(p.text(),
            "; settings of the circuit programs\n[other]\npath = elsewhere\n\n[appr]\nError =  \"12.5\" \nError = 99\n"
            "mode=2\n\n[pspice]\npath=/opt/spice/run spice.sh\n[NEW]\nkey=v\n");
}

TEST(SettingsProfile, LivesInTheUsersConfigurationFolder) {
  TempDir dir;
  // Held in an optional so that emplace() below can end this setting before the next one begins.
  std::optional<suite::testing::ScopedEnv> config(std::in_place, "XDG_CONFIG_HOME", dir.path().string());
  EXPECT_EQ(profile_path(), dir / "SYMTRA.INI");
  // A file spelled in another case is found and updated, not duplicated.
  ASSERT_TRUE(suite::write_file_atomic(dir / "symtra.ini", "[Appr]\nerror=3\n"));
  EXPECT_EQ(profile_string(profile_path(), "APPR", "error", "5"), "3");
  ASSERT_TRUE(write_profile_string(profile_path(), "APPR", "error", "4"));
  EXPECT_EQ(suite::read_file(dir / "symtra.ini").value(), "[Appr]\nerror=4\n");
  // On a file system blind to case both names exist but are one file, so only two distinct files
  // count as a failure.
  EXPECT_FALSE(std::filesystem::exists(dir / "SYMTRA.INI") && std::filesystem::exists(dir / "symtra.ini") &&
               !std::filesystem::equivalent(dir / "SYMTRA.INI", dir / "symtra.ini"));
  config.emplace("XDG_CONFIG_HOME", std::nullopt);
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(profile_path(), std::filesystem::path(home) / ".config" / "SYMTRA.INI");
  }
}

TEST(SettingsProfile, MissingFileGivesDefaultsAndIsCreatedWithItsFolder) {
  TempDir dir;
  const auto p = dir / "sub" / "SYMTRA.INI";
  // Neither the file nor the folder sub exists at this point.
  EXPECT_EQ(profile_string(p, "APPR", "error", "5"), "5");
  ASSERT_TRUE(write_profile_string(p, "APPR", "error", "5"));
  EXPECT_EQ(suite::read_file(p).value(), "[APPR]\nerror=5\n");
}

}  // namespace
}  // namespace schematic
