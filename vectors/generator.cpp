/*
 * Turns a drawing into the simulator's text lines. save1 takes the levels from clock and the
 * patterns from analyse and joins them by label index, so both must return one entry for each
 * label. analyse gathers a row's edges with edges_of and passes them to analyse2, which tries the
 * periodic forms first and falls back to non_pattern. Nothing sorts the segments, so table order
 * decides both the level and the sequence of edges.
 */
#include "vectors/generator.h"

#include <cstdio>

namespace vectors {

namespace {

std::string format(const char* f, std::initializer_list<int> values) {
  // The forms below have at most nine numbers.
  int v[9] = {};
  int n = 0;
  for (int x : values) v[n++] = x;
  char buf[160];
  // snprintf ignores arguments the form does not use, so short and long forms share this call.
  std::snprintf(buf, sizeof buf, f, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return buf;
}

// The intervals and their bounds: a rule that reads past the node's own fails.
struct Edges {
  const std::vector<int>& t;
  std::vector<int> a;
  explicit Edges(const std::vector<int>& times) : t(times) {
    for (std::size_t k = 0; k + 1 < t.size(); ++k) a.push_back(t[k + 1] - t[k]);
  }
  bool has_a(std::size_t k) const { return k < a.size(); }
  bool has_t(std::size_t k) const { return k < t.size(); }
  // A(i) == A(j), false when either is missing.
  bool eq(std::size_t i, std::size_t j) const { return has_a(i) && has_a(j) && a[i] == a[j]; }
  // The chained 0/1 comparison over A0 .. A(last - 1), then against A(last).
  bool chain(std::size_t last, bool want_equal) const {
    if (!has_a(last)) return false;
    // d is a 0/1 flag, not an interval. With intervals above 1 it ends at 1: 10, 20, 30, 40 under
    // chain(3, true) compare 1 with 40, giving false.
    int d = a[0] != a[1] ? 1 : 0;
    for (std::size_t k = 2; k < last; ++k) d = d != a[k] ? 1 : 0;
    return want_equal ? d == a[last] : d != a[last];
  }
};

}  // namespace

std::vector<std::string> clock(const Drawing& d) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < d.labels.size(); ++i) {
    int k = int(i);
    std::string level = "CLK0";
    for (const lin_tab_elt& s : d.table) {
      if (s.x1 != time_zero_x) continue;
      if (s.y1 == low_line(k)) { level = "CLK0"; break; }
      if (s.y1 == high_line(k)) { level = "CLK1"; break; }
    }
    out.push_back(level);
  }
  return out;
}

std::vector<int> edges_of(const Drawing& d, int node) {
  std::vector<int> times;
  for (const lin_tab_elt& s : d.table) {
    // A deleted segment is all zeros, so its equal ends keep it out of the edges.
    if (!s.vertical() || s.y1 == s.y2) continue;
    if (s.y1 != high_line(node) && s.y1 != low_line(node)) continue;
    if (times.size() == std::size_t(max_edges)) break;
    times.push_back(s.x1 - time_zero_x);
  }
  return times;
}

std::string non_pattern(const std::vector<int>& t) {
  std::size_t j = t.size();
  if (j > 11) return "Invalid data for DIGVERA";
  const char* gap = j <= 9 ? "  " : " ";
  std::string out;
  for (std::size_t k = 0; k < j; ++k) {
    if (k) out += gap;
    out += std::to_string(t[k]);
  }
  return out;
}

std::string analyse2(const std::vector<int>& times) {
  Edges e(times);
  const auto& t = e.t;
  const auto& a = e.a;
  // A steady clock: ten equal intervals.
  if (e.has_a(9)) {
    // An interval is half a cycle: eleven edges 50 apart give PERIOD(100). Ten such edges have
    // only nine intervals and end up as a list.
    bool all = true;
    for (std::size_t k = 1; k <= 9; ++k) all = all && a[k] == a[0];
    if (all) return format("PERIOD(%d)", {2 * a[0]});
  }
  // A group of six edges repeating.
  if (e.chain(5, false) && e.eq(0, 6) && e.eq(12, 18) && e.eq(1, 7))
    return format("REPEAT(%d  1000  0  %d  %d  %d  %d  %d  %d)",
                  {t[0], a[0], t[2] - t[0], t[3] - t[0], t[4] - t[0], t[5] - t[0], t[6] - t[0]});
  // Interval 10 must exist, so at least twelve edges are present and t[8] below can be read. An
  // alternating 30, 70 wave of 14 edges gets here; with 20 edges the six-edge form above has
  // already returned.
  if (e.chain(7, false) && e.eq(0, 8) && e.eq(2, 10) && e.eq(1, 9)) {
    auto eight = [&] {
      return format("REPEAT(%d 1000 0 %d %d %d %d %d %d %d %d)",
                    {t[0], a[0], t[2] - t[0], t[3] - t[0], t[4] - t[0], t[5] - t[0], t[6] - t[0], t[7] - t[0],
                     t[8] - t[0]});
    };
    auto four = [&] {
      return format("REPEAT(%d  1000  0  %d  %d  %d  %d)", {t[0], a[0], t[2] - t[0], t[3] - t[0], t[4] - t[0]});
    };
    if (e.chain(3, true)) return eight();
    // Interval 12 is needed here, so a four-edge rhythm with fewer than 14 edges is written in the
    // eight-edge form.
    if (e.eq(0, 4) && e.eq(1, 5) && e.eq(0, 12) && e.eq(2, 6) && e.eq(1, 9)) {
      if (e.eq(0, 1)) return four();
      if (e.eq(0, 2) && e.eq(4, 6) && e.eq(8, 10) && e.eq(0, 10) && e.eq(1, 3) && e.eq(5, 7) && e.eq(9, 11))
        return format("REPEAT(%d  1000  0  %d  %d)", {t[0], a[0], t[2] - t[0]});
      return four();
    }
    return eight();
  }
  return non_pattern(times);
}

std::vector<std::string> analyse(const Drawing& d) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < d.labels.size(); ++i) {
    std::vector<int> times = edges_of(d, int(i));
    out.push_back(times.empty() ? " " : analyse2(times));
  }
  return out;
}

std::string save1(const Drawing& d) {
  std::vector<std::string> levels = clock(d), patterns = analyse(d);
  std::string out;
  for (std::size_t i = 0; i < d.labels.size(); ++i)
    out += "GEN" + std::to_string(i + 1) + "  " + d.labels[i].text + "  " + levels[i] + "  " + patterns[i] + "\r\n";
  return out;
}

std::string generator_name(const Drawing& d) { return d.str1 + ".GEN"; }

}  // namespace vectors
