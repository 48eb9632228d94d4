// A PNG of a frame of the PC's display (8-bit RGB, uncompressed deflate blocks: plain
// C++, no image library), for the headless host's pictures and test records.
#pragma once

#include <filesystem>
#include <string>

#include "platform/pc/display.h"

namespace pc {

std::string encode_png(const Frame& frame);
// Written through a temporary file and a rename; false with the reason in `error`.
bool write_png(const std::filesystem::path& path, const Frame& frame, std::string* error = nullptr);

}  // namespace pc
