// Work storage of the analyses: a failed allocation becomes the analyser's fatal
// error with its own message, so the program can save the circuit before it ends.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "circuit/screen.h"

namespace zeko {

template <class T>
std::vector<T> Allocate(std::size_t n, const char* message) {
  try {
    return std::vector<T>(n);
  } catch (const std::bad_alloc&) {
    throw FatalError(message);
  } catch (const std::length_error&) {
    throw FatalError(message);
  }
}

}  // namespace zeko
