/*
 * Expands a circuit's equations into symbolic transfer functions and writes them to two files. The
 * constructor sizes everything from a first pass, Build appends the stamps, and FDT then calls
 * Calculate for the denominator and for each requested node that no source drives directly. Build
 * must run once and before FDT, because it adds to cells, counters and outputs without clearing
 * them. The expansion keeps one accumulator per depth in StrDet and shares the scratch sum minor
 * across depths, so both have to be empty before a new determinant starts.
 */
#include "symbolic/matrix.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>

#include "platform/base/files.h"
#include "platform/base/number_text.h"
#include "symbolic/elements.h"
#include "symbolic/fatal_error.h"
#include "symbolic/report_files.h"

namespace symbolic {

namespace fs = std::filesystem;

Matrix::Matrix(const fs::path& netlist) {
  // The first pass has to come before the sizes below, which are copied from its counts.
  Infi.Dim_Mat(netlist);
  Dim = Infi.Inf.Dim;
  Nnodi = static_cast<int16_t>(Infi.Inf.Nnodi);
  NgV = static_cast<int16_t>(Infi.Inf.NgV);
  ncom = Infi.Inf.ncom;
  ncl = Infi.Inf.ncl;
  // The product is taken in 64 bits and checked before anything is allocated. The 16383-element
  // limit caps Dim at 127, since 127 * 127 = 16129 passes and 128 * 128 = 16384 is refused.
  int64_t cells = static_cast<int64_t>(Dim) * Dim;  // Dim is below 32768
  Mat = guard_nuovo(static_cast<int32_t>(cells), [&] { return std::vector<Cell>(static_cast<std::size_t>(cells)); });
  Vet = guard_nuovo(Dim, [&] { return std::vector<Cell>(static_cast<std::size_t>(Dim)); });
  crt = guard_nuovo(ncom, [&] { return std::vector<Crc_Tab>(static_cast<std::size_t>(ncom)); });
  StrDet = guard_nuovo(Dim, [&] { return std::vector<SOP>(static_cast<std::size_t>(Dim)); });
  // One buffer serves both counts: rows in the first Dim entries, columns in the next Dim.
  count_ = guard_nuovo(2 * Dim, [&] { return std::vector<int16_t>(static_cast<std::size_t>(2 * Dim)); });
  // This points at a member of the same object, so it holds only while the Matrix stays in place.
  minor.progress = &prog;
}

void Matrix::Build(const fs::path& netlist) {
  std::vector<std::string> lines = read_netlist(netlist);
  Stamps st{Mat, Vet, static_cast<int>(Dim)};
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (starts_with_directive(line, ".END")) break;
    if (!line.empty() && line[0] == '*') continue;
    std::string trimmed = trim_trailing(line);
    std::vector<std::string> tok = tokens_of(trimmed);
    if (tok.empty()) continue;
    const std::string& name = tok[0];
    if (name[0] == '.') {
      std::string rest = name.substr(1);
      // Upper-casing lets ".out" match as well; the cast to unsigned char keeps toupper defined
      // for negative char values.
      for (char& ch : rest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (rest != "OUT") continue;
      for (std::size_t t = 1; t < tok.size(); ++t) {
        int node = 0;
        auto [p, ec] = std::from_chars(tok[t].data(), tok[t].data() + tok[t].size(), node);
        // An output must be a node of the circuit (any other would be written as a
        // transfer function without a numerator); the writing pass refuses it.
        if (ec != std::errc() || p != tok[t].data() + tok[t].size() || node < 1 || node > Nnodi) {
          // A bad token ends its line, but the nodes before it stay listed. With Nnodi = 4, ".OUT
          // 1 9 2" adds node 1, records the line and does not reach 2.
          if (invalid_output.empty()) invalid_output = trimmed;
          break;
        }
        outnodi.push_back(node);
        ++nout;
      }
      continue;
    }
    if (name[0] == '*') continue;
    ElementLine e = parse_element_line(trimmed);
    NODI ab{static_cast<int16_t>(e.a), static_cast<int16_t>(e.b)};
    NODI cd;
    std::size_t first_value = 0;
    // For four-node elements the first two numbers in x are the second node pair, so the values
    // start after them.
    if (has_four_nodes(e.letter)) {
      cd = NODI{static_cast<int16_t>(e.node(2)), static_cast<int16_t>(e.node(3))};
      first_value = 2;
    }
    double sb = e.x.empty() ? 0 : e.x.back();
    std::vector<double> val;
    // The last number is sb, not a value: a four-node x of {3, 0, 5, 1} gives val {5} and sb 1.
    // The range relies on x holding at least that last number; an O element takes no values and
    // skips it.
    if (e.letter != 'O')
      val.assign(e.x.begin() + static_cast<std::ptrdiff_t>(first_value), e.x.end() - 1);
    std::unique_ptr<Device> dev;
    // The branch counter is raised before construction because the element takes the new number as
    // its own, starting from 1. K and Y use two branches and receive the higher one.
    switch (e.letter) {
      case 'C': dev = std::make_unique<Capacitor>(ab, e.name, val, sb); break;
      case 'G': dev = std::make_unique<Condlin>(ab, e.name, val, sb); break;
      case 'I': dev = std::make_unique<Current>(ab, e.name, val, sb); break;
      case 'L': ++Naum; dev = std::make_unique<Inductor>(ab, e.name, val, sb, Naum, Nnodi); break;
      case 'V': ++Naum; dev = std::make_unique<Voltage>(ab, e.name, val, sb, Naum, Nnodi); break;
      case 'E': ++Naum; dev = std::make_unique<VCVS>(ab, cd, e.name, val, sb, Naum, Nnodi); break;
      case 'F': ++Naum; dev = std::make_unique<CCCS>(ab, cd, e.name, val, sb, Naum, Nnodi); break;
      case 'H': dev = std::make_unique<VCCS>(ab, cd, e.name, val, sb); break;
      case 'N': ++Naum; dev = std::make_unique<Transformer>(ab, cd, e.name, val, sb, Naum, Nnodi); break;
      case 'K': Naum += 2; dev = std::make_unique<Mutual>(ab, cd, e.name, val, sb, Naum, Nnodi); break;
      case 'O': ++NAO; ++Naum; dev = std::make_unique<OpNULL>(ab, cd, e.name, Naum, Nnodi); break;
      case 'Y': Naum += 2; dev = std::make_unique<CCVS>(ab, cd, e.name, val, sb, Naum, Nnodi); break;
    }
    // Only a file changed since the first pass can step outside the counted equations.
    if (Nnodi + Naum > Dim) FatalEr("Not valid symbol in input file", trimmed);
    // The element is discarded after stamping; what lasts is in the cells and the symbol table. A
    // result of -1 only says there was nothing to stamp, so it is ignored.
    dev->Inser_Mat(st, crt);
    dev->Inser_Vet(st, crt);
  }
}

// Cramer's rule: for i > 0 column i is replaced by the right-hand side, while i = 0 takes the
// matrix as it is. Only pointers are arranged, so the stamped cells stay unchanged for the next
// determinant. The result is added to StrDet[0], which the caller must have flushed.
void Matrix::Calculate(int i) {
  std::vector<const Cell*> cells = guard_nuovo(static_cast<int32_t>(Dim * Dim), [&] {
    return std::vector<const Cell*>(static_cast<std::size_t>(Dim) * Dim);
  });
  for (int r = 1; r <= Dim; ++r)
    for (int c = 1; c <= Dim; ++c)
      cells[static_cast<std::size_t>(r - 1) * Dim + (c - 1)] = (i > 0 && c == i) ? &rhs(r) : &cell(r, c);
  if (Dim > 0) DSLEM(cells, static_cast<int>(Dim));
}

// An entirely empty row or column has count 0 and wins, which ends that minor at once with no
// terms. For rows {2, 1, 3} and columns {1, 2, 3} the minimum is 1 on both sides, so row 1 is
// chosen.
Matrix::Line Matrix::choose_line(const int16_t* rows, const int16_t* cols, int n) {
  int best_row = static_cast<int>(std::min_element(rows, rows + n) - rows);
  int best_col = static_cast<int>(std::min_element(cols, cols + n) - cols);
  if (rows[best_row] <= cols[best_col]) return {true, best_row};
  return {false, best_col};
}

// Collisions cost only time, since the table also compares the full keys.
std::size_t Matrix::MinorKeyHash::operator()(const MinorKey& k) const {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t w : {k.rows[0], k.rows[1], k.cols[0], k.cols[1]}) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  }
  return static_cast<std::size_t>(h);
}

