// What the fuzz targets share: a scratch folder for the files a reader needs on disk,
// and the splitting of one input into several files.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A folder of this process's own, removed when the process ends.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    // In memory where there is such a folder: the readers' files are written and
    // synced at every run.
    std::error_code ec;
    std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/suite-fuzz-XXXXXX";
    std::filesystem::path d = ::mkdtemp(tmpl.data());
    static std::filesystem::path to_remove = d;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(to_remove, ec);
    });
    return d;
  }();
  return dir;
}

// Writes an input where a reader finds it (plainly: an input file needs no atomic
// replacement, and syncing every run would cost most of the fuzzing time).
inline void put(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every line that holds only `mark`: the first piece and the files
// that follow it.
inline std::vector<std::string> pieces(std::string_view text, std::string_view mark = "%%%") {
  std::vector<std::string> out(1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == mark)
      out.emplace_back();
    else
      out.back().append(text.substr(start, (nl == std::string_view::npos ? end : nl + 1) - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace fuzz
