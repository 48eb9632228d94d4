/*
 * Raises fatal errors as exceptions whose display text is composed once and kept.
 */
#include "symbolic/fatal_error.h"

namespace symbolic {

namespace {
std::string compose(const std::string& message, const std::string& detail) {
  return detail.empty() ? message : message + " -> " + detail;
}
}  // namespace

// The base copies the parameters' text before they are moved; text_ must then read the members,
// which are initialised before it in declaration order.
FatalError::FatalError(std::string message, std::string detail)
    : std::runtime_error(compose(message, detail)),
      message_(std::move(message)),
      detail_(std::move(detail)),
      text_(compose(message_, detail_)) {}

void FatalEr(const std::string& message, const std::string& detail) {
  throw FatalError(message, detail);
}

void new_error() { FatalEr("(heap) Memory Full"); }

void nuovo(int32_t count) {
  if (count < 0 || count > kNuovoLimit) FatalEr("Too Big Coefficient!");
}

void newgl(int32_t bytes) {
  if (bytes < 0 || bytes > kNewglLimit) FatalEr("Too Big Coefficient!");
}

}  // namespace symbolic
