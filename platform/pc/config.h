// How the emulated PC is equipped: display adapter, free memory, mouse, the drives and
// where the printer port goes.  Read from the environment in one place
// (Config::from_environment) so every DOS program of the suite is set up alike:
//
//   SUITE_PC_ADAPTER   vga (default), ega, cga, att (AT&T 6300), hercules,
//                      mda (monochrome text only), none
//   SUITE_PC_MEMORY    free memory in bytes that the PC reports (default 573440)
//   SUITE_PC_MOUSE     0 for a PC without a mouse driver (default 1)
//   SUITE_PC_DRIVES    drive letters and folders, "C=/home/me/work;D=/mnt/data";
//                      default: drive C is the root folder "/" and the current
//                      directory is the folder the program was started in
//   SUITE_LPT1         the printer port: a file (appended), or "|program args" started
//                      without a shell and fed on its standard input; default: the
//                      file LPT1.PRN in the current directory
//   SUITE_LPT1_FAIL    1: the printer reports itself off line (every write fails)
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/adapter.h"

namespace pc {

struct Drive {
  char letter;                  // 'A'..'Z'
  std::filesystem::path root;   // the host folder the drive's root stands for
};

struct Config {
  Adapter adapter = Adapter::Vga;
  uint32_t free_memory = 573440;
  bool mouse = true;
  // Empty: drive C at "/", current directory the host's current folder.
  std::vector<Drive> drives;
  std::string lpt1;          // empty: LPT1.PRN in the current directory
  bool lpt1_fails = false;

  static Config from_environment();
};

}  // namespace pc
