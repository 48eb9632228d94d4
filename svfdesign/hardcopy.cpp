/*
 * Lays out the printed listing in a PrintLines buffer and returns it as one string. The
 * requirements come first, then two lines for each section, the block diagram, the build notes and
 * the gain figures. Slot 0 mostly decides whether a component is printed or dashed, while the slot
 * chosen by d.Slot() supplies the figure shown. Flags gathered while the table is built decide
 * which footnotes follow it, so the table has to come before the notes.
 */
#include "svfdesign/hardcopy.h"

#include <algorithm>
#include <cmath>

#include "platform/pc/basic_number.h"
#include "svfdesign/print_lines.h"
#include "svfdesign/requirement_lines.h"
#include "svfilter/eng_numbers.h"

namespace svfdesign {

namespace {

std::string Eng(float x, int digits) { return svf::EngText(x, digits, ""); }

// From column 5 the 72 underscores end at column 76 and the blank fills column 77, so the rule
// fits an 80-column line.
void Rule(PrintLines& p, int column) {
  p.tab(column);
  p.put(std::string(72, '_') + " ");
  p.end();
}

}  // namespace

std::string HardcopyText(const svf::DesignRecord& d) {
  PrintLines p;
  const int m = d.Slot();
  const int pairs = svf::Index(d.pairCount, 0, svf::kMaxSections);
  bool rfNote = false;

  p.end();
  p.tab(22);
  p.put("    VX318 Filter Component Values    ");
  p.end();
  p.end();
  RequirementLines(p, d, Eng(d.fc, 4) + "Hz");
  Rule(p, 5);
  p.put(" ");
  p.end();
  // Heads.
  for (auto [c, t] : {std::pair{9, "Subckt"}, {19, " fo"}, {27, " Q"}, {35, " fz"}, {44, " RF1,2"}, {54, " RQ"},
                      {63, " RG"}, {71, " R2A"}}) {
    p.tab(c);
    p.put(t);
  }
  p.end();
  for (auto [c, t] : {std::pair{8, " C ext"}, {19, " Rp"}, {27, " Cp"}, {35, " Rz1 "}, {44, " Rz2"}, {54, " Rz3"},
                      {60, " Ckt-gain"}}) {
    p.tab(c);
    p.put(t);
  }
  if (d.qCompUsed == 1) {
    p.tab(71);
    p.put(" Qcomp");
  }
  p.end();
  Rule(p, 5);
  p.end();
  // Presence is tested on the exact value and the printed figure is taken from the chosen slot; an
  // exact zero prints the dashes that tell the builder to omit the part.
  auto res = [&](float exact, float shown, const char* dash) { return exact == 0 ? std::string(dash) : Eng(shown, 4); };
  for (int k = 1; k <= pairs; ++k) {
    p.put("Sub");
    p.tab(9);
    p.put(d.subcktKind[std::size_t(k)]);
    p.tab(16);
    p.put(Eng(d.sectionF0[m][k], 4) + "Hz");
    p.tab(25);
    p.put(Eng(d.designQ[0][k], 4) + (d.sectionQ[2][k] == 1 ? "*" : ""));
    p.tab(34);
    p.put(d.sectionFz[0][k] == 0 ? "  ----" : Eng(d.sectionFz[m][k], 4) + "Hz");
    p.tab(43);
    if (d.rF12[0][k] == 0) {
      p.put("  ----");
    } else {
      // A value under 2000 gets the ** mark and also sets rfNote, which brings in the matching
      // footnote at the end of the listing.
      const bool low = d.rF12[0][k] < 2000;
      rfNote = rfNote || low;
      p.put(Eng(d.rF12[m][k], 4) + (low ? "**" : ""));
    }
    p.tab(53);
    p.put(res(d.rQ[0][k], d.rQ[m][k], " ----"));
    p.tab(62);
    // Outside the Inverting topology 50000 also means that no external part is fitted. The test
    // reads slot 0 because a value rounded to 1% need not equal 50000 any more.
    const bool noRG = d.topologyName == "Inverting" ? d.rG[0][k] == 0 : (d.rG[0][k] == 50000 || d.rG[0][k] == 0);
    p.put(noRG ? " ----" : Eng(d.rG[m][k], 4));
    p.tab(71);
    p.put(d.r2A[0][k] == 50000 || d.r2A[0][k] == 0 ? " ----" : Eng(d.r2A[m][k], 4));
    p.end();
    p.put("Ckt" + Num(float(k)));
    p.tab(7);
    p.put(d.cExt[k] == 0 ? " ----" : Eng(d.cExt[k], 3));
    p.tab(16);
    p.put(d.rP[m][k] == 0 ? "  ----" : Eng(d.rP[m][k], 4));
    p.tab(25);
    p.put(d.cP[k] == 0 ? "  ----" : Eng(d.cP[k], 4));
    p.tab(35);
    p.put(res(d.rZ1[0][k], d.rZ1[m][k], " ----"));
    p.tab(44);
    p.put(res(d.rZ2[0][k], d.rZ2[m][k], " ----"));
    p.tab(53);
    p.put(res(d.rZ3[0][k], d.rZ3[m][k], " ----"));
    p.tab(62);
    p.put(Eng(d.sectionGain[m][k], 4));
    if (d.qCompUsed == 1) {
      p.tab(71);
      p.put(d.sectionQ[2][k] == 1 ? Eng(d.sectionQ[m][k], 4) : " ----");
      p.end();
    }
    p.end();
    if (k < pairs) p.end();
  }
  Rule(p, 5);
  p.end();
  // The block diagram, each row over all sections.
  const std::string outLabel = (d.filterType == "InvChebyschev" || d.responseType == "Notch") ? "Aux"
                               : d.responseType == "Lowpass"                                ? "Lp"
                               : d.responseType == "Highpass"                               ? "Hp"
                                                                                            : "Bp";
  p.tab(30);
  p.put("Filter Block Diagram");
  p.end();
  p.put(" ");
  p.end();
  // Each piece has to tab further right than the one before it, because PrintLines.tab starts a
  // new line when the column is already passed.
  auto row = [&](auto piece) {
    for (int k = 1; k <= pairs; ++k) piece(k);
    p.put(" ");
    p.end();
  };
  row([&](int k) { p.tab(13 * k - 5); p.put(" Subckt" + Num(float(k))); });
  row([&](int k) { p.tab(13 * k - 2); p.put("___"); });
  row([&](int k) {
    p.tab(13 * k - 3);
    // The first section of an ODD design is the real pole, so blanks take the place of its output
    // label.
    p.put("|   |" + (k == 1 && d.parity == "ODD" ? std::string("   ") : outLabel));
  });
  row([&](int k) { p.tab(13 * k - 6); p.put("In |   |Out"); });
  p.put("VIN O");
  for (int k = 1; k <= pairs; ++k) {
    p.tab(13 * k - 7);
    // Sections are 13 columns apart: the first piece starts at column 6, straight after the five
    // characters of "VIN O", and the second at column 19.
    p.put("----|" + d.subcktKind[std::size_t(k)] + "|---");
  }
  p.put("-O VOUT ");
  p.end();
  row([&](int k) { p.tab(13 * k - 3); p.put("|   |"); });
  row([&](int k) { p.tab(13 * k - 3); p.put("|___|"); });
  for (int i = 0; i < 2; ++i) {
    p.put(" ");
    p.end();
  }
  for (const char* l : {" Build this filter by connecting filter subcircuits in order as shown",
                        " in the 'Filter Block Diagram' above. See Application Bulletin TN-612 for",
                        " detailed schematics of subcircuits. When no value is shown for a component",
                        " in the 'Filter Component Values' table, omit the component."}) {
    p.put(l);
    p.end();
  }
  p.put(" ");
  p.end();
  Rule(p, 4);
  p.put(" ");
  p.end();
  // A gain of 2 V/V prints as about 6.02 dB; zero or a negative gain prints 0 dB, which keeps
  // log10 within its domain.
  p.put("Passband gain :" + Eng(d.passGain, 3) + " V/V" + " (" +
        Eng(d.passGain > 0 ? 20 * std::log10(d.passGain) : 0, 3) + " dB)");
  p.end();
  // The input limit is 10 V divided by the peak gain, so a peak gain of 4 gives 2.5 V; without a
  // positive peak gain it prints 0.
  p.put("Max Input     :" + Eng(d.peakGain > 0 ? 10 / d.peakGain : 0, 4) + " V (Vs=+-15V)");
  p.end();
  if (d.parity == "ODD") {
    p.put("Real pole     :" + Eng(d.sectionF0[0][1], 4) + "Hz");
    p.end();
  }
  if (d.qCompUsed == 1) {
    p.end();
    p.put("* Q compensation used");
    p.end();
  }
  if (rfNote) {
    p.end();
    p.put("** RF1,2 load Highpass and Bandpass out nodes. Max load current (including");
    p.end();
    p.put("   C dv/dt current thru integrator amplifiers) should not exceed 10 ma.");
    p.end();
  }
  // text() returns finished lines, so the form feed needs this last end() to be part of the
  // result.
  p.put("\f");
  p.end();
  return p.text();
}

}  // namespace svfdesign
