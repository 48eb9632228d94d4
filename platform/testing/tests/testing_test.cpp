// The test kit itself: temporary folders, starting programs, the Python of the
// cross-checks, recording stubs and scoped environment changes.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/testing/python.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/stub_program.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace suite::testing;

// Covers the folder's whole life: two at once get different names, both are removed at the end of
// the scope, and keep() prevents that.
TEST(TempDir, FreshEmptyAndGoneWithWhatItHolds) {
  fs::path kept;
  {
    TempDir a, b;
    kept = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_TRUE(fs::is_empty(a.path()));
    // The explicit length of 6 keeps the null byte and the c after it; a plain literal would end
    // at the null. The \r\n shows that line ends pass untouched.
    fs::path f = a.write("sub/dir/x.txt", std::string("a\r\nb\0c", 6));
    EXPECT_EQ(f, a / "sub/dir/x.txt");
    EXPECT_EQ(a.read("sub/dir/x.txt"), std::string("a\r\nb\0c", 6));
    EXPECT_EQ(a.read("missing"), "");
    // Entries a test made unreadable and unwritable go as well.
    a.write("locked/inner/y", "y");
    fs::permissions(a / "locked" / "inner", fs::perms::none);
    // Without write permission here `inner` cannot be removed, and with none of its own it cannot
    // be listed, so the destructor has to restore both levels.
    fs::permissions(a / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(kept));
  {
    TempDir kept_for_a_look;
    kept = kept_for_a_look.path();
    kept_for_a_look.keep();
  }
  EXPECT_TRUE(fs::is_directory(kept));
  // keep() left this folder behind, so the test removes it itself.
  fs::remove_all(kept);
}

// A shell script that prints each argument in brackets, so that spaces and empty arguments show:
// "a b" and "" give [a b][].
std::string sh_args() { return "for a in \"$@\"; do printf '[%s]' \"$a\"; done"; }

TEST(Run, ArgumentsEnvironmentFolderAndInputAsGiven) {
  TempDir dir;
  // Arguments reach the program as they are: no shell splits or expands them.
  RunResult r = run({.argv = {"sh", "-c", sh_args(), "sh", "a b", "'q'", "$HOME", "*", ""}});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.status, 0) << r.err;
  // The "sh" after the script became $0, so the list starts with "a b" and ends with the empty
  // argument.
  EXPECT_EQ(r.out, "[a b]['q'][$HOME][*][]");

  ScopedEnv base("SUITE_KIT_BASE", "inherited");
  r = run({.argv = {"sh", "-c", "echo $SUITE_KIT_BASE $SUITE_KIT_NEW $SUITE_KIT_BASE2; pwd; cat"},
           .env = {{"SUITE_KIT_NEW", "added"}, {"SUITE_KIT_BASE2", "x y"}},
           .folder = dir.path(),
           .input = "typed\n"});
  // pwd prints the resolved path, while the temporary folder's own may lead through a link; hence
  // canonical().
  EXPECT_EQ(r.out, "inherited added x y\n" + fs::canonical(dir.path()).string() + "\ntyped\n");
  r = run({.argv = {"sh", "-c", "echo $SUITE_KIT_BASE"}, .env = {{"SUITE_KIT_BASE", "over"}}});
  EXPECT_EQ(r.out, "over\n");
  // ${NAME-unset} gives "unset" only for a variable that is missing, not for one that is empty, so
  // this tells removal from clearing.
  r = run({.argv = {"sh", "-c", "echo ${SUITE_KIT_BASE-unset}"}, .unset = {"SUITE_KIT_BASE"}});
  EXPECT_EQ(r.out, "unset\n");
  // The changes were made in the environment handed to each program; the test's own is as before.
  EXPECT_EQ(std::getenv("SUITE_KIT_BASE"), std::string("inherited"));
}

