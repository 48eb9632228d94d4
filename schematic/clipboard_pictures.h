// The whole drawing as a picture for the system clipboard: a one-bit bitmap, and a vector
// picture (SVG, `image/svg+xml`) in which one drawing unit is 0.3 mm.
#pragma once

#include "schematic/drawing.h"
#include "schematic/painters.h"

#include <QByteArray>
#include <QImage>

#include <optional>

class QClipboard;

namespace schematic {

// Elements, texts and wires painted over white into a monochrome image of the drawing's
// bounding box; nothing for an empty drawing.
std::optional<QImage> copy_all_bitmap(SchematicDocument& doc, bool show_labels);
// The same as an SVG document, sized (right - left) x 0.3 mm by (bottom - top) x 0.3 mm.
std::optional<QByteArray> copy_all_metafile(SchematicDocument& doc, bool show_labels);

// Put the pictures on the clipboard (emptied first); false for an empty drawing.
bool put_bitmap_on_clipboard(QClipboard& clipboard, SchematicDocument& doc, bool show_labels);
bool put_metafile_on_clipboard(QClipboard& clipboard, SchematicDocument& doc, bool show_labels);

}  // namespace schematic
