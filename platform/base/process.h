// Runs a program as a filter: an argument vector (never a shell), the input on its
// standard input, its standard output collected, within a time bound.  Used where the
// emulated PC hands work to a program of the suite and waits for its answer.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

struct FilterResult {
  int exit_code = -1;   // -1: it did not end by itself (killed at the time bound, or a signal)
  std::string output;   // what it wrote on its standard output
};

// Nothing when the program could not be started.  Standard error stays the caller's.
std::optional<FilterResult> run_filter(const std::vector<std::string>& argv, std::string_view input,
                                       std::chrono::milliseconds time_bound, std::string* error = nullptr);

}  // namespace suite