// The kept minors are valid for one determinant only: keys hold row and column numbers, not
// contents, and column i changes between calls. The second clear frees the memory, so the count is
// saved before it.
void Matrix::DSLEM(const std::vector<const Cell*>& cells, int n) {
  memo_.clear();
  memo_bytes_ = 0;
  std::vector<int> ids(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) ids[static_cast<std::size_t>(k)] = k;
  expand(cells, n, ids, ids);
  last_kept_ = memo_.size();
  memo_.clear();
  memo_bytes_ = 0;
}

namespace {

// What a kept minor's products cost in memory, roughly.
std::size_t bytes_of(const SOP& s) {
  std::size_t b = sizeof(SOP) + 64;  // the table's node
  for (const PROD& p : s.prod) b += sizeof(PROD) + (p.pr.size() > 15 ? p.pr.capacity() + 1 : 0);
  return b;
}

}  // namespace

// Adds the minor's determinant to its depth's accumulator by cofactor expansion. For cells a b / c
// d all counts tie at 2, so row 0 is used: a times d is added, then b times c is subtracted.
void Matrix::expand(const std::vector<const Cell*>& cells, int n, const std::vector<int>& row_ids,
                    const std::vector<int>& col_ids) {
  auto at = [&](int r, int c) -> const Cell& { return *cells[static_cast<std::size_t>(r) * n + c]; };
  SOP& here = StrDet[static_cast<std::size_t>(Dim - n)];
  if (n == 1) {
    if (!at(0, 0).empty()) here = SOP(at(0, 0), crt, minor.app);
    return;
  }
  // A minor is the same whichever way the expansion reached it: its result does not
  // depend on the path, so the one kept is what expanding it again would give.
  MinorKey key;
  // The ids are positions in the full matrix, so equal minors reached by different paths get equal
  // keys. Id 70 sets bit 6 of word 1; two words cover ids 0 to 127, enough for the largest Dim.
  for (int k = 0; k < n; ++k) {
    auto r = static_cast<unsigned>(row_ids[static_cast<std::size_t>(k)]);
    auto c = static_cast<unsigned>(col_ids[static_cast<std::size_t>(k)]);
    key.rows[r / 64] |= uint64_t{1} << (r % 64);
    key.cols[c / 64] |= uint64_t{1} << (c % 64);
  }
  // A kept result replaces the accumulator, so it may be used only when nothing has been summed
  // there yet.
  if (here.empty()) {
    auto hit = memo_.find(key);
    if (hit != memo_.end()) {
      here = hit->second;
      ++minors_reused_;
      return;
    }
  }
  // Deeper calls overwrite these counts, which is harmless because the line is chosen before the
  // recursion starts.
  int16_t* rows = count_.data();
  int16_t* cols = count_.data() + Dim;
  std::fill(rows, rows + n, 0);
  std::fill(cols, cols + n, 0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (!at(r, c).empty()) {
        ++rows[r];
        ++cols[c];
      }
  Line line = choose_line(rows, cols, n);
  ++prog.ncalc;
  std::vector<const Cell*> sub = guard_nuovo((n - 1) * (n - 1), [&] {
    return std::vector<const Cell*>(static_cast<std::size_t>(n - 1) * (n - 1));
  });
  std::vector<int> sub_rows(static_cast<std::size_t>(n - 1)), sub_cols(static_cast<std::size_t>(n - 1));
  SOP& below = StrDet[static_cast<std::size_t>(Dim - n + 1)];
  // This must be read before the loop fills the accumulator. If it already held terms, the final
  // sum would not be this minor alone and could not be kept.
  bool was_empty = here.empty();
  for (int v = 0; v < n; ++v) {
    int r = line.row ? line.index : v;
    int c = line.row ? v : line.index;
    if (at(r, c).empty()) continue;
    SOP e(at(r, c), crt, minor.app);
    std::size_t k = 0;
    for (int rr = 0; rr < n; ++rr) {
      if (rr == r) continue;
      for (int cc = 0; cc < n; ++cc)
        if (cc != c) sub[k++] = cells[static_cast<std::size_t>(rr) * n + cc];
    }
    for (int q = 0, j = 0; q < n; ++q)
      if (q != r) sub_rows[static_cast<std::size_t>(j++)] = row_ids[static_cast<std::size_t>(q)];
    for (int q = 0, j = 0; q < n; ++q)
      if (q != c) sub_cols[static_cast<std::size_t>(j++)] = col_ids[static_cast<std::size_t>(q)];
    // The recursion uses minor too, so the product is formed only after it returns, from the
    // result left in below.
    expand(sub, n - 1, sub_rows, sub_cols);
    prog.perc();
    minor = below;
    minor *= e;
    // The sign follows the position within this minor, not the original ids: r = 0, c = 1 gives
    // Sign(1, 2), which is MENO.
    minor *= Sign(r + 1, c + 1);
    minor += here;
    here = minor;
    // The next cofactor needs an empty accumulator below, or this one's terms would be counted
    // again.
    below.flush();
    minor.flush();
  }
  if (was_empty) {
    std::size_t cost = bytes_of(here);
    // Past the bound the minor is simply not kept; the result is unaffected, and it is expanded
    // again if it recurs.
    if (memo_bytes_ + cost <= minor_memory_bound) {
      memo_.emplace(key, here);
      memo_bytes_ += cost;
    }
  }
}

int Matrix::driving_branch(int i) const {
  for (int r = Nnodi + 1; r <= Dim; ++r) {
    const Cell& c = cell(r, i);
    const Cell& v = rhs(r);
    // A magnitude of 1 is a unit term, so only 2 and above can be turned into a table index.
    // Controlled sources fail here because they stamp nothing on the right-hand side.
    if (c.size() == 1 && c[0] == 1 && !v.empty() && std::abs(v[0]) >= 2) {
      const std::string& name = crt.at(static_cast<std::size_t>(std::abs(v[0]) - 2)).ndev;
      if (!name.empty() && name[0] == 'V') return r;
    }
  }
  return 0;
}

std::vector<char> Matrix::repeatable_codes() const {
  // Indexed by symbol code, hence the two extra places for 0 and 1, which are not symbols.
  std::vector<char> may(static_cast<std::size_t>(crt.size()) + 2, 0);
  for (std::size_t i = 0; i < crt.size(); ++i) {
    const std::string& name = crt[i].ndev;
    if (name.empty()) continue;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // The transformer's ratio and the mutual inductance stand in a row and in a column.
    if (letter == 'N' || letter == 'K') may[i + 2] = 1;
    // Entries that the searching insert gave the code of an earlier, same-named entry.
    if (letter == 'G' || letter == 'C' || letter == 'L' || letter == 'K')
      for (std::size_t j = 0; j < i; ++j)
        if (crt[j].ndev == name) {
          // Marks the first entry of that name, whose index is the one searching_insert returned.
          // With G1 in slots 0 and 2, code 2 is marked.
          may[j + 2] = 1;
          break;
        }
  }
  return may;
}

namespace {

// Whether a file can be written at `p` (its folder exists and takes new files).
bool can_write(const fs::path& p) {
  // Tests the folder without creating anything, so an existing file is left alone. A bare file
  // name has no parent path and is looked up in the current folder.
  fs::path dir = p.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  if (fs::is_directory(p, ec)) return false;
  return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string base_name(const fs::path& p) {
  std::string name = p.filename().string();
  return name.substr(0, name.size() - suite::extension_of(p).size());
}

const char* const kSeparator = "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@\n";
const char* const kRule = "----------------\n";
// The plots' default range: 0.1 Hz to 10 Hz as angular frequencies, 0.1 s, axis in hertz.
const char* const kLimits = "0.628319\n62.8319\n0.1\n1\n";

}  // namespace

void Matrix::FDT(const fs::path& report, const fs::path& grf, int app_mode, double app_err) {
  // Both paths are tested before the expansion, so an unusable folder is reported before the long
  // work begins.
  for (const fs::path& p : {report, grf})
    if (!can_write(p)) FatalEr("ERRORE! Non posso aprire ", p.string());
  // No unknowns at all (nothing off the reference node) is singular, whatever the
  // outputs name.
  if (Dim == 0) FatalEr("ERROR! Singular matrix.");
  if (!invalid_output.empty()) FatalEr("Not valid node in input file", invalid_output);

  minor.err = app_err;
  minor.app = static_cast<int16_t>(app_mode);
  minor.cv = static_cast<int16_t>(app_mode == 1 && NAO > 0 ? 1 : 0);
  // Completely symbolic without voltage sources: the denominator is expanded exactly
  // and pruned when it is written.
  bool den_pruned = app_mode == 1 && NgV == 0;
  // The report's execution time is the analysis's: the time its progress display took
  // is taken out.
  const auto start = std::chrono::steady_clock::now();
  // Only the growth of this total is subtracted later, so display time from before this call does
  // not count.
  const auto shown_before = prog.shown;

  Writing w{crt, {}, {}, 0, repeatable_codes(), std::vector<char>(crt.size() + 2, 0)};
  w.out = "File delle funzioni di trasferimento\ndel circuito " + base_name(report) + "\n\n";

  // Must run after the polynomials are written, since w.written decides which symbols are listed.
  // Values follow in the same order as the names.
  auto write_files = [&] {
    std::string names, values;
    for (int i : grf_symbols(crt, w.written)) {
      names += crt[static_cast<std::size_t>(i)].ndev + " ";
      values += suite::format_g(crt[static_cast<std::size_t>(i)].val) + "\n";
    }
    std::string why;
    if (!suite::write_file_atomic(report, w.out, &why)) FatalEr("ERRORE! Non posso aprire ", report.string());
    if (!suite::write_file_atomic(grf, names + "\n" + w.grf + values + kLimits, &why))
      FatalEr("ERRORE! Non posso aprire ", grf.string());
  };
  auto write_poly = [&](SOP& p, bool is_den) {
    // Reads the current setting at each call, so a pruned denominator is written with 0 here.
    w.app = minor.app;
    if (app_mode == 2)
      app_mist(p, w, app_err);
    else
      stampa(p, w, is_den && den_pruned, app_err, app_mode == 1);
  };

  // Both files are written only once everything is expanded: a fatal error (or a
  // stopped analysis) leaves the files of an earlier run whole.
  for (int i = 0; i <= Nnodi; ++i) {
    // Each node is given Dim * Dim steps and the counter is realigned at its start, so with 4
    // nodes, i = 3 begins at three quarters of the total.
    prog.nctot = static_cast<int32_t>(Nnodi) * Dim * Dim;
    prog.ncalc = i * Dim * Dim;
    prog.perc();
    // Looking nodes up in the list writes them in rising order and once each: ".OUT 3 1 3" gives
    // V(1), then V(3).
    bool listed = std::find(outnodi.begin(), outnodi.end(), i) != outnodi.end();
    if (i == 0) {
      w.out += "DEN = ";
      // Approximation is switched off only for this expansion; it is restored below before the
      // numerators need it.
      if (den_pruned) minor.app = 0;
      Calculate(0);
      if (StrDet[0].empty()) FatalEr("ERROR! Singular matrix.");
      write_poly(StrDet[0], true);
      minor.app = static_cast<int16_t>(app_mode);
      w.out += "\n";
      w.grf += kSeparator;
      w.out += std::string(kRule) + "\n";
    } else if (listed) {
      std::string node = std::to_string(i);
      // A node driven directly by a source gets a plain equation in the report, with no expansion
      // and no numerator in the other file.
      if (int r = driving_branch(i)) {
        const Crc_Tab& v = crt.at(static_cast<std::size_t>(std::abs(rhs(r)[0]) - 2));
        w.out += "V(" + node + ") = " + v.ndev + " + V(" + std::to_string(v.nd.nmeno) + ");\n" + kRule;
      } else {
        w.out += "V(" + node + ") = ";
        Calculate(i);
        std::size_t before = w.grf.size();
        write_poly(StrDet[0], false);
        // A numerator that is zero (the node is reached by no source) is the line
        // holding 0, so that the file still holds a numerator to plot.
        if (w.grf.size() == before) w.grf += "0\n";
        w.out += "\n";
        w.grf += kSeparator;
        w.out += "V(" + node + ") = V(" + node + ")/DEN ;\n" + kRule + "\n\n";
      }
    }
    // Calculate adds to what it finds, so leftovers from this node would enter the next
    // determinant.
    for (SOP& s : StrDet) s.flush();
    minor.flush();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start -
                                                 (prog.shown - shown_before)).count();
  w.out += "execution time: " + suite::format_g(seconds) + " sec";
  write_files();
}

}  // namespace symbolic
