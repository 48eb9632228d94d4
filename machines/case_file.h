// The machine demonstrator's cases: one operating condition of a three-phase wye machine
// or load a record, kept in plain-text case files (.DAT).  The reader keeps the records
// before a faulty one and names the fault; the writer gives the text that reads back to
// the same values.  Plain C++: the program shows the messages and does the file work.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conlib/cmplx.h"

namespace machines {

using conlib::cmplx;

struct frecord {
  std::string description;  // at most 68 characters come from or go to a file
  char power_type = 'V';    // 'V' voltages given, 'I' line currents given
  char machine_type = ' ';  // 'S' synchronous, 'I' induction, ' ' no machine model
  double am = 0, aa = 0, bm = 0, ba = 0, cm = 0, ca = 0;  // RMS magnitude, degrees
  cmplx z0, z1, z2, zn;     // sequence impedances and neutral to ground, ohms
  cmplx zs, zc, zrpos, zrneg;  // induction machine: stator, shunt (Rc, Xc), rotor
  std::array<int16_t, 11> color{};
  int16_t perunit = 0;
  int16_t l2lmags = 0;      // never stored
  double ai = 0;            // animation step, degrees
  uint16_t delay = 0;       // 0 fastest .. 999 slowest
};

// The colours of a new record, in the order of `color`.
inline constexpr std::array<int16_t, 11> kDefaultColors = {2, 7, 14, 10, 7, 4, 9, 11, 14, 6, 5};
inline constexpr std::size_t kMaxDescription = 68;

struct CaseRead {
  std::vector<frecord> records;
  std::string message;  // the fault that ended the reading, or "" at the end of the file
  // The load succeeded: at least one record (a message may still name a later fault).
  bool ok() const { return !records.empty(); }
};
// The whole file.  An empty result carries "No valid data in file: Improper format or
// empty" when no other message applies.
CaseRead read_case_file(std::string_view text);

// The file's text for the records (CR LF line ends, as DOS wrote them).
std::string case_file_text(const std::vector<frecord>& records);

}  // namespace machines
