#pragma once
// PNG files of a rendered screen (the headless host's pictures and the tests').  Kept
// apart from the core library because it uses Qt's image writer.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/pc/gfx/render.h"

namespace pc::gfx {

// The PNG bytes of an image (empty for an empty image).
std::string encode_png(const RgbImage& image);
// Writes it through a temporary file and a rename; false with the reason in `error`.
bool write_png(const RgbImage& image, const std::filesystem::path& path,
               std::string* error = nullptr);
// Reads a PNG back (for checks); nothing when the file is not a readable picture.
std::optional<RgbImage> read_png(const std::filesystem::path& path);

}  // namespace pc::gfx
