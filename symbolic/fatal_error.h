// The analyser's fatal errors and its guarded allocation.  Every error of the analysis
// is fatal: the core raises it as a FatalError carrying the message and its detail and
// leaves to the program how to show it and end (the core never ends the process).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace symbolic {

class FatalError : public std::runtime_error {
 public:
  FatalError(std::string message, std::string detail);
  const std::string& message() const { return message_; }
  const std::string& detail() const { return detail_; }
  // The text of the error box: the message, then " -> " and the detail when there is one.
  const std::string& text() const { return text_; }

 private:
  std::string message_, detail_, text_;
};

// Title of the analyser's error box.
inline constexpr const char* kFatalTitle = "ERROR !";

// Raises the fatal error (message, detail).
[[noreturn]] void FatalEr(const std::string& message, const std::string& detail = {});

// What a failed memory request outside the guarded allocations becomes.
[[noreturn]] void new_error();

// The guarded allocation's size checks.  `nuovo` refuses arrays of more than 16383
// elements ("Too Big Coefficient!"), `newgl` blocks of more than 65535 bytes.  A
// request that fails afterwards is "Memory Full!" (nuovo) or "Memory FULL!" (newgl):
// the containers' allocations are wrapped by guard_nuovo and guard_newgl.
inline constexpr int32_t kNuovoLimit = 16383;
inline constexpr int32_t kNewglLimit = 65535;
void nuovo(int32_t count);
void newgl(int32_t bytes);

// Runs `allocate` and turns a failed allocation into the fatal error of nuovo or newgl.
template <class F>
auto guard_nuovo(int32_t count, F&& allocate) {
  nuovo(count);
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    FatalEr("Memory Full!");
  }
}
template <class F>
auto guard_newgl(int32_t bytes, F&& allocate) {
  newgl(bytes);
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    FatalEr("Memory FULL!");
  }
}

}  // namespace symbolic