TEST(Run, StatusAndStreams) {
  RunResult r = run({.argv = {"sh", "-c", "echo out; echo err >&2; echo out2; exit 3"}});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "out\nout2\n");
  EXPECT_EQ(r.err, "err\n");
  // output() appends all of `err` to all of `out`, so the order between the streams is lost here;
  // the merged run below keeps it.
  EXPECT_EQ(r.output(), "out\nout2\nerr\n");
  r = run({.argv = {"sh", "-c", "echo out; echo err >&2; echo out2"}, .merge_output = true});
  EXPECT_EQ(r.out, "out\nerr\nout2\n");
  EXPECT_EQ(r.err, "");
  // More than a pipe holds, on both streams.
  r = run({.argv = {"sh", "-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"}});
  EXPECT_EQ(r.out.size(), 300000u);
  EXPECT_EQ(r.err.size(), 200000u);
}

// The ways to have no exit status: not found, ended by a signal, out of time, and an empty
// command. `started` and `timed_out` tell them apart where `status` is -1.
TEST(Run, FailuresAreReportedNotHidden) {
  RunResult r = run({.argv = {"suite-no-such-program"}});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.err.find("suite-no-such-program"), std::string::npos);
  r = run({.argv = {"sh", "-c", "kill -9 $$"}});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.status, -1);  // killed by a signal
  // The program would sleep for 30 seconds, so only the limit of 1 second can end this run.
  r = run({.argv = {"sleep", "30"}, .timeout_seconds = 1});
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.status, -1);
  EXPECT_FALSE(run({}).started);
}

