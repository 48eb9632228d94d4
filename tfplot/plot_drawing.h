// Painting the plotter's pictures through the shared device-context wrapper: the plot
// window's off-screen bitmap gets the current plot, or the next overlaid curve.
#pragma once

#include <QImage>
#include <QSize>

#include "platform/win/paint_context.h"
#include "tfplot/outcome.h"
#include "tfplot/picture.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// Paints `picture` through an open context onto a bitmap of `size` (a clear fills it);
// `smooth_text` draws its texts smoothed.
void paint_picture(paint::PaintContext& dc, const Picture& picture, QSize size, bool smooth_text = false);

// Draws the current plot type into the plot window's bitmap, as its repaint does (the
// window then copies the bitmap to the screen): the curves, the pole/zero map and the
// text view (type 7); type 0 draws nothing.  On a refusal (limits at which no axis can
// be drawn) the bitmap is left as it was and the outcome holds the message.
Outcome draw_plot(PlotContext& pc, QImage& bitmap);

// The text view alone, in Arial 12 from the scroll offset; returns its number of lines
// and sets the scroll maximum.
int draw_text_view(PlotContext& pc, QImage& bitmap);

// The plot reduced for the clipboard: white stays white, every other colour is black.
QImage monochrome_plot(const QImage& bitmap);

}  // namespace tfplot
