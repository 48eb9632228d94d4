/*
 * Starts a program with two pipes as its standard input and output, then feeds and drains both
 * from one poll loop until the output ends or the time is up. After the loop the pipes are closed,
 * a late program is killed, and the process is reaped for its exit code.
 */
#include "platform/base/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace suite {

std::optional<FilterResult> run_filter(const std::vector<std::string>& argv, std::string_view input,
                                       std::chrono::milliseconds time_bound, std::string* error) {
  if (argv.empty()) return std::nullopt;
  int in_pipe[2], out_pipe[2];
  // O_CLOEXEC keeps the pipe ends out of the new program; the copies that dup2 makes as 0 and 1 do
  // not carry the flag.
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return std::nullopt;
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // argv[0] must be a path, as posix_spawn does not search PATH.
  int rc = posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in_pipe[0]);
  // Were the caller to keep this write end open, reading the output would never reach its end.
  close(out_pipe[1]);
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    close(in_pipe[1]);
    close(out_pipe[0]);
    return std::nullopt;
  }
  // Neither end may block: with a large input, the program could be stuck writing output while the
  // caller is stuck writing input.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  FilterResult result;
  std::size_t sent = 0;
  int to_child = in_pipe[1], from_child = out_pipe[0];
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + time_bound;
  bool timed_out = false;
  // A broken pipe (the program stopped reading) must not end the caller.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  // Done after the spawn, because an ignored signal stays ignored across exec and the program
  // would inherit that.
  sigaction(SIGPIPE, &ignore, &old);
  while (from_child >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The count is cut to whole milliseconds, so a bound of 0 times out at once.
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd fds[2];
    int n = 0;
    fds[n++] = {from_child, POLLIN, 0};
    if (to_child >= 0) fds[n++] = {to_child, POLLOUT, 0};
    if (poll(fds, nfds_t(n), int(std::min<long long>(left.count(), 1000))) < 0 && errno != EINTR) break;
    if (to_child >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(to_child, input.data() + sent, input.size() - sent);
      if (w > 0) sent += std::size_t(w);
      // After an error such as EPIPE the rest counts as sent: the input is closed and the output
      // is still collected.
      if (w < 0 && errno != EAGAIN) sent = input.size();
      if (sent == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
    // When the program closes its output with nothing left to read, poll may report POLLHUP alone;
    // the read of 0 bytes then ends the loop.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[65536];
      ssize_t r = read(from_child, buf, sizeof buf);
      if (r > 0) result.output.append(buf, std::size_t(r));
      else if (r == 0 || errno != EAGAIN) {
        close(from_child);
        from_child = -1;
      }
    }
  }
  sigaction(SIGPIPE, &old, nullptr);
  if (to_child >= 0) close(to_child);
  if (from_child >= 0) close(from_child);
  // The kill must come before waitpid, which would otherwise wait for the late program to end by
  // itself.
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (timed_out && error) *error = "no answer in time";
  // After a timeout the output collected so far is still returned, with exit_code left at -1.
  return result;
}

}  // namespace suite
