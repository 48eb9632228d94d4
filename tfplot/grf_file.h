// Reading the transfer-function file (.GRF) into the plot context, and writing the
// edited values and limits back.
//
// The file: a line of symbol names; the denominator's coefficient lines (power 0 first)
// and a separator line of at signs; one or more numerators, each followed by a
// separator; then one value per name and the lower and upper angular frequency, the end
// time and the hertz flag, one per line.  The plotter shows the first numerator.
#pragma once

#include <filesystem>
#include <string_view>

#include "tfplot/outcome.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// Most products one coefficient line may hold: as many as the analyser's product block
// holds.  Lines may be of any length; this bounds the work and memory of a line.
inline constexpr size_t max_coefficient_terms = 5461;

// Reads `path` (found without regard to letter case) into `pc`.  The window has already
// asked about unsaved changes.  On failure `pc` is left as it was and the outcome holds
// the message; the file becomes current only when it was read whole.
Outcome read_grf(PlotContext& pc, const std::filesystem::path& path);

// The same from a file's text, with `path` as the file's name.
Outcome parse_grf(PlotContext& pc, std::string_view text, const std::filesystem::path& path);

// Rewrites the current file: its lines up to the last separator, then the values and
// limits.  The whole file is replaced through a temporary file, so nothing of the old
// values section remains and a failed write leaves the old file and the modified flag.
Outcome save_grf(PlotContext& pc);

// Writes the current file's lines up to the last separator and the values and limits to
// `chosen`, which then becomes current.  `chosen` may be the current file itself.
Outcome save_grf_as(PlotContext& pc, const std::filesystem::path& chosen);

// The values section as save_grf writes it.
std::string values_section(const PlotContext& pc);

}  // namespace tfplot
