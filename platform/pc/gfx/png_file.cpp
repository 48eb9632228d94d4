/*
 * Converts between 32-bit pixel frames and PNG data through QImage, with the writer encoding
 * wholly in memory before it hands the bytes to the file layer.
 */
#include "platform/pc/gfx/png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/base/files.h"

namespace pc::gfx {

std::string encode_png(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  QImage picture(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    // Format_RGB32 holds one 32-bit word per pixel, so a 0xFFRRGGBB value is stored whole, without
    // splitting channels.
    auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
    for (int x = 0; x < image.width; ++x) line[x] = image.at(x, y);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool write_png(const RgbImage& image, const std::filesystem::path& path, std::string* error) {
  const std::string bytes = encode_png(image);
  // Both an empty image and a failed encoding arrive here as empty bytes, before the target path
  // is touched.
  if (bytes.empty()) {
    if (error) *error = "no picture to write";
    return false;
  }
  return suite::write_file_atomic(path, bytes, error);
}

std::optional<RgbImage> read_png(const std::filesystem::path& path) {
  QImage picture;
  if (!picture.load(QString::fromStdString(path.string()), "PNG")) return std::nullopt;
  // A PNG may load as palette, grey or alpha pixels; the 32-bit cast below needs this conversion.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  RgbImage image;
  image.width = picture.width();
  image.height = picture.height();
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    // Forces the top byte, so 0x00123456 would become 0xFF123456.
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(line[x] | 0xFF000000u);
  }
  return image;
}

}  // namespace pc::gfx
