// The drawing as a bitmap and as SVG for the system clipboard.
#include "schematic/clipboard_pictures.h"

#include "rc_drawing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace schematic {
namespace {

TEST(ClipboardPictures, BitmapOfTheRcDrawing) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  const auto img = copy_all_bitmap(doc, true);
  ASSERT_TRUE(img);
  // The bitmap covers the drawing's bounds, so 210 - 80 and 200 - 70 give 130 each way, and a
  // drawing point loses (80, 70) to become a pixel: (110, 100) is read at (30, 30).
  EXPECT_EQ(img->size(), QSize(130, 130));  // (80, 70) to (210, 200)
  EXPECT_EQ(img->format(), QImage::Format_Mono);
  // QImage::pixel returns the colour table's ARGB value even for a one-bit image, hence full
  // colours instead of 0 and 1.
  EXPECT_EQ(img->pixel(30, 30), 0xFF000000);  // V1's upper terminal at (110, 100)
  EXPECT_EQ(img->pixel(1, 1), 0xFFFFFFFF);
  SchematicDocument empty;
  EXPECT_FALSE(copy_all_bitmap(empty, true));
}

TEST(ClipboardPictures, SvgOfTheRcDrawing) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  const auto svg = copy_all_metafile(doc, true);
  ASSERT_TRUE(svg);
  const std::string text = svg->toStdString();
  // 130 drawing units over 39 mm make 0.3 mm per unit, while the viewBox stays in drawing units.
  EXPECT_NE(text.find("width=\"39mm\" height=\"39mm\""), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("viewBox=\"0 0 130 130\""), std::string::npos);
  QSvgRenderer renderer(*svg);
  ASSERT_TRUE(renderer.isValid());
  QImage img(130, 130, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the white has to be laid down before rendering.
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&img);
    renderer.render(&p);
  }
  EXPECT_EQ(img.pixel(30, 30) & 0xFFFFFF, 0u);  // the terminal square
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ClipboardPictures, OnTheSystemClipboard) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  QClipboard* cb = QGuiApplication::clipboard();
  ASSERT_NE(cb, nullptr);
  ASSERT_TRUE(put_metafile_on_clipboard(*cb, doc, true));
  ASSERT_NE(cb->mimeData(), nullptr);
  EXPECT_TRUE(cb->mimeData()->hasFormat("image/svg+xml"));
  ASSERT_TRUE(put_bitmap_on_clipboard(*cb, doc, true));
  EXPECT_EQ(cb->image().size(), QSize(130, 130));
  SchematicDocument empty;
  EXPECT_FALSE(put_bitmap_on_clipboard(*cb, empty, true));
}

}  // namespace
}  // namespace schematic
