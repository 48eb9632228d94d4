/*
 * Replaces just the numeric category; the global C++ locale keeps its other categories as they
 * were.
 */
#include "platform/base/locale.h"

#include <clocale>
#include <locale>

namespace suite {

void use_c_numeric_locale() {
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
}

}  // namespace suite