TEST(Run, ProgramsLeftRunningDoNotHoldTheTest) {
  // A program that starts another and ends (as the analyser starts the plotter): the
  // run ends with the program, though the other still has its output open.
  RunResult r = run({.argv = {"sh", "-c", "sleep 20 & echo started"}, .timeout_seconds = 10});
  // The sleep of 20 seconds outlasts the limit of 10, so a run that waited for the output to be
  // closed would have timed out.
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "started\n");
  // What such a program writes after the run ended reaches the output file.
  TempDir dir;
  // The late line goes to standard error, which shows as well that the output file takes both
  // streams.
  r = run({.argv = {"sh", "-c", "(sleep 0.2; echo later >&2) & echo now"}, .output_file = dir / "log"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "now\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(wait_for_file(dir / "log", std::chrono::seconds(5)).value_or(""), "now\n");  // at once
  // Looks up to 500 times with 10 ms between, about 5 seconds, for a line due after 0.2 seconds.
  for (int i = 0; i < 500 && dir.read("log") != "now\nlater\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(dir.read("log"), "now\nlater\n");
}

TEST(Run, AStartedProgramCanBeActedOnWhileItRuns) {
  Started sleeper = start({.argv = {"sleep", "30"}});
  // An assertion that stops the test, because kill() with a process id of 0 would signal the
  // test's own process group.
  ASSERT_GT(sleeper.pid(), 0);
  ::kill(sleeper.pid(), SIGTERM);
  RunResult r = sleeper.wait();
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, -1);  // ended by the signal
  EXPECT_EQ(sleeper.pid(), 0);
  EXPECT_EQ(sleeper.wait().status, -1);  // the same answer again
  Started missing = start({.argv = {"suite-no-such-program"}});
  EXPECT_EQ(missing.pid(), 0);
  EXPECT_FALSE(missing.wait().started);
  TempDir dir;
  {
    // Nobody calls wait() on this one: the destructor does, so the file is complete when it is
    // read after the scope.
    Started writer = start({.argv = {"sh", "-c", "echo done > out"}, .folder = dir.path()});
  }  // waited for when it ends
  EXPECT_EQ(dir.read("out"), "done\n");
}

TEST(Run, FindsProgramsOnPath) {
  ASSERT_TRUE(find_program("sh"));
  EXPECT_TRUE(fs::exists(*find_program("sh")));
  EXPECT_FALSE(find_program("suite-no-such-program"));
  TempDir dir;
  write_recording_stub(dir / "suite-kit-stub", dir / "rec");
  // The stub exists by now but its folder is not on PATH, so only the change of PATH below can
  // explain that it is found.
  EXPECT_FALSE(find_program("suite-kit-stub"));
  ScopedEnv path = path_with_first(dir.path());
  EXPECT_EQ(find_program("suite-kit-stub"), dir / "suite-kit-stub");
}

TEST(Python, TheCrossChecksInterpreterHasItsPackages) {
  // With -c, sys.argv[0] is "-c" itself, so the argument that follows the program is sys.argv[1];
  // its space and quotes must arrive unchanged.
  RunResult r = run_python({"-c", "import sys, sympy, numpy, scipy.signal; print(sys.argv[1])", "a 'b'"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a 'b'\n");
  const char* env = std::getenv("PYTHON3");
  ASSERT_NE(env, nullptr);  // every test has it
  EXPECT_EQ(python3(), env);
  EXPECT_EQ(python_command({"x.py"}).argv, (std::vector<std::string>{env, "x.py"}));
}

// Runs the stubs for real: arguments one a line, the folder first when asked for, and the record
// left or taken away by the reader.
TEST(Stub, RecordsItsArgumentsAndFolder) {
  TempDir dir;
  write_recording_stub(dir / "bin" / "tool", dir / "rec");
  write_recording_stub(dir / "bin" / "where", dir / "where.rec", true);
  EXPECT_EQ(run({.argv = {(dir / "bin" / "tool").string(), "a b", "it's"}}).status, 0);
  EXPECT_EQ(wait_for_file(dir / "rec"), "a b\nit's\n");
  EXPECT_EQ(run({.argv = {(dir / "bin" / "where").string(), "x"}, .folder = dir / "bin"}).status, 0);
  // The last argument takes the record, which is why it is gone afterwards; `rec` above was read
  // without it and stays.
  EXPECT_EQ(wait_for_file(dir / "where.rec", std::chrono::seconds(5), {}, true),
            fs::canonical(dir / "bin").string() + "\nx\n");
  EXPECT_FALSE(fs::exists(dir / "where.rec"));
  // A relative program path is taken from the folder the program starts in.
  EXPECT_EQ(run({.argv = {"./tool", "y"}, .folder = dir / "bin"}).status, 0);
  // The record of the first start still existed, but run() returns only after the stub's mv has
  // put the new one over it.
  EXPECT_EQ(wait_for_file(dir / "rec"), "y\n");
  // The same relative name from the parent folder, which holds no `tool`: start() refuses it
  // before anything is spawned.
  EXPECT_FALSE(run({.argv = {"./tool"}, .folder = dir.path()}).started);
  int waits = 0;
  // The callback stands in for the sleep, so it is called over and over until the 50 ms have
  // passed.
  EXPECT_EQ(wait_for_file(dir / "never", std::chrono::milliseconds(50), [&] { ++waits; }), std::nullopt);
  EXPECT_GT(waits, 0);
}

TEST(ScopedEnv, PutsTheOldValueOrItsAbsenceBack) {
  ::unsetenv("SUITE_KIT_VAR");
  {
    ScopedEnv set("SUITE_KIT_VAR", "1");
    EXPECT_STREQ(std::getenv("SUITE_KIT_VAR"), "1");
    {
      // Nested on the same variable: the inner object saved "1" and puts it back, and the outer
      // one then restores the absence.
      ScopedEnv gone("SUITE_KIT_VAR", std::nullopt);
      EXPECT_EQ(std::getenv("SUITE_KIT_VAR"), nullptr);
    }
    EXPECT_STREQ(std::getenv("SUITE_KIT_VAR"), "1");
  }
  EXPECT_EQ(std::getenv("SUITE_KIT_VAR"), nullptr);
}

TEST(ScopedCurrentFolder, PutsTheOldFolderBack) {
  const fs::path before = fs::current_path();
  // Declared outside the scope below, so the old folder is current again before this one is
  // removed.
  TempDir dir;
  {
    ScopedCurrentFolder in(dir.path());
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
    // The constructor throws, so no object exists whose destructor could change the folder; the
    // next line checks that it stayed the same.
    EXPECT_THROW(ScopedCurrentFolder(dir / "missing"), fs::filesystem_error);
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
  }
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
