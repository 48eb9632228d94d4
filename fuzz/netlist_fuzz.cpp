// Netlists of any bytes through the analyser, in the mode the title's first byte picks,
// and its transfer-function file through the plotter's reader.  An analysis that
// succeeds writes a file the plotter opens, unless every output is driven directly by
// a voltage source (a file without a numerator, by design).
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/base/files.h"
#include "symbolic/analysis.h"
#include "symbolic/fatal_error.h"
#include "symbolic/matrix.h"
#include "tfplot/coefficients.h"
#include "tfplot/grf_file.h"

namespace {

// Expansion steps one input may take: a dense circuit expands for as long as it likes,
// which tells nothing about the readers.
struct OutOfSteps {};
constexpr long kSteps = 200000;

bool outputs_all_driven(const std::filesystem::path& netlist) {
  symbolic::Matrix m(netlist);
  m.Build(netlist);
  return std::all_of(m.outnodi.begin(), m.outnodi.end(), [&](int i) { return m.driving_branch(i) != 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  namespace fs = std::filesystem;
  const fs::path netlist = fuzz::scratch() / "f.crc";
  const fs::path grf = fuzz::scratch() / "f.grf";
  std::error_code ec;
  fs::remove(grf, ec);
  fs::remove(fuzz::scratch() / "f.out", ec);
  fuzz::put(netlist, fuzz::text_of(data, size));
  int mode = data[0] % 3;
  long steps = 0;
  try {
    symbolic::analyse(netlist, mode, 0.05, [&](const symbolic::Progress&, bool) {
      if (++steps > kSteps) throw OutOfSteps{};
    });
  } catch (const symbolic::FatalError&) {
    // A refused netlist leaves no file behind.
    if (fs::exists(grf)) std::abort();
    return 0;
  } catch (const OutOfSteps&) {
    return 0;
  }
  tfplot::PlotContext pc;
  tfplot::Outcome r = tfplot::read_grf(pc, grf);
  if (r) {
    tfplot::evaluate_coefficients(pc);
  } else if (r.text == tfplot::messages::no_numerator && !outputs_all_driven(netlist)) {
    std::abort();
  }
  return 0;
}
