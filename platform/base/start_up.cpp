/*
 * Sets only the numeric category; other categories of the global C++ locale stay.
 */
#include "platform/base/start_up.h"

#include <clocale>
#include <locale>

namespace suite {

void start_up() {
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
}

}  // namespace suite
