// The report and transfer-function files of every mode, their wrapping, failures and reruns.
#include "symbolic/report_files.h"

#include <fstream>

#include "symbolic/analysis.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::analyse;

const std::string kSep = "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@\n";
const std::string kLimits = "0.628319\n62.8319\n0.1\n1\n";

// The report without its last line's measured time.
std::string without_time(const std::string& out) {
  // The measured time changes from run to run, so it is cut off before reports are compared.
  auto at = out.rfind("execution time: ");
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 4), " sec");
  return out.substr(0, at);
}

class Files : public symtest::TempDirTest {
 protected:
  // Analyses a netlist of `lines` and returns (report without the time, grf).
  std::pair<std::string, std::string> run(const std::vector<std::string>& lines, int mode = 0, double err = 0) {
    std::vector<std::string> all = lines;
    all.push_back(".END");
    fs::path p = netlist("t.crc", all);
    fs::path grf = analyse(p, mode, err);
    EXPECT_EQ(grf, dir / "t.grf");
    return {without_time(slurp(dir / "t.out")), slurp(grf)};
  }
};

TEST_F(Files, RcExampleOfTheNetlistFormat) {
  // The file is RC.CRC while the analysis is asked for RC, so the upper-case extension has to be
  // found too. The first line is a title, not an element. The unit source is numeric, which leaves
  // V(2) = G1 / (G1 + C1 s).
  std::ofstream(dir / "RC.CRC", std::ios::binary)
      << "File: C:\\CIRC\\RC.CRC\r\nV1 1 0 1 1\r\nG1 1 2 1 0\r\nC1 2 0 1 0\r\n.OUT 2\r\n.END\r\n";
  fs::path grf = analyse(dir / "RC", 0, 0);
  EXPECT_EQ(grf, dir / "RC.grf");
  EXPECT_EQ(without_time(slurp(dir / "RC.out")),
            "File delle funzioni di trasferimento\n"
            "del circuito RC\n"
            "\n"
            "DEN = ( + G1 ) S^0\n"
            "      ( + C1 ) S^1\n"
            "      \n"
            "----------------\n"
            "\n"
            "V(2) = ( + G1 ) S^0\n"
            "      \n"
            "V(2) = V(2)/DEN ;\n"
            "----------------\n"
            "\n"
            "\n");
  EXPECT_EQ(slurp(grf), "G1 C1 \n +1.0 G1\n +1.0 C1\n" + kSep + " +1.0 G1\n" + kSep + "1\n1\n" + kLimits);
}

TEST_F(Files, SymbolicAndNumericCoefficients) {
  auto [out, grf] = run({"I1 1 0 1 1", "G1 1 0 1 0", "C1 1 0 1 0", ".OUT 1"});
  EXPECT_EQ(grf, "G1 C1 \n +1.0 G1\n +1.0 C1\n" + kSep + " +1\n" + kSep + "1\n1\n" + kLimits);
  EXPECT_NE(out.find("V(1) = ( +  1 ) S^0\n"), std::string::npos);
  // The last field of an element decides: 0 keeps the name as a symbol, 1 puts the value in the
  // coefficient. Here 0.001 stands in the s^0 line, and G1 leaves both the list of names and that
  // of values.
  std::tie(out, grf) = run({"I1 1 0 1 1", "G1 1 0 0.001 1", "C1 1 0 1 0", ".OUT 1"});
  EXPECT_EQ(grf, "C1 \n +0.001\n +1.0 C1\n" + kSep + " +1\n" + kSep + "1\n" + kLimits);
  EXPECT_NE(out.find("DEN = ( +  0.001 ) S^0\n      ( + C1 ) S^1\n"), std::string::npos);
  // Numeric values on symbolic products.
  std::tie(out, grf) = run({"I1 1 0 1 1", "G1 1 0 2 1", "C1 1 0 1 0", "C2 1 0 1 1", ".OUT 1"});
  EXPECT_EQ(grf, "C1 \n +2\n +1.0 C1 +1\n" + kSep + " +1\n" + kSep + "1\n" + kLimits);
}

TEST_F(Files, GenuineSmallProductsAreKept) {
  // Eight 10 pF capacitors and four 10 uS conductances, all numeric: the denominator is
  // their product, about 1e-108 s^8, which is no cancellation and must not vanish.
  std::vector<std::string> lines = {"I1 1 0 1 1"};
  for (int k = 1; k <= 8; ++k) lines.push_back("C" + std::to_string(k) + " " + std::to_string(k) + " 0 1e-11 1");
  for (int k = 9; k <= 12; ++k) lines.push_back("G" + std::to_string(k) + " " + std::to_string(k) + " 0 1e-05 1");
  lines.push_back(".OUT 1");
  auto [out, grf] = run(lines);
  EXPECT_EQ(grf.substr(0, grf.find('@')), "\n0\n0\n0\n0\n0\n0\n0\n0\n +1e-108\n");
  // The numerator lacks C1, so it is 1e-77 x 1e-20 = 1e-97 at s^7, after seven zero lines where
  // the denominator has eight.
  std::size_t num = grf.find('@') + kSep.size();
  EXPECT_EQ(grf.substr(num, grf.find('@', num) - num), "0\n0\n0\n0\n0\n0\n0\n +1e-97\n");
}

