#include "platform/base/number_text.h"

#include <charconv>
#include <cmath>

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

namespace {

template <typename T>
std::size_t scan(std::string_view s, T& value) {
  std::size_t at = 0;
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r' || s[at] == '\f' ||
                           s[at] == '\v'))
    ++at;
  std::size_t digits = at;
  bool negative = false;
  if (digits < s.size() && (s[digits] == '+' || s[digits] == '-')) negative = s[digits++] == '-';
  // from_chars reads neither a plus sign nor "inf" and "nan" of its own accord in the
  // fixed and scientific forms; it is given the digits and the sign is put back after.
  if (digits >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '.')) return 0;
  T v{};
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) r = std::from_chars(s.data() + digits, s.data() + s.size(), v);
  else r = std::from_chars(s.data() + digits, s.data() + s.size(), v);
  if (r.ec != std::errc()) return 0;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) return 0;
  }
  value = negative ? -v : v;
  return std::size_t(r.ptr - s.data());
}

}  // namespace

std::size_t scan_number(std::string_view text, double& value) { return scan(text, value); }
std::size_t scan_number(std::string_view text, long& value) { return scan(text, value); }

}  // namespace suite
