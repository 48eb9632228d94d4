/*
 * Starts a program with posix_spawn, its three streams tied to files, and gathers what it did in a
 * RunResult. start() looks the program up, builds its environment and opens the files; what must
 * outlive that call sits in a Started::State, owned by the returned Started. A failure before the
 * program runs leaves `started` false and, except for an empty argv, a reason in `err`. wait()
 * then collects the exit status and reads the output files, keeping the result for later calls;
 * run() is the two in a row.
 */
#include "platform/testing/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace suite::testing {

namespace fs = std::filesystem;

namespace {

// All of the file `fd`, read without moving its offset: what a program left running
// writes next still goes to the end.
std::string read_all(int fd) {
  std::string text;
  char buf[65536];
  for (;;) {
    // The bytes held so far give the offset: a file of 150000 bytes comes as 65536, 65536 and
    // 18928, and the next read returns 0 and ends the loop.
    ssize_t n = ::pread(fd, buf, sizeof buf, off_t(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, size_t(n));
  }
  return text;
}

// The file of one stream: unnamed, or the caller's.  Not a pipe: a pipe would stall a
// program that writes more than its buffer before we read, and would stay open while
// anything it started runs on.
class StreamFile {
 public:
  StreamFile() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    std::string name = ((ec ? fs::path("/tmp") : base) / "suite-run-XXXXXX").string();
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    // The name can go at once: the file itself lives until the last descriptor on it is closed,
    // here or in a started program.
    if (fd_ >= 0) ::unlink(name.c_str());
  }
  explicit StreamFile(const fs::path& named)
      : fd_(::open(named.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~StreamFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;
  int fd() const { return fd_; }
  bool put(const std::string& data) {
    for (size_t done = 0; done < data.size();) {
      ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    // The program's standard input shares this offset, so without the rewind it would start
    // reading at the end of the data.
    return ::lseek(fd_, 0, SEEK_SET) == 0;
  }
  std::string all() const { return read_all(fd_); }

 private:
  int fd_ = -1;
};

bool executable(const fs::path& p) {
  std::error_code ec;
  return ::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p, ec);
}

std::optional<fs::path> find_on(const std::string& name, const char* path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) return executable(name) ? std::optional<fs::path>(name) : std::nullopt;
  std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty entry means the current folder: "/a::/b" tries /a, then ".", then /b.
    fs::path p = fs::path(dir.empty() ? "." : dir) / name;
    if (executable(p)) return p;
  }
  return std::nullopt;
}

// The test's environment with `extra` set over it and `unset` left out.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& extra,
                                          const std::vector<std::string>& unset) {
  // Inherited entries named in either list are dropped before `extra` is appended, so a name that
  // stands in both lists ends up set.
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [n, v] : extra) replaced = replaced || n == name;
    for (const auto& n : unset) replaced = replaced || n == name;
    if (!replaced) env.push_back(std::move(entry));
  }
  for (const auto& [n, v] : extra) env.push_back(n + "=" + v);
  return env;
}

