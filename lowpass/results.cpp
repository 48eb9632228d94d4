// lowsyn2's results: the recalculation, the title banner and the three tables, the
// printout of all three, the sweep for the graph and the response data file.
#include <algorithm>
#include <cmath>

#include "lowpass/engineering_number.h"
#include "lowpass/program.h"
#include "lowpass/prototype_poles.h"
#include "lowpass/section_response.h"
#include "platform/pc/basic_number.h"

namespace lowpass {

namespace {

constexpr char kDegree = '\xF8';
// 190 steps of this ratio multiply the frequency by about 10, so the 570 points of a sweep span
// three decades.
constexpr float kSweepStep = 1.012193f;

// One line of a table as it goes to the screen and, in its paper form, to the printer:
// texts placed at columns from 1.
struct Line {
  std::string screen, paper;
  void put(int column, std::string_view s, std::string_view p) {
    place(screen, column, s);
    place(paper, column, p);
  }
  void put(int column, std::string_view s) { put(column, s, printerText(s)); }
  // Pads with blanks up to the column and overwrites what is already there, so texts may be placed
  // in any order. A column below 1 counts as 1.
  static void place(std::string& line, int column, std::string_view s) {
    const std::size_t at = std::size_t(std::max(column, 1) - 1);
    if (line.size() < at + s.size()) line.resize(at + s.size(), ' ');
    line.replace(at, s.size(), s);
  }
};

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// On row 25 the text stops at column 79: 15 characters at column 70 are cut to 10.
void Lowsyn2::at(int row, int column, std::string_view text) {
  auto& b = m_.basic();
  b.locate(row, column);
  // The last cell of the screen is left alone: writing it would scroll.
  if (row == 25 && column + int(text.size()) > 80) text = text.substr(0, std::size_t(std::max(0, 80 - column)));
  b.print(text, false);
}

bool Lowsyn2::printLine(const std::string& line) {
  // With printing off this succeeds without doing anything, so callers need not test for it. After
  // a failure each further line returns false and leaves the printer alone.
  if (!printing() || printFailed_) return !printFailed_;
  if (m_.printer().write(trimRight(line) + "\r\n")) return true;
  // Set before the error is reported, so the failure stays on record even when the handling
  // switches printing off; printResults reads it to stop its loop.
  printFailed_ = true;
  const uint8_t status = m_.printer().status();
  int code = pc::basic::device_fault;
  // Out of paper is tested first and wins when the time-out bit is set as well.
  if (status & pc::lpt::OutOfPaper) code = pc::basic::out_of_paper;
  else if (status & pc::lpt::TimeOut) code = pc::basic::device_timeout;
  reportError(code);
  return false;
}

void Lowsyn2::printerProblem() {
  // Stops further output to paper before the wait for a key. printFailed_ is left as it is, since
  // printResults still has to see it.
  d_.printMode = PrintMode::None;
  color(15);
  at(4, 1, kPrinterProblem);
  readKey();
  color(14);
}

std::string Lowsyn2::titleText() const {
  std::string t = d_.circuit == CircuitTopology::SallenKey ? " Sallen-Key," : " MFB,";
  t += pc::basic::str(float(d_.n)) + "-Pole Low-Pass ";
  switch (kindOf(d_.r)) {
    case FilterKind::Butterworth: t += "Butterworth, "; break;
    case FilterKind::Chebyshev: t += "Chebyshev:" + pc::basic::str(d_.r) + "dB Ripple, "; break;
    case FilterKind::Bessel: t += "Bessel, "; break;
    case FilterKind::FixedQ: break;
  }
  return t;
}

// Rebuilds everything from the design: coefficients, banner, table, and on request the paper copy
// and the sweep. The coefficients start from the prototype on each call, so the cutoff scaling
// cannot pile up over repeated redraws.
void Lowsyn2::recalculateAndShow() {
  auto& b = m_.basic();
  color(7);
  at(4, 7, "Calculating Results");
  computePrototypePoles(d_.n, d_.r, k_, *this);
  scaleToCutoff(d_.fc, k_, *this);

  const int digits = d_.significantDigits;
  // As the headings below show, 1 is the response table and 2 the sensitivities; 0 is left for the
  // component values.
  const int mode = int(d_.displayMode);
  const std::string title = titleText();
  const std::string cutoff = engineeringText(d_.fc, digits, "Hz Cutoff ");
  color(14);
  // The banner's bars are bounded, so a long title never asks for a negative count.
  const int pad = std::clamp(int(std::lround((60.0 - double(title.size())) / 2)), 0, 80);
  std::string banner = std::string(std::size_t(pad), '\xDB') + title + cutoff;
  if (banner.size() < 80) banner += std::string(80 - banner.size(), '\xDB');
  at(14, 1, std::string(80, '\xDC'));
  at(15, 1, banner.substr(0, 80));
  at(16, 1, std::string(80, '\xDF'));

  // Paper: the heading once, before the first table, then each table's head.
  if (printing() && d_.displayMode == DisplayMode::Components) {
    printLine("");
    printLine(std::string(13, ' ') + "Caldrin  lowsyn2 Low-Pass Filter Design Program");
    printLine("");
    printLine(printerText(title + engineeringText(d_.fc, digits, "Hz Cutoff")));
  }
  std::string head;
  if (mode == 1) {
    head = "Section     DC Gain         fn            Q                @ ";
    head += d_.fx == 0 ? " 0 Hz" : engineeringText(d_.fx, digits, "Hz");
  } else {
    head = "Section     R1          R2          R3          R4          C1          C2";
  }
  at(17, 1, head);
  at(18, 1, std::string(80, '\xC4'));
  if (printing()) {
    printLine("");
    printLine("");
    printLine("");
    if (mode == 2) printLine("             -------------- Sensitivities of fn; Q  [%/%] --------------");
    printLine(printerText(head));
    printLine(std::string(79, '-'));
  }

  totalGain_ = 0;
  totalPhase_ = 0;
  // The sweep adds each section to these arrays, so they have to start from zero.
  if (graphFlag_) current_ = ResponseCurves{};
  const int count = d_.sections();
  int row = 19;
  // Sections run from the last index down to 1. The real pole of an odd order therefore heads the
  // table, and section 1 comes last, which sweepStep relies on when it writes the data lines.
  for (int i = count; i >= 1; --i, ++row) {
    SectionComponents parts;
    SynthesisNotes notes = synthesizeAndAnalyzeSection(d_.circuit, i, d_.Rs, d_.G[std::size_t(i)],
                                                       d_.resistorMode, k_, d_.capacitors, parts, *this);
    for (int n = 0; n < notes.bells; ++n) bell();
    // The sweep draws its progress stars on the row this section will use, so it has to run before
    // showSectionRow blanks and fills that row.
    if (graphFlag_) {
      b.locate(std::min(row, 24), 1);
      sweepStep(i, std::min(row, 24));
    }
    showSectionRow(i, std::min(row, 24), parts);
  }

  if (printing()) {
    if (mode == 0) {
      printLine(d_.resistorMode == ResistorMode::Standard1Percent
                    ? "      Resistors are std. 1% values [ohms]"
                    : "      Resistors are exact values [ohms]");
    } else if (mode == 1) {
      Line rule, total;
      rule.put(55, "-----------------------");
      total.put(48, "Total:");
      total.put(55, usingFixed(totalGain_, 5, 2) + " dB     " + usingFixed(totalPhase_, 4, 1) + " deg");
      printLine(rule.paper);
      printLine(total.paper);
      printLine("");
      printLine("      See Caldrin Application Bulletin TN-611 for circuits.");
      if (d_.printMode == PrintMode::PrintAndEject) {
        // If the form feed fails, an ordinary line is tried, so that a printer still in trouble is
        // reported through printLine.
        if (!printFailed_ && !m_.printer().write("\f")) printLine("");
      } else {
        for (int n = 0; n < 4; ++n) printLine("");
      }
    }
  }

  if (graphFlag_) {
    if (dataFileOpen_) writeDataFile();
    showResponseGraph();
    // Cleared before the nested call below; otherwise that call would sweep and show the graph
    // again without end. The nested call redraws the tables and the menu, so this one returns at
    // once.
    graphFlag_ = false;
    current_ = ResponseCurves{};
    color(7);
    b.cls();
    recalculateAndShow();
    return;
  }
  drawMenu();
}

void Lowsyn2::showSectionRow(int i, int row, const SectionComponents& parts) {
  const auto si = std::size_t(i);
  const float bi = k_.b[si], ai = k_.a[si];
  const bool real = ai == 0;
  const int digits = d_.significantDigits;
  Line line;
  if (real) line.put(1, "Real");
  else line.put(2, std::string(1, char(65 + d_.n / 2 - i)));
  const float C1 = d_.capacitors.C1[si], C2 = d_.capacitors.C2[si];
  switch (d_.displayMode) {
    case DisplayMode::Components:
      line.put(9, engineeringText(parts.R1, digits, ""));
      line.put(21, engineeringText(parts.R2, digits, ""));
      line.put(33, engineeringText(parts.R3, digits, ""));
      line.put(45, engineeringText(parts.R4, digits, ""));
      line.put(57, engineeringText(C1, digits, "F"));
      line.put(69, engineeringText(C2, digits, "F"));
      break;
    case DisplayMode::Response: {
      line.put(13, engineeringText(parts.gain, digits, " V/V"));
      line.put(26, engineeringText(naturalFrequency(bi, ai), digits, "Hz"));
      if (!real) line.put(40, engineeringText(qualityFactor(bi, ai), digits, ""));
      SectionResponse r = sectionResponse(bi, ai, d_.fx, *this);
      // Sections are in cascade, so their decibels and degrees simply add. The totals are zeroed
      // in recalculateAndShow, and each section must pass here once per table.
      totalGain_ += r.gainDb;
      totalPhase_ += r.phaseDeg;
      const std::string dbText = " " + usingFixed(r.gainDb, 4, 2) + " dB     " + usingFixed(r.phaseDeg, 4, 1);
      // The degree sign goes to the screen only; the paper form spells it "deg".
      line.put(55, dbText + kDegree, dbText + " deg");
      break;
    }
    case DisplayMode::Sensitivities: {
      auto pairs = sectionSensitivities(d_.circuit, parts, C1, C2, bi, ai, *this);
      std::string s;
      for (const auto& p : pairs) {
        // A real pole has no Q, so its pair shows "--" in place of the second figure.
        if (p.hasQ) s += "  " + usingFixed(p.fn, 2, 1) + ";" + usingFixed(p.q, 3, 1);
        else s += "    " + usingFixed(p.fn, 2, 1) + "; --";
      }
      line.put(6, s);
      break;
    }
  }
  color(14);
  at(row, 1, std::string(80, ' ').substr(0, row == 25 ? 79 : 80));
  at(row, 1, line.screen);
  printLine(line.paper);
  // The total stands two rows below, so row 23 is the last that leaves room for it: the total then
  // lands on row 25.
  if (d_.displayMode == DisplayMode::Response && row < 24) {
    // The running totals follow the last row: the next row writes over them.
    at(row + 1, 1, std::string(80, ' '));
    at(row + 1, 56, std::string(22, '\xC4'));
    at(row + 2, 1, std::string(row + 2 == 25 ? 79 : 80, ' '));
    at(row + 2, 48, "Total:");
    at(row + 2, 55, usingFixed(totalGain_, 5, 2) + " dB    " + usingFixed(totalPhase_, 4, 1) + kDegree);
  }
}

// --- sweep and data file ----------------------------------------------------------------------------

void Lowsyn2::sweepStep(int i, int row) {
  // f0: the first power of ten from 1e-7 up with 100 f0 >= fc, so the three decades
  // run from about fc/100 to fc x 10.
  // Each power of ten is taken exact, so fc = 1000 starts at 10 Hz, not at a rounded
  // 9.999999 that would push the sweep a decade up.
  int decade = -7;
  while (decade < 38 && 100 * std::pow(10.0, decade) < d_.fc) ++decade;
  // For fc = 1500 the loop stops at decade 2, so f0 is 100 Hz and the sweep ends near 100 kHz.
  float f0 = pc::basic::to_single(std::pow(10.0, decade));
  float f = f0;
  const auto si = std::size_t(i);
  for (int k = 1; k <= kSweepPoints; ++k) {
    // Stepped before use, so point 1 lies just above f0. Every section repeats the same sequence
    // from f0, which is what lets index k mean the same frequency in all of them.
    f = f * kSweepStep;
    // Progress marks: a new column every 9 points, from column 1 to 64.
    at(row, k / 9 + 1, "*");
    SectionResponse r = sectionResponse(k_.b[si], k_.a[si], f, *this);
    current_.gain[std::size_t(k)] += r.gainDb;
    current_.phase[std::size_t(k)] += r.phaseDeg;
    // Only with section 1, the last one swept, do the sums hold the whole filter, so the lines for
    // the file are made then.
    if (i == 1 && dataFileOpen_) {
      dataText_ += pc::basic::str(f) + " " + pc::basic::str(current_.gain[std::size_t(k)]) + " " +
                   pc::basic::str(current_.phase[std::size_t(k)]) + " \n";
    }
  }
  // A nonzero end frequency is also what marks the curves as present.
  current_.fEnd = f;
}

void Lowsyn2::toggleDataFile() {
  auto& dos = m_.dos();
  if (dataFileOpen_) {
    // An empty line closes this session's data. The file counts as closed and the text is dropped
    // even if the write reports a problem.
    dataText_ += "\n";
    writeDataFile();
    dataFileOpen_ = false;
    dataText_.clear();
    return;
  }
  // Opened for appending: what is there stays, and a file that cannot be written is
  // reported now rather than after a sweep.
  pc::DosError err = pc::DosError::None;
  auto old = dos.read_file(kDataFileName, &err);
  // A missing file is no error here: it starts as empty text. Any other read failure refuses to
  // open, because writing then would replace contents that were never read.
  if (!old && err != pc::DosError::FileNotFound) {
    dataFileProblem();
    return;
  }
  dataText_ = old ? *old : std::string();
  // Writing the old text straight back proves the file can be written, and creates it if it was
  // missing. The open flag is set only after this succeeds.
  if (dos.write_file(kDataFileName, dataText_) != pc::DosError::None) {
    dataText_.clear();
    dataFileProblem();
    return;
  }
  dataFileOpen_ = true;
}

// A failure does not close the file: the text stays in memory, and the next sweep or the closing
// tries to write all of it again.
void Lowsyn2::writeDataFile() {
  // Written whole through a temporary file, so a failed write leaves the old file.
  if (m_.dos().write_file(kDataFileName, dataText_) != pc::DosError::None) dataFileProblem();
}

void Lowsyn2::dataFileProblem() {
  bell();
  color(15);
  at(4, 1, "Cannot write lowsyn2.dat.    Press <enter> to continue...");
  readKey();
  color(7);
}

// --- printout ---------------------------------------------------------------------------------------

void Lowsyn2::printResults() {
  auto& b = m_.basic();
  color(7);
  b.cls();
  b.locate(10, 1);
  b.print("Press 'p' to print");
  b.print("      'P' to print and eject page");
  b.print("");
  b.print("   Press <enter> for NO print.", false);
  const int k = readKey();
  // Any other key means no paper, yet the three tables are still run through on the screen.
  d_.printMode = k == 'p' ? PrintMode::Print : k == 'P' ? PrintMode::PrintAndEject : PrintMode::None;
  const DisplayMode shown = d_.displayMode;
  printFailed_ = false;
  // The order matters: the components pass prints the heading, and the response pass ends the
  // printout with the form feed or the blank lines.
  for (DisplayMode mode : {DisplayMode::Components, DisplayMode::Sensitivities, DisplayMode::Response}) {
    d_.displayMode = mode;
    color(7);
    b.cls();
    recalculateAndShow();
    if (printFailed_) break;
  }
  // Printing goes off before the final redraw, which would otherwise put the restored table on
  // paper too.
  d_.printMode = PrintMode::None;
  printFailed_ = false;
  m_.printer().close();
  d_.displayMode = shown;
  color(7);
  b.cls();
  recalculateAndShow();
}

}  // namespace lowpass
