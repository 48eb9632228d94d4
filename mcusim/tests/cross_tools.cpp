#include "mcusim/tests/cross_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mcusim/intel_hex.h"
#include "platform/base/files.h"

extern char** environ;

namespace mcusim::testing {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "mcusim-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  dir = made ? fs::path(made) : fs::temp_directory_path();
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

int run_tool(const std::vector<std::string>& argv, std::string& out, const fs::path& cwd) {
  out.clear();
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  posix_spawn_file_actions_addclose(&fa, pipefd[1]);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return -1;
  }
  char buf[65536];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream ss(path);
  std::string d;
  while (std::getline(ss, d, ':'))
    if (!d.empty() && access((fs::path(d) / name).c_str(), X_OK) == 0) return true;
  return false;
}

std::map<unsigned, uint16_t> parse_hex(const std::string& text) {
  std::map<unsigned, uint16_t> words;
  std::map<unsigned, uint8_t> bytes;
  unsigned upper = 0;
  for (const std::string& line : suite::split_lines(text)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](size_t i) { return static_cast<unsigned>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    unsigned count = byte(0), addr = (byte(1) << 8) | byte(2), type = byte(3);
    if (type == 4) upper = ((byte(4) << 8) | byte(5)) << 16;
    if (type != 0) continue;
    for (unsigned i = 0; i < count; ++i) bytes[upper + addr + i] = static_cast<uint8_t>(byte(4 + i));
  }
  for (auto [a, b] : bytes) {
    uint16_t& w = words[a / 2];
    if (a & 1) w = static_cast<uint16_t>((w & 0x00FF) | (b << 8));
    else w = static_cast<uint16_t>((w & 0xFF00) | b);
  }
  return words;
}

std::string hex_of_words(const std::vector<uint16_t>& words, unsigned base) {
  HexWriter h;
  for (size_t i = 0; i < words.size(); ++i) h.add(base + static_cast<unsigned>(i), words[i]);
  return h.finish();
}

std::string with_word(const std::string& hex, unsigned addr, uint16_t word) {
  HexWriter h;
  h.single(addr, word);
  std::string body = hex;
  size_t end = body.find(":00000001FF");
  if (end == std::string::npos) end = body.size();
  return body.substr(0, end) + h.text() + body.substr(end);
}

int assemble_text(PicCore& core, const std::string& text, const fs::path& dir, const std::string& name,
                  std::vector<std::string>* lines) {
  SourceText src;
  src.lines = suite::split_lines(text);
  src.file_name = dir / name;
  SymTab tab;
  int nSym = 0;
  bool mod = false;
  AsmResult r = Assemble(src, core, tab, nSym, mod);
  if (lines) *lines = src.lines;
  return r.nErrors;
}

}  // namespace mcusim::testing
