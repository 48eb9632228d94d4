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
    fs::path p = fs::path(dir.empty() ? "." : dir) / name;
    if (executable(p)) return p;
  }
  return std::nullopt;
}

// The test's environment with `extra` set over it and `unset` left out.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& extra,
                                          const std::vector<std::string>& unset) {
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
  if (pidfd >= 0) {
    struct pollfd p{pidfd, POLLIN, 0};
    int left_ms = seconds * 1000;
    int n;
    do n = ::poll(&p, 1, left_ms);
    while (n < 0 && errno == EINTR);
    ::close(pidfd);
    if (n == 0) return false;
  }
  while (::waitpid(pid, status, 0) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

std::optional<fs::path> find_program(const std::string& name) { return find_on(name, std::getenv("PATH")); }

RunResult run(const Command& command) {
  RunResult r;
  if (command.argv.empty()) return r;
  std::vector<std::string> env = environment_with(command.env, command.unset);
  const char* path = std::getenv("PATH");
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
    return r;
  }

  StreamFile in, err;
  std::optional<StreamFile> named;
  if (!command.output_file.empty()) named.emplace(command.output_file);
  StreamFile unnamed;
  StreamFile& out = named ? *named : unnamed;
  const bool merged = command.merge_output || named;
  if (in.fd() < 0 || out.fd() < 0 || err.fd() < 0 || !in.put(command.input)) {
    r.err = "no temporary file for the program's streams\n";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, merged ? out.fd() : err.fd(), 2);
  if (!command.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.folder.c_str());
  std::vector<char*> args, envp;
  for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.err = command.argv[0] + ": " + std::strerror(rc) + "\n";
    return r;
  }
  r.started = true;
  int status = 0;
  if (!wait_for(pid, command.timeout_seconds, &status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    r.timed_out = true;
  } else if (WIFEXITED(status)) {
    r.status = WEXITSTATUS(status);
  }
  r.out = out.all();
  r.err = err.all();
  if (r.timed_out) r.err += command.argv[0] + ": killed after " + std::to_string(command.timeout_seconds) + " s\n";
  return r;
}

}  // namespace suite::testing
