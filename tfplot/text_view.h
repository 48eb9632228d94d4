// The plot window's text view: the transfer function itself, the numerator's
// coefficients one power of s after another, a rule, then the denominator's; and its
// scrolling by whole text lines.
#pragma once

#include <functional>
#include <string>

#include "tfplot/picture.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// Width in pixels of a text in the view's font (Arial 12).
using TextWidth = std::function<int(const std::string&)>;

inline constexpr int text_view_font_height = 12;
inline constexpr int text_view_wrap_width = 540;

// Composes the view (plot type 7) onto a cleared bitmap, starting at the scroll
// offset, and sets the scroll maximum (lines - 30).  Returns the number of lines.
// The lines are laid out once and kept in `pc` (`text_layout`) until the coefficient
// texts or the font (`width` of a fixed probe text) change; scrolling and repainting
// only place them.
int transfer_function_view(PlotContext& pc, Picture& picture, const TextWidth& width);

// The scroll bar's actions.
enum class ScrollAction { line_up, line_down, page_up, page_down, thumb };

// Moves the scroll offset (thumb: to `thumb_position` of the bar's 0 to 100), held to 0
// to the maximum.  Returns the bar's new position.
int scroll_text_view(PlotContext& pc, ScrollAction action, int thumb_position = 0);

}  // namespace tfplot