TEST_F(Files, PowerWithoutProductsIsAZeroLine) {
  // C1 and L1 in parallel: DEN = -1 - L1 C1 s^2.
  auto [out, grf] = run({"I1 1 0 1 1", "C1 1 0 1 0", "L1 1 0 1 0", ".OUT 1"});
  // The position of a line is its power of s, so the absent s^1 needs a 0 line; the report names
  // its powers and leaves it out. Minus one before symbols is written with a comma, "-1,0", unlike
  // "+1.0".
  EXPECT_EQ(grf.substr(0, grf.find('@')), "C1 L1 \n -1\n0\n -1,0 L1 C1\n");
  EXPECT_NE(out.find("DEN = ( -1 ) S^0\n      ( - L1 C1 ) S^2\n"), std::string::npos);
}

TEST_F(Files, OutputDrivenByAVoltageSource) {
  auto [out, grf] = run({"V1 1 0 1 0", "G1 1 2 1 0", "C1 2 0 1 0", ".OUT 1 2"});
  // V1 fixes the voltage of node 1, so the report states it directly and the file gets no
  // numerator for it: with ".OUT 1 2" just V(2) has one, with ".OUT 1" there is none.
  EXPECT_NE(out.find("----------------\n\nV(1) = V1 + V(0);\n----------------\nV(2) = "), std::string::npos);
  EXPECT_EQ(grf, "V1 G1 C1 \n +1.0 G1\n +1.0 C1\n" + kSep + " +1.0 G1 V1\n" + kSep + "1\n1\n1\n" + kLimits);
  std::tie(out, grf) = run({"V1 1 0 1 0", "G1 1 2 1 0", "C1 2 0 1 0", ".OUT 1"});
  EXPECT_EQ(grf, "V1 G1 C1 \n +1.0 G1\n +1.0 C1\n" + kSep + "1\n1\n1\n" + kLimits);
}

TEST_F(Files, SharedNamesAndNoSymbolicElement) {
  auto [out, grf] = run({"I1 1 0 1 1", "G1 1 0 0.5 0", "G1 1 0 7 1", ".OUT 1"});
  // Both elements stamp the code of the first G1, so the first entry decides flag and value: the
  // name is listed once with 0.5, and the 7 is not used.
  EXPECT_EQ(grf.substr(0, grf.find('\n')), "G1 ");
  EXPECT_EQ(grf.substr(grf.rfind(kSep) + kSep.size()), "0.5\n" + kLimits);
  // A one-by-one matrix is its cell converted: the two folded values are not merged.
  std::tie(out, grf) = run({"I1 1 0 1 1", "G1 1 0 0.5 1", "G1 1 0 7 0", ".OUT 1"});
  EXPECT_EQ(grf, "\n +0.5 +0.5\n" + kSep + " +1\n" + kSep + kLimits);
}

TEST_F(Files, ApproximateModesListEverySymbolWritten) {
  // V1 is not flagged symbolic but stands in the numerator: it is listed after G1 and C1.
  auto [out, grf] = run({"V1 1 0 1 1", "G1 1 2 1 0", "C1 2 0 1 0", ".OUT 2"}, 1, 0);
  EXPECT_EQ(grf, "G1 C1 V1 \n +1.0 G1\n +1.0 C1\n" + kSep + " +1.0 G1 V1\n" + kSep + "1\n1\n1\n" + kLimits);
}

TEST_F(Files, ApproximateModesCarryTheMultiplicityOfAUnitCoefficient) {
  // Two conductances of 0.5 share the name G1: their merged coefficient is exactly 1,
  // yet the product stands for 2 G1, and the file lists G1 with 0.5.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    auto [out, grf] = run({"V1 1 0 1 1", "G1 1 2 0.5 0", "G1 1 2 0.5 0", "G2 2 0 1 0", ".OUT 2"}, mode, 0);
    // The two values add up to 0.5 + 0.5 = 1, and against the listed 0.5 that is a factor of 1 /
    // 0.5 = 2. Reading the 1 as "no factor" would lose half the conductance.
    EXPECT_EQ(grf, "G1 G2 V1 \n +2 G1 +1.0 G2\n" + kSep + " +2 G1 V1\n" + kSep + "0.5\n1\n1\n" + kLimits);
  }
}

TEST_F(Files, ModeOneKeepsGenuineRepeatedSymbols) {
  // The mutual inductance's -s^2 M^2, and a name shared by two conductances.
  auto [out, grf] = run({"I1 1 0 1 0", "K1 1 0 2 0 0.5 1 2 0", "G1 2 0 1 0", "G1 1 0 2 0", ".OUT 2"}, 1, 0);
  // One G1 stands at node 1 and the other at node 2, so G1^2 is genuine. The s^2 part of the
  // determinant is G1^2 (LpK1 LsK1 - K1^2), and dropping repeated symbols would remove real terms.
  EXPECT_NE(grf.find("\n -1,0 G1^2 K1^2 +1.0 G1^2 LsK1 LpK1\n"), std::string::npos) << grf;
}

