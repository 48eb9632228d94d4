// The analyser's results judged by sympy: tests/crosscheck.py builds the same
// equations on its own, expands them and compares with the transfer-function file.
#include "platform/testing/python.h"
#include "symbolic/analysis.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// `err` is the fraction that `analyse` takes, 0.05 for 5 percent, not the percentage of the
// command line.
struct Case {
  const char* netlist;
  int mode;
  double err;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.netlist << " mode " << c.mode << " error " << c.err; }

// Googletest needs unique names of letters, digits and underscores, so the error appears as a
// whole percentage: `rc_mode1_err5` for 0.05. Two errors of one netlist and mode that truncate to
// the same percentage would collide.
std::string name_of(const ::testing::TestParamInfo<Case>& info) {
  std::string n = info.param.netlist;
  n += "_mode" + std::to_string(info.param.mode) + "_err" + std::to_string(static_cast<int>(info.param.err * 100));
  return n;
}

class SympyCrossCheck : public symtest::TempDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SympyCrossCheck, TransferFunctionFileEqualsSympy) {
  const Case& r = GetParam();
  fs::path src = fs::path(SUITE_SOURCE) / "symbolic/tests";
  fs::path crc = dir / (std::string(r.netlist) + ".crc");
  // The analysis writes its results beside the netlist, so it works on a copy and leaves the
  // source tree alone.
  fs::copy_file(src / "netlists" / crc.filename(), crc);
  fs::path grf = symbolic::analyse(crc, r.mode, r.err);
  // The script is told the mode but not the error threshold.
  auto sympy = suite::testing::python_command(
      {(src / "crosscheck.py").string(), crc.string(), grf.string(), std::to_string(r.mode)});
  sympy.merge_output = true;
  auto said = suite::testing::run(sympy);
  EXPECT_EQ(said.status, 0) << said.out << "\n" << slurp(grf);
  EXPECT_EQ(said.out, "OK\n");
}

// Five settings for each of the 14 netlists make 70 runs. A name added here needs its `.crc` file
// in `netlists`.
std::vector<Case> runs() {
  std::vector<Case> all;
  for (const char* n : {"rc", "rlc_current", "vcvs_amp", "cccs", "ccvs", "vccs", "transformer", "mutual",
                        "sallen_key", "transistor", "inverting", "shared_name", "ladder5", "mfb_lowpass"})
    for (Case r : {Case{n, 0, 0}, Case{n, 1, 0}, Case{n, 1, 0.05}, Case{n, 2, 0}, Case{n, 2, 0.3}}) all.push_back(r);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Netlists, SympyCrossCheck, ::testing::ValuesIn(runs()), name_of);

}  // namespace
