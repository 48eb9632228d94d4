// The one way the suite's tests start an outside program (a tool that judges a result,
// the suite's own programs, stubs): an argument vector, never a shell string, with
// variables added to the environment, a working folder and a time limit.  Standard
// output and error are collected in full, whatever the program leaves running behind
// it; standard input is empty unless given.
//
//   auto r = suite::testing::run({.argv = {"ngspice", "-b", cir.string()}, .merge_output = true});
//   EXPECT_EQ(r.status, 0) << r.out;
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace suite::testing {

struct Command {
  // argv[0] is looked for on PATH when it holds no "/".
  std::vector<std::string> argv{};
  // Set in the program's environment (over the test's own); the rest is inherited.
  std::vector<std::pair<std::string, std::string>> env{};
  // Left out of the program's environment.
  std::vector<std::string> unset{};
  // The working folder; empty: the test's own.
  std::filesystem::path folder{};
  // Standard input.
  std::string input{};
  // Standard error into `out` with standard output, interleaved as written (2>&1).
  bool merge_output = false;
  // Both streams, merged, into this file as well: programs the program starts and leaves
  // running write on there after it ended, for a test to read later.
  std::filesystem::path output_file{};
  // Killed after this long; a stuck tool fails its test instead of hanging the run.
  int timeout_seconds = 300;
};

struct RunResult {
  // The exit status; -1 when the program could not be started, was killed by a signal
  // or ran out of time.
  int status = -1;
  std::string out, err;
  bool started = false;
  bool timed_out = false;
  // What the program printed, both streams, for a failure message.
  std::string output() const { return err.empty() ? out : out + err; }
};

RunResult run(const Command& command);

// A program started and not yet waited for, for a test that acts on it while it runs
// (sends it a signal, looks at it in /proc).  It is waited for, within the command's
// time limit, by wait() or at the latest when the object ends.
class Started {
 public:
  struct State;
  explicit Started(std::unique_ptr<State> state);
  Started(Started&&) noexcept;
  Started& operator=(Started&&) noexcept;
  ~Started();

  // The running program's process id; 0 when it could not be started or was waited for.
  pid_t pid() const;
  // Waits for the program to end and hands back what it did, as run() does.
  RunResult wait();

 private:
  std::unique_ptr<State> state_;
};

Started start(const Command& command);

// Where `name` is found on PATH (or `name` itself when it holds a "/" and is executable).
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace suite::testing