TEST(Writers, RepeatedRankOneSymbolsGoInModeOne) {
  std::vector<symbolic::Crc_Tab> crt = {{"G1", 1, {1, 0}, 1, 0}, {"K1", 1, {1, 0}, 1, 1}};
  symbolic::Writing w{crt, "", "", 1, {0, 0, 0, 1}, std::vector<char>(4, 0)};
  symbolic::SOP p;
  // The first byte of a product is its power of s, the rest are symbol codes, here 2 for G1 and 3
  // for K1. The explicit length is needed because the zero power would end a C string. G1^2 is
  // dropped on writing, while K1^2 stays.
  p.prod = {{std::string("\0\2\2", 3), 1}, {std::string("\0\3\3", 3), -1}, {std::string("\0\2", 2), 1}};
  symbolic::stampa(p, w, false, 0, true);
  EXPECT_EQ(w.grf, " -1,0 K1^2 +1.0 G1\n");
  EXPECT_EQ(w.out, "( - K1^2 + G1 ) S^0\n      ");
}

TEST(Writers, ReportLinesWrapAfterFiftyCharacters) {
  std::vector<symbolic::Crc_Tab> crt;
  for (int i = 1; i <= 5; ++i) crt.push_back({"ABCDEFGH" + std::to_string(i), 1, {1, 0}, 1, 0});
  symbolic::Writing w{crt, "", "", 0, {}, std::vector<char>(7, 0)};
  symbolic::SOP p;
  for (int c = 2; c <= 6; ++c) p.prod.push_back({std::string(1, '\0') + static_cast<char>(c), 1});
  symbolic::stampa(p, w, false, 0, false);
  // Four terms fill 49 characters, so the fifth goes to a new line indented by eight. The
  // transfer-function file is not wrapped, since there a line stands for one power.
  EXPECT_EQ(w.out, "( + ABCDEFGH1 + ABCDEFGH2 + ABCDEFGH3 + ABCDEFGH4\n        + ABCDEFGH5 ) S^0\n      ");
  EXPECT_EQ(w.grf, " +1.0 ABCDEFGH1 +1.0 ABCDEFGH2 +1.0 ABCDEFGH3 +1.0 ABCDEFGH4 +1.0 ABCDEFGH5\n");
}

TEST(Writers, MixedModeRestsAndTheirSource) {
  std::vector<symbolic::Crc_Tab> crt = {{"Vin", 1, {1, 0}, 1, 0}, {"G1", 1, {1, 0}, 1, 0}, {"G2", 0, {1, 0}, 0.01, 0},
                                        {"Iout", 1, {1, 0}, 1, 0}};
  symbolic::Writing w{crt, "", "", 2, {}, std::vector<char>(6, 0)};
  symbolic::SOP p;
  // Codes 2 to 5 are Vin, G1, G2 and Iout. At s^0 the 0.01 is small beside 1 and becomes a number
  // times Vin. At s^1 the small product is G1 alone, yet the report writes it with Iout, the
  // source of the kept product. At s^2 G2 has the same 0.01 but no larger neighbour, so it stays
  // symbolic.
  p.prod = {{std::string("\0\3\2", 3), 1}, {std::string("\0\4\2", 3), 0.01}, {std::string("\1\5", 2), -1},
            {std::string("\1\3", 2), -0.001}, {std::string("\2\4", 2), 0.01}};
  symbolic::app_mist(p, w, 0.1);
  EXPECT_EQ(w.out, "( + G1 Vin + 0.01.Vin )  S^0\n      ( - Iout -0.001.Iout )  S^1\n      ( + G2 )  S^2\n      ");
  EXPECT_EQ(w.grf, " +1.0 G1 Vin + 0.01 \n -1,0 Iout -0.001 \n +1.0 G2\n");
}

TEST_F(Files, ReportThatCannotBeWritten) {
  fs::create_directory(dir / "t.out");
  fs::path p = netlist("t.crc", {"I1 1 0 1 1", "G1 1 0 1 0", ".OUT 1", ".END"});
  symbolic::FatalError e = symtest::fatal_of([&] { analyse(p, 0, 0); });
  EXPECT_EQ(e.message(), "ERRORE! Non posso aprire ");
  EXPECT_EQ(e.detail(), (dir / "t.out").string());
  EXPECT_FALSE(fs::exists(dir / "t.grf"));
}

TEST_F(Files, RerunReplacesTheOldFiles) {
  // The old file is far longer than the new one, so leftover bytes would show up in the
  // comparison.
  std::ofstream(dir / "t.grf") << std::string(10000, 'x');
  auto [out, grf] = run({"I1 1 0 1 1", "G1 1 0 1 0", ".OUT 1"});
  EXPECT_EQ(grf, "G1 \n +1.0 G1\n" + kSep + " +1\n" + kSep + "1\n" + kLimits);
}

}  // namespace
