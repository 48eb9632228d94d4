// Machine case files of any bytes: the reader, the writer (what was read writes a file
// that reads back to the same number of records), and every record through the machine
// equations (sequence network, induction machine at a few slips, synchronous point).
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "machines/case_file.h"
#include "machines/machine_equations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  machines::CaseRead r = machines::read_case_file(fuzz::text_of(data, size));
  machines::CaseRead again = machines::read_case_file(machines::case_file_text(r.records));
  if (again.records.size() != r.records.size()) std::abort();
  for (machines::frecord rec : r.records) {
    machines::Solution s;
    machines::calc_seqvals(s, rec);
    s.connection_type = 1;
    machines::calc_seqvals(s, rec);
    if (rec.machine_type == 'I')
      for (double slip : {-1.0, 0.0, 0.05, 1.0, 2.0}) machines::induction_at(s, rec, slip);
    if (rec.machine_type == 'S') machines::sync_operating_point(s, rec, rec.am, 0.5);
    machines::line_to_line(s, rec, rec.am, rec.bm, rec.cm);
  }
  return 0;
}
