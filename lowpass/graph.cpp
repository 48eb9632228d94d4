// lowsyn2's response graph: gain and phase of the sweep over three decades on the
// BASIC-style graphics screen (EGA screen 9 or Hercules screen 3), with the cursor
// read-out and the Previous and Save/Recall comparison curves.
#include <algorithm>
#include <cmath>

#include "lowpass/engineering_number.h"
#include "lowpass/program.h"

namespace lowpass {

namespace {

constexpr int kGrid = 7, kText = 15, kGain = 10, kPhase = 12, kMinorGrid = 1, kCompareGain = 2,
              kComparePhase = 4, kCursor = 14;
// Window units are decades across and dB upward: the sweep fills x 0 to 3 and the grid y -70 to
// 10, with margins left over for the labels.
constexpr double kLeft = -0.14, kRight = 3.22, kTop = 11, kBottom = -72;
constexpr char kDegree = '\xF8';

// Point kSweepPoints falls on x = 3, the sweep's end frequency; point 0 would lie three decades
// below it.
double xOf(int k) { return 3.0 * k / kSweepPoints; }

}  // namespace

void Lowsyn2::graphText(int row, int column, std::string_view text, int colour) {
  auto& b = m_.basic();
  b.color(hercColour(colour));
  b.locate(row, column);
  b.print(text, false);
}

void Lowsyn2::plotCurves(const ResponseCurves& c, int gainColour, int phaseColour) {
  auto& b = m_.basic();
  // A comparison curve is placed by its own frequencies: shifted by the decades
  // between its sweep's end and the current one's.
  const double shift = c.fEnd > 0 && current_.fEnd > 0 ? std::log10(double(c.fEnd) / current_.fEnd) : 0;
  for (int k = 1; k <= kSweepPoints; ++k) {
    // With an end of 1000 Hz against a current 10000 Hz the shift is log10(0.1) = -1, one decade
    // left; points that leave the window are skipped.
    const double x = xOf(k) + shift;
    if (x < kLeft || x > kRight) continue;
    b.pset(x, c.gain[std::size_t(k)], hercColour(gainColour));
    // One dB of height stands for 9 degrees, so -180 degrees plots at -20, matching the right-hand
    // labels of 9 * db.
    b.pset(x, c.phase[std::size_t(k)] / 9.0, hercColour(phaseColour));
  }
}

void Lowsyn2::drawGraph() {
  auto& b = m_.basic();
  b.screen(graphMode_);
  b.cls();
  b.window(kLeft, kBottom, kRight, kTop);
  for (int db = -70; db <= 10; db += 10) {
    b.line(0, db, 3, db, hercColour(kGrid));
    int sx = 0, sy = 0;
    // Asks for the pixel row of this dB line, then turns it into a text row, so the labels sit
    // beside their lines in either graphics mode.
    b.physical(0, db, sx, sy);
    const int row = std::clamp(sy / b.cell_height() + 1, 1, 25);
    graphText(row, 1, usingFixed(db, 3, 0), kText);
    graphText(row, 76, usingFixed(9 * db, 4, 0), kText);
  }
  for (int d = 0; d <= 3; ++d) {
    b.line(d, -70, d, 10, hercColour(kGrid));
    if (d == 3) break;
    // Logarithms of 2, 4, 6 and 8: the minor lines inside each decade.
    for (double minor : {0.30103, 0.60206, 0.77815, 0.90309})
      b.line(d + minor, -70, d + minor, 10, hercColour(kMinorGrid));
  }
  const float fEnd = current_.fEnd;
  graphText(24, 3, usingExponent(fEnd / 1000.0), kText);
  graphText(24, 26, usingExponent(fEnd / 100.0), kText);
  graphText(24, 50, usingExponent(fEnd / 10.0), kText);
  graphText(24, 73, usingExponent(fEnd), kText);

  const ResponseCurves* other = compare_ == Compare::Previous ? &previous_
                                : compare_ == Compare::Recalled ? &saved_
                                                                : nullptr;
  if (other) plotCurves(*other, kCompareGain, kComparePhase);
  // Drawn after the comparison curve, so the current one stays on top where they cross.
  plotCurves(current_, kGain, kPhase);

  // The key legend, framed.
  graphText(2, 58, noteRow2_.empty() ? "<P>revious" : noteRow2_, kText);
  graphText(3, 58, "<S>ave   <R>ecall", kText);
  // "No data." covers the recall half of the row from column 66, "Saved." the save half from
  // column 58.
  if (!noteRow3_.empty()) graphText(3, noteRow3_ == "No data.  " ? 66 : 58, noteRow3_, kText);
  graphText(4, 57, " <C>lear  <E>xit ", kText);
  {
    // The frame is measured in character cells, so it needs raw pixels; the window must be
    // restored before the cursor is drawn in decades and dB.
    b.window_off();
    const int cw = b.cell_width(), ch = b.cell_height();
    const int x1 = 56 * cw - 3, y1 = ch - 3, x2 = 75 * cw + 2, y2 = 4 * ch + 2;
    b.line(x1, y1, x2, y2, hercColour(kText), pc::gfx::BasicScreen::Box::outline);
    b.window(kLeft, kBottom, kRight, kTop);
  }

  // The cursor: a vertical marker and a small cross on the gain curve.
  const double x = xOf(cursor_);
  const float g = current_.gain[std::size_t(cursor_)];
  b.line(x, -70, x, 10, hercColour(kCursor));
  b.line(x - 0.03, g, x + 0.03, g, hercColour(kCursor));
  b.line(x, g - 1.5, x, g + 1.5, hercColour(kCursor));

  const double f = double(fEnd) * std::pow(10.0, 3.0 * cursor_ / kSweepPoints - 3);
  graphText(19, 10, "@" + engineeringText(float(f), 4, "Hz  "), kText);
  graphText(20, 6, "Current", kText);
  graphText(21, 4, usingFixed(g, 3, 2, true) + " dB ", kText);
  graphText(22, 4, usingFixed(current_.phase[std::size_t(cursor_)], 4, 1, true) + kDegree, kText);
  if (other) {
    graphText(20, 17, compare_ == Compare::Previous ? "Previous" : "Recalled", kText);
    // Finds the other sweep's point at the same frequency, 190 points to the decade: if the
    // current sweep ends at 10000 Hz and the other at 1000 Hz, the index moves up by 190 and may
    // leave the table.
    const long j = cursor_ + std::lround(190.0 * std::log10(double(fEnd) / other->fEnd));
    if (j < 1 || j > kSweepPoints) {
      graphText(21, 15, "  No Data ", kText);
    } else {
      graphText(21, 15, usingFixed(other->gain[std::size_t(j)], 3, 2, true) + " dB ", kText);
      graphText(22, 15, usingFixed(other->phase[std::size_t(j)], 4, 1, true) + kDegree, kText);
    }
  }
}

void Lowsyn2::showResponseGraph() {
  compare_ = Compare::None;
  noteRow2_.clear();
  noteRow3_.clear();
  drawGraph();
  for (;;) {
    int k = readKey();
    // Extended keys arrive as 256 plus the scan code and must not go through toupper.
    if (k < 256) k = std::toupper(k);
    switch (k) {
      case 256 + pc::scan::Left:
      case 256 + pc::scan::Right: {
        // The same arrow again within 0.13 s is a held key: 11 points a step.
        const uint64_t now = m_.clock().now_centiseconds();
        const int step = (k == lastArrow_ && now - lastArrowTime_ < 13) ? 11 : 1;
        lastArrow_ = k;
        lastArrowTime_ = now;
        cursor_ = std::clamp(cursor_ + (k == 256 + pc::scan::Left ? -step : step), 1, kSweepPoints);
        break;
      }
      case 'P':
        noteRow2_.clear();
        // compare_ stays as it was here, so a recalled curve remains on screen beside the note.
        if (previous_.empty()) noteRow2_ = "No data.  ";
        else compare_ = Compare::Previous;
        break;
      case 'R':
        noteRow3_.clear();
        if (saved_.empty()) noteRow3_ = "No data.  ";
        else compare_ = Compare::Recalled;
        break;
      case 'S':
        graphText(3, 58, "Saving... ", kText);
        saved_ = current_;
        noteRow3_ = "Saved.   ";
        break;
      case 'C':
        compare_ = Compare::None;
        noteRow2_.clear();
        noteRow3_.clear();
        break;
      case 'E': {
        auto& b = m_.basic();
        b.screen(0);
        color(7);
        b.cls();
        b.locate(4, 7);
        b.print("Wait...", false);
        // The curve left behind becomes the one that 'P' shows on the next visit.
        previous_ = current_;
        return;
      }
      default: continue;
    }
    drawGraph();
  }
}

}  // namespace lowpass
