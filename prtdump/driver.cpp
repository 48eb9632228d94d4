/*
 * Without --serve the program registers its own executable and option bytes as a resident handler.
 * With --serve it decodes a screen snapshot from standard input, writes the printer bytes to
 * standard output and reports the outcome in its exit code. The option bytes and the --serve
 * arguments use one order: density, invert, carriage return, line feed.
 */
#include "prtdump/driver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace prtdump {

namespace {

// The option bytes a driver is installed with: its defaults, or SUITE_DUMP_OPTIONS
// ("density,invert[,cr,lf]", each 0 to 255).
std::vector<uint8_t> install_options(Kind kind) {
  Options o;
  std::vector<uint8_t> bytes = {o.density, o.invert};
  if (kind == Kind::dot) {
    bytes.push_back(o.cr_after_band);
    bytes.push_back(o.lf_after_band);
  }
  if (const char* s = std::getenv("SUITE_DUMP_OPTIONS"); s && *s) {
    std::string text = s;
    std::size_t at = 0;
    // A field that is empty, not a number or out of range keeps its default but still takes its
    // place: "1,,0" sets the first and third bytes and leaves the second. Fields beyond the
    // driver's own bytes are ignored.
    for (std::size_t i = 0; i < bytes.size() && at <= text.size(); ++i) {
      std::size_t comma = text.find(',', at);
      std::string field = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      char* end = nullptr;
      long v = std::strtol(field.c_str(), &end, 10);
      if (!field.empty() && end && *end == '\0' && v >= 0 && v <= 255) bytes[i] = uint8_t(v);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  return bytes;
}

Options options_from(const std::vector<std::string>& args) {
  Options o;
  uint8_t* fields[] = {&o.density, &o.invert, &o.cr_after_band, &o.lf_after_band};
  // Missing arguments keep their defaults, and text that is no number counts as 0.
  for (std::size_t i = 0; i < args.size() && i < 4; ++i) *fields[i] = uint8_t(std::atoi(args[i].c_str()) & 0xFF);
  return o;
}

}  // namespace

int driver_main(Kind kind, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--serve") {
    std::string input((std::istreambuf_iterator<char>(std::cin)), {});
    auto screen = pc::decode_snapshot(input);
    // Text and CGA modes go on to the handler installed before.
    if (!screen || screen->mode < pc::kFirstPlanarMode) return pc::kResidentPassOn;
    std::string bytes = dump_graphics_screen(kind, options_from({args.begin() + 1, args.end()}), *screen);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return std::fflush(stdout) == 0 ? pc::kResidentPrinted : 1;
  }
  std::error_code ec;
  // The resolved link gives an absolute path that depends on neither argv[0] nor the current
  // directory.
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  std::string error;
  if (ec || !pc::install_resident({self, install_options(kind)}, &error)) {
    std::cerr << (kind == Kind::dot ? "dotdump" : "laserdump") << ": cannot stay resident: "
              << (ec ? ec.message() : error) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace prtdump
