// Debian's ngspice simulates the SPICE netlists written from drawings; the results are
// compared with the circuits' known transfer functions.
#include "schematic/netlists.h"
#include "schematic/node_numbering.h"

#include "netlist_drawings.h"
#include "platform/base/files.h"
#include "platform/testing/run_program.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <sstream>

namespace schematic {
namespace {

using namespace schematic::testing;

struct AcPoint {
  double f, mag, phase;
};

// Writes the netlist with the command file fixture (asking for the output marker's node)
// and reads ngspice's printed table.
std::vector<AcPoint> simulate(SchematicDocument& doc, const TempDir& dir) {
  number_nodes(doc, NodeVariant::simulation);
  int out = -1;
  for (const auto& e : doc.elements)
    if (e->kind == kOutputMarker) out = e->nodes[0];
  EXPECT_GT(out, 0);
  std::string commands = suite::read_file(source_file("fixtures/simcom_ac.txt")).value();
  for (std::size_t at; (at = commands.find("@OUT@")) != std::string::npos;) commands.replace(at, 5, std::to_string(out));
  doc.file_path = (dir / "circuit.sch").string();
  const NetlistText cir = cir_netlist(doc, commands);
  EXPECT_TRUE(cir.ok()) << cir.error;
  const std::string path = cir_netlist_path(doc);
  EXPECT_TRUE(suite::write_file_atomic(path, cir.text));
  const auto run = suite::testing::run({.argv = {"ngspice", "-b", path}, .merge_output = true});
  const std::string& output = run.out;
  EXPECT_EQ(run.status, 0) << output;
  std::vector<AcPoint> points;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    int index;
    AcPoint p;
    if (in >> index >> p.f >> p.mag >> p.phase) points.push_back(p);
  }
  EXPECT_EQ(points.size(), 21u) << output;
  return points;
}

void compare(const std::vector<AcPoint>& points, const std::function<std::complex<double>(double)>& h) {
  for (const AcPoint& p : points) {
    const std::complex<double> want = h(2 * M_PI * p.f);
    EXPECT_NEAR(p.mag, std::abs(want), 1e-4 * std::abs(want)) << "f = " << p.f;
    // Phases compare modulo a full turn (180 degrees may come out as either sign).
    const double d = std::remainder(p.phase - std::arg(want), 2 * M_PI);
    EXPECT_NEAR(d, 0.0, 1e-4) << "f = " << p.f;
  }
}

bool have_ngspice() { return suite::testing::find_program("ngspice").has_value(); }

TEST(Ngspice, RcDrawing) {
  if (!have_ngspice()) GTEST_SKIP() << "ngspice is not installed";
  TempDir dir;
  SchematicDocument doc;
  build_rc_drawing(doc);  // R = 1 / G1 = 1, C = 1
  compare(simulate(doc, dir), [](double w) { return 1.0 / std::complex<double>(1.0, w); });
}

TEST(Ngspice, InvertingOpAmp) {
  if (!have_ngspice()) GTEST_SKIP() << "ngspice is not installed";
  TempDir dir;
  SchematicDocument doc;
  EditorState ed;
  place(doc, ed, kVoltageSource, 0, 100, 110);         // + (110,110), - (110,170)
  place(doc, ed, kConductance, 0, 110, 100);           // R1 = 1: (110,110)-(170,110)
  place(doc, ed, kOpAmp, 0, 300, 100);                 // out (380,130), + (300,150), - (300,110)
  place(doc, ed, kConductance, 0, 300, 40).values[0] = 0.1;  // R2 = 10: (300,50)-(360,50)
  place(doc, ed, kGround, 0, 290, 150);
  place(doc, ed, kGround, 0, 100, 170);
  place(doc, ed, kOutputMarker, 0, 380, 120);          // on the output
  add_wire(doc, 170, 110, 300, 110);
  add_wire(doc, 300, 50, 300, 110);
  add_wire(doc, 360, 50, 380, 50);
  add_wire(doc, 380, 50, 380, 130);
  // With the open-loop gain A = 1e6: H = -(R2/R1) / (1 + (1 + R2/R1) / A).
  const double a = 1e6, k = 10;
  compare(simulate(doc, dir), [&](double) { return std::complex<double>(-k / (1 + (1 + k) / a), 0); });
}

}  // namespace
}  // namespace schematic