// Waits for `pid` at most `seconds`; true when it ended (status in *status).
bool wait_for(pid_t pid, int seconds, int* status) {
  int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
  // A pidfd turns readable when the process ends, which gives poll() a way to wait with a limit;
  // the exit status stays for waitpid() to collect.
  if (pidfd >= 0) {
    struct pollfd p{pidfd, POLLIN, 0};
    int left_ms = seconds * 1000;
    int n;
    do n = ::poll(&p, 1, left_ms);
    while (n < 0 && errno == EINTR);
    ::close(pidfd);
    // Out of time: the process still runs and has not been reaped, so the caller has to do both,
    // end it and wait for it.
    if (n == 0) return false;
  }
  while (::waitpid(pid, status, 0) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

std::optional<fs::path> find_program(const std::string& name) { return find_on(name, std::getenv("PATH")); }

// What a started program needs until it has been waited for.
struct Started::State {
  StreamFile in, err, unnamed;
  std::optional<StreamFile> named;
  // The one place that decides where standard output goes; start() and wait() both ask here, so
  // they agree on the file.
  StreamFile& out() { return named ? *named : unnamed; }
  pid_t pid = 0;
  std::string name;
  int timeout_seconds = 0;
  bool waited = false;
  RunResult result;
};

Started::Started(std::unique_ptr<State> state) : state_(std::move(state)) {}
Started::Started(Started&&) noexcept = default;
Started& Started::operator=(Started&&) noexcept = default;

Started::~Started() {
  // A moved-from object has no state left and nothing to wait for.
  if (state_ && !state_->waited) wait();
}

// Once the process is reaped the system may give its id to another one, so the id is no longer
// handed out.
pid_t Started::pid() const { return state_ && !state_->waited ? state_->pid : 0; }

RunResult Started::wait() {
  State& s = *state_;
  if (s.waited) return s.result;
  // Set before the `started` check, so that a program that never ran counts as waited for too, and
  // later calls return the stored result.
  s.waited = true;
  RunResult& r = s.result;
  if (!r.started) return r;
  int status = 0;
  if (!wait_for(s.pid, s.timeout_seconds, &status)) {
    ::kill(s.pid, SIGKILL);
    ::waitpid(s.pid, &status, 0);
    r.timed_out = true;
  } else if (WIFEXITED(status)) {
    r.status = WEXITSTATUS(status);
  }
  // Read only after the program has ended, so its own output is complete; processes it left behind
  // may still add to the files later.
  r.out = s.out().all();
  r.err = s.err.all();
  if (r.timed_out) r.err += s.name + ": killed after " + std::to_string(s.timeout_seconds) + " s\n";
  return r;
}

Started start(const Command& command) {
  auto state = std::make_unique<Started::State>();
  RunResult& r = state->result;
  if (command.argv.empty()) return Started(std::move(state));
  state->name = command.argv[0];
  state->timeout_seconds = command.timeout_seconds;
  std::vector<std::string> env = environment_with(command.env, command.unset);
  const char* path = std::getenv("PATH");
  // The lookup uses the PATH the program will get, not the test's. `env` comes after `unset` here,
  // the same precedence as in environment_with().
  for (const auto& n : command.unset)
    if (n == "PATH") path = nullptr;
  for (const auto& [n, v] : command.env)
    if (n == "PATH") path = v.c_str();
  // A relative path is taken from the program's own folder, as the system will.
  const fs::path name = command.argv[0];
  std::optional<fs::path> program =
      name.is_relative() && command.argv[0].find('/') != std::string::npos && !command.folder.empty()
          ? (executable(command.folder / name) ? std::optional<fs::path>(name) : std::nullopt)
          : find_on(command.argv[0], path);
  if (!program) {
    r.err = command.argv[0] + ": not found\n";
    return Started(std::move(state));
  }

  if (!command.output_file.empty()) state->named.emplace(command.output_file);
  StreamFile& out = state->out();
  // An output file implies merging; `err` then stays empty but for the note on a timeout.
  const bool merged = command.merge_output || state->named;
  if (state->in.fd() < 0 || out.fd() < 0 || state->err.fd() < 0 || !state->in.put(command.input)) {
    r.err = "no temporary file for the program's streams\n";
    return Started(std::move(state));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, state->in.fd(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
  // When merged, descriptors 1 and 2 share one open file and thus one offset, so each write lands
  // after the last, whichever stream it came from.
  posix_spawn_file_actions_adddup2(&actions, merged ? out.fd() : state->err.fd(), 2);
  if (!command.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.folder.c_str());
  // These arrays only point into `command.argv` and `env`, which must stay unchanged until
  // posix_spawn() returns; each array ends with a null pointer.
  std::vector<char*> args, envp;
  for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int rc = ::posix_spawn(&state->pid, program->c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn() returns the error number itself, so the message is made from `rc` and not from
  // errno.
  if (rc != 0) {
    r.err = command.argv[0] + ": " + std::strerror(rc) + "\n";
    return Started(std::move(state));
  }
  r.started = true;
  return Started(std::move(state));
}

RunResult run(const Command& command) { return start(command).wait(); }

}  // namespace suite::testing
