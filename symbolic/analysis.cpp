/*
 * Runs one analysis from a netlist path to its two result files, and turns a line of text into the
 * arguments for such a run. The file names are all derived from the one path by changing its
 * extension, and the matrix has to be built from the netlist before the results can be written.
 */
#include "symbolic/analysis.h"

#include <charconv>
#include <new>

#include "platform/base/files.h"
#include "symbolic/fatal_error.h"
#include "symbolic/matrix.h"

namespace symbolic {

namespace fs = std::filesystem;

fs::path estens(const fs::path& path, std::string_view ext) { return suite::replace_extension(path, ext); }

fs::path analyse(const fs::path& path, int app_mode, double app_err, Progress::Hook hook) {
  if (path.empty()) FatalEr("No file open");
  fs::path filin = estens(path, ".crc");
  fs::path filgrf = estens(filin, ".grf");
  try {
    Matrix Mn(filin);
    // Set before Build so that the hook is in place for both the building and the writing.
    Mn.prog.hook = std::move(hook);
    Mn.Build(filin);
    filin = estens(filin, ".out");
    Mn.FDT(filin, filgrf, app_mode, app_err);
  } catch (const std::bad_alloc&) {
    new_error();
  }
  return filgrf;
}

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The leading number of `s` as atof reads it (0 when there is none).
double leading_double(std::string_view s) {
  s = trim(s);
  // from_chars rejects a leading plus sign, which atof accepts.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() ? v : 0.0;
}

}  // namespace

CommandLine parse_command_line(std::string_view text) {
  CommandLine cl;
  text = trim(text);
  if (text.empty()) return cl;
  std::string_view path = text, mode, error;
  bool has_mode = false, has_error = false;
  // Fields are split off from the right: "a,b.crc,1,5" gives path "a,b.crc", mode 1 and error
  // 0.05. With a single comma the second field is the mode.
  auto last = text.rfind(',');
  if (last != std::string_view::npos) {
    auto before = text.substr(0, last).rfind(',');
    if (before != std::string_view::npos) {
      path = text.substr(0, before);
      mode = text.substr(before + 1, last - before - 1);
      error = text.substr(last + 1);
      has_mode = has_error = true;
    } else {
      path = text.substr(0, last);
      mode = text.substr(last + 1);
      has_mode = true;
    }
  }
  if (has_mode) {
    mode = trim(mode);
    // A blank mode keeps the default 0, so "x.crc,,5" sets only the error.
    if (!mode.empty()) {
      if (mode != "0" && mode != "1" && mode != "2") FatalEr("Not valid analysis mode", std::string(mode));
      cl.app_mode = mode[0] - '0';
    }
  }
  if (has_error) cl.app_err = leading_double(error) / 100;
  path = trim(path);
  if (!path.empty()) cl.filin = estens(fs::path(std::string(path)), ".CRC");
  return cl;
}

}  // namespace symbolic
