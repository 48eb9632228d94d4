#include "platform/pc/printer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pc {

namespace {

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> words;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A program named without a folder is looked for beside the running executable first.
std::string locate(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = self.parent_path() / program;
    if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return program;  // posix_spawnp searches PATH
}

}  // namespace

Printer::Printer(std::string setting, bool fails) : setting_(std::move(setting)), fails_(fails) {}

Printer::~Printer() { close(); }

std::string Printer::destination() const {
  if (!setting_.empty() && setting_.front() == '|') return "program " + setting_.substr(1);
  return "file " + (setting_.empty() ? default_file_.string() : setting_);
}

bool Printer::open() {
  if (fails_ || broken_) return false;
  if (fd_ >= 0) return true;
  if (!setting_.empty() && setting_.front() == '|') {
    auto words = split_words(std::string_view(setting_).substr(1));
    if (words.empty()) {
      broken_ = true;
      return false;
    }
    int sv[2];
    // A socket rather than a pipe: send() with MSG_NOSIGNAL reports a program that has
    // gone as an error instead of killing us with SIGPIPE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
      broken_ = true;
      return false;
    }
    ::shutdown(sv[1], SHUT_WR);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
    std::string path = locate(words[0]);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(sv[1]);
    if (rc != 0) {
      ::close(sv[0]);
      broken_ = true;
      return false;
    }
    ::shutdown(sv[0], SHUT_RD);
    // A program that stops reading must not hang the PC: a write waits so long at most.
    timeval bound{time_bound_ms_ / 1000, (time_bound_ms_ % 1000) * 1000};
    ::setsockopt(sv[0], SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    fd_ = sv[0];
    child_ = pid;
    return true;
  }
  std::filesystem::path file = setting_.empty() ? default_file_ : std::filesystem::path(setting_);
  fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    broken_ = true;
    return false;
  }
  return true;
}

uint8_t Printer::status() {
  if (!open()) return lpt::Offline;
  if (child_ > 0) {
    int st = 0;
    if (::waitpid(child_, &st, WNOHANG) == child_) {  // the program has ended
      child_ = -1;
      broken_ = true;
      return lpt::Offline;
    }
  }
  return lpt::Ready;
}

bool Printer::write(uint8_t byte) {
  char c = char(byte);
  return write(std::string_view(&c, 1));
}

bool Printer::write(std::string_view bytes) {
  if (!open()) return false;
  while (!bytes.empty()) {
    ssize_t n = child_ > 0 ? ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                           : ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken_ = true;
      return false;
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

bool Printer::write_page(std::string_view bytes) {
  if (!open()) return false;
  bool locked = child_ <= 0 && ::flock(fd_, LOCK_EX) == 0;
  bool ok = write(bytes);
  if (locked) ::flock(fd_, LOCK_UN);
  return ok;
}

void Printer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    // A program that stopped taking bytes is not waited for: it is ended.
    if (broken_) ::kill(child_, SIGTERM);
    int st = 0;
    while (::waitpid(child_, &st, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
  broken_ = false;
}

}  // namespace pc
