/*
 * Keeps a list of print-screen drivers in one text file and runs them as separate processes when
 * the emulated machine prints its screen. Installing appends a line and reading parses the lines
 * back, both under one file lock, and hooking turns each entry into a handler on the machine. A
 * handler sends the driver an encoded snapshot of the display and goes by its exit code to print,
 * fail or call the handler before it. The handlers share the status byte at 50:0, which must
 * return to 0 before passing on, because the next handler gives up when it reads 1.
 */
#include "platform/pc/resident.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/process.h"
#include "platform/pc/machine.h"

namespace pc {

namespace fs = std::filesystem;

ScreenSnapshot snapshot_of(const Machine& m) {
  ScreenSnapshot s;
  const gfx::VideoCard& card = m.card();
  if (card.in_graphics()) {
    s.mode = card.bios_mode();
    s.page = card.bios_page();
  } else {
    s.mode = m.video_state().mode;
    s.page = m.video_state().page;
  }
  if (s.mode >= kFirstPlanarMode)
    for (int p = 0; p < 4; ++p) {
      auto& plane = s.planes[std::size_t(p)];
      plane.resize(kSnapshotPlaneSize);
      for (uint32_t i = 0; i < kSnapshotPlaneSize; ++i) plane[i] = card.plane_byte(p, i);
    }
  return s;
}

std::string encode_snapshot(const ScreenSnapshot& s) {
  std::string out = "SUITEPS1";
  out += char(s.mode & 0xFF);
  out += char(s.page & 0xFF);
  if (s.mode >= kFirstPlanarMode)
    for (const auto& p : s.planes) {
      std::string plane(kSnapshotPlaneSize, '\0');
      // A shorter plane is filled up with zeros and a longer one cut, so the mode alone fixes the
      // length: 10 bytes, or 10 + 4 * 65536 = 262154, the two sizes decode_snapshot accepts.
      std::memcpy(plane.data(), p.data(), std::min<std::size_t>(p.size(), kSnapshotPlaneSize));
      out += plane;
    }
  return out;
}

std::optional<ScreenSnapshot> decode_snapshot(std::string_view bytes) {
  if (bytes.size() < 10 || bytes.substr(0, 8) != "SUITEPS1") return std::nullopt;
  ScreenSnapshot s;
  // Going through uint8_t keeps a byte of 80h or more positive where char is signed.
  s.mode = uint8_t(bytes[8]);
  s.page = uint8_t(bytes[9]);
  if (s.mode < kFirstPlanarMode) {
    if (bytes.size() != 10) return std::nullopt;
    return s;
  }
  if (bytes.size() != 10 + 4 * std::size_t(kSnapshotPlaneSize)) return std::nullopt;
  for (std::size_t p = 0; p < 4; ++p) {
    const char* from = bytes.data() + 10 + p * kSnapshotPlaneSize;
    s.planes[p].assign(from, from + kSnapshotPlaneSize);
  }
  return s;
}

std::optional<fs::path> state_folder(std::string* error) {
  fs::path dir;
  if (const char* d = std::getenv("SUITE_PC_DIR"); d && *d) dir = d;
  else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) dir = fs::path(r) / "suite-pc";
  else dir = fs::path("/tmp") / ("suite-pc-" + std::to_string(::getuid()));
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  // mkdir fails when the folder is already there, so its result is not used and this test decides.
  // lstat does not follow a symbolic link, so a link at this path is refused.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = dir.string() + ": not a folder";
    return std::nullopt;
  }
  // Another user's folder, or one others may write to, could hand us their programs.
  if (st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    if (error) *error = dir.string() + ": not the user's own private folder";
    return std::nullopt;
  }
  return dir;
}

std::vector<ResidentEntry> parse_resident_chain(std::string_view text) {
  std::vector<ResidentEntry> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    std::string_view line = text.substr(at, (nl == std::string_view::npos ? text.size() : nl) - at);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
    // "<option bytes in hex> <program>"
    std::size_t space = line.find(' ');
    // The blank's position is the number of hex digits: even, and at most 32 for 16 option bytes.
    // A blank at 0 is a driver without options. "0a1f /opt/drv" gives the options 10 and 31.
    if (space == std::string_view::npos || space % 2 != 0 || space > 32) continue;
    ResidentEntry e;
    bool ok = true;
    for (std::size_t i = 0; i < space; i += 2) {
      auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
      int hi = hex(line[i]), lo = hex(line[i + 1]);
      if (hi < 0 || lo < 0) ok = false;
      else e.options.push_back(uint8_t(hi * 16 + lo));
    }
    // Everything after the first blank is the path, so a path may itself hold blanks.
    e.program = std::string(line.substr(space + 1));
    if (ok && e.program.is_absolute()) out.push_back(std::move(e));
  }
  return out;
}

namespace {

// The chain file and its lock in the state folder.
struct ChainLock {
  int fd = -1;
  explicit ChainLock(const fs::path& dir) {
    fd = ::open((dir / "resident.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);
  }
  ~ChainLock() {
    // Closing the descriptor also gives up the flock, so the lock lasts as long as the object's
    // scope.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool install_resident(const ResidentEntry& entry, std::string* error) {
  auto dir = state_folder(error);
  if (!dir) return false;
  std::string program = entry.program.string();
  // A newline would split the entry into two lines, and parse_resident_chain drops a relative
  // path.
  if (program.find('\n') != std::string::npos || !entry.program.is_absolute()) {
    if (error) *error = "the driver's path cannot be kept";
    return false;
  }
  // Held from the read to the write, so that two installs at once do not lose an entry.
  ChainLock lock(*dir);
  std::string chain = suite::read_file(*dir / "resident.chain").value_or("");
  if (!chain.empty() && chain.back() != '\n') chain += '\n';
  static const char* digits = "0123456789abcdef";
  for (uint8_t b : entry.options) {
    chain += digits[b >> 4];
    chain += digits[b & 15];
  }
  chain += ' ' + program + '\n';
  return suite::write_file_atomic(*dir / "resident.chain", chain, error);
}

std::vector<ResidentEntry> resident_chain() {
  auto dir = state_folder();
  if (!dir) return {};
  ChainLock lock(*dir);
  auto text = suite::read_file(*dir / "resident.chain");
  return text ? parse_resident_chain(*text) : std::vector<ResidentEntry>{};
}

void hook_resident_drivers(Machine& m) {
  for (const ResidentEntry& e : resident_chain()) {
    // The entry is captured by value because the vector from resident_chain ends with the loop,
    // while the handler stays with the machine.
    m.hook_print_screen([e](Machine& mm, const std::function<void()>& previous) {
      // Only a print in progress keeps the request out (a failed one leaves FFh).
      if (mm.print_screen_status() == 1) return;
      mm.pokeb(0x50, 0, 1);
      std::vector<std::string> argv = {e.program.string(), "--serve"};
      for (uint8_t b : e.options) argv.push_back(std::to_string(b));
      auto r = suite::run_filter(argv, encode_snapshot(snapshot_of(mm)), std::chrono::seconds(20));
      if (!r || r->exit_code == kResidentPassOn) {
        mm.pokeb(0x50, 0, 0);
        previous();
        return;
      }
      // Output reaches the printer only on exit 0. Another code, or a page write_page refuses,
      // leaves FFh, and the earlier handler is not called.
      bool ok = r->exit_code == kResidentPrinted && mm.printer().write_page(r->output);
      mm.pokeb(0x50, 0, ok ? 0 : 0xFF);
    });
  }
}

}  // namespace pc
