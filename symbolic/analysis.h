// One analysis from the netlist to the report and the transfer-function file, and the
// analyser's command line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "symbolic/progress.h"

namespace symbolic {

// The path with the extension of its last component replaced by `ext`.
std::filesystem::path estens(const std::filesystem::path& path, std::string_view ext);

// Analyses the netlist `filin` (its extension becomes ".crc"; an existing file is
// found whatever the letter case of its name) in mode `app_mode` with error `app_err`
// (a fraction), writes the report (".out") and the transfer-function file (".grf")
// beside it and returns the latter's path.  `hook` is the progress display.
// Raises FatalError; an empty `filin` is "No file open".
std::filesystem::path analyse(const std::filesystem::path& filin, int app_mode, double app_err,
                              Progress::Hook hook = {});

// The command line: the netlist path, the mode and the error in percent, separated by
// commas.  The mode and error fields hold no comma, so the path is everything before
// the last two (a path may contain commas).
struct CommandLine {
  std::filesystem::path filin;  // with its extension replaced by ".CRC"; empty when none
  int app_mode = 0;
  double app_err = 0;  // a fraction
};

// Parses the command line; a mode other than 0, 1 or 2 is a fatal error.
CommandLine parse_command_line(std::string_view text);

}  // namespace symbolic
