// The first parallel port (LPT1, the DOS standard printer device) as a byte stream
// with the BIOS printer status.  Where the bytes go is a setting (SUITE_LPT1, see
// config.h): a file, appended to; or "|program args", a program started without a shell
// (looked for beside the running executable, then on PATH) that reads them on its
// standard input; by default the file LPT1.PRN in the DOS current directory.
//
// A printer that cannot take the bytes (the setting says it fails, the file cannot be
// opened or written, the program cannot be started or has gone) reports the BIOS status
// of a printer off line, and every write returns false: that is the error the programs
// trap ("Printer error", error 25).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pc {

// Bits of the BIOS printer status (INT 17h, AH on return).
namespace lpt {
inline constexpr uint8_t TimeOut = 0x01, IoError = 0x08, Selected = 0x10, OutOfPaper = 0x20,
    Acknowledge = 0x40, NotBusy = 0x80;
// A printer ready for data, and one that is off line.
inline constexpr uint8_t Ready = NotBusy | Selected;
inline constexpr uint8_t Offline = TimeOut | IoError;
}  // namespace lpt

class Printer {
 public:
  // `setting` as SUITE_LPT1 spells it (empty: `default_file`); `fails` as SUITE_LPT1_FAIL.
  Printer(std::string setting = {}, bool fails = false);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // How long a write may wait for a printer program that takes no bytes before the
  // printer counts as off line (default 10 s).
  void set_time_bound(int ms) { time_bound_ms_ = ms; }

  // Where the default file goes (the machine keeps it in the DOS current directory).
  void set_default_file(std::filesystem::path p) { default_file_ = std::move(p); }

  // Function 02h: the status.  The port opens on the first use.
  uint8_t status();
  // Function 00h (one byte) and the device writes (a block); false when the bytes did
  // not reach the printer.
  bool write(uint8_t byte);
  bool write(std::string_view bytes);
  // A whole page at once: on a printer file no other program's bytes can come between
  // (an exclusive lock on the file while it is written).
  bool write_page(std::string_view bytes);
  // Function 01h: initialise; nothing to do for a stream.
  uint8_t initialise() { return status(); }
  // Closes the file or the program's input (the program is waited for); the next write
  // opens it again.
  void close();
  // The setting's description for messages ("file LPT1.PRN", "program lpr").
  std::string destination() const;

 private:
  bool open();

  std::string setting_;
  bool fails_;
  std::filesystem::path default_file_ = "LPT1.PRN";
  int fd_ = -1;
  pid_t child_ = -1;
  bool broken_ = false;
  int time_bound_ms_ = 10000;
};

}  // namespace pc
