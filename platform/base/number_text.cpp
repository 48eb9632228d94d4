#include "platform/base/number_text.h"

#include <charconv>

namespace suite {

std::string format_g(double value, int precision) {
  // to_chars in the general format with a precision is printf's "%.*g" in the "C"
  // locale.  A negative precision is printf's default; very long ones are cut so the
  // digits and exponent always fit the buffer.
  if (precision < 0) precision = 6;
  if (precision > 350) precision = 350;
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace suite
