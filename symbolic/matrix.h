// The symbolic modified nodal equations of one circuit and their expansion: the
// second pass over the netlist (`Build`), the determinants by Cramer's rule
// (`Calculate`, `DSLEM`) and the writing pass (`FDT`) that produces the report and
// the transfer-function file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <string>
#include <vector>

#include "symbolic/netlist_input.h"
#include "symbolic/progress.h"
#include "symbolic/sop.h"

namespace symbolic {

class Matrix {
 public:
  // Runs the first pass over the netlist and sizes the empty equations.
  explicit Matrix(const std::filesystem::path& netlist);

  // The second pass: builds each element and stamps it.
  void Build(const std::filesystem::path& netlist);

  // Expands the denominator (i = 0) or the numerator of node i into StrDet[0].
  void Calculate(int i);
  // Adds the determinant of the n x n minor `cells` (row-major) to StrDet[Dim - n].
  // Each minor met on the way is expanded once: its result is kept (keyed by the rows
  // and columns of `cells` it keeps) while the kept results stay within
  // kMinorMemoryBound, so banded circuits expand in polynomial time.
  void DSLEM(const std::vector<const Cell*>& cells, int n);
  // About how many bytes of kept minors one determinant may hold.
  static constexpr std::size_t kMinorMemoryBound = std::size_t{256} << 20;
  std::size_t minor_memory_bound = kMinorMemoryBound;
  // How many minors the expansions so far found already expanded, and how many the
  // last determinant kept.
  std::size_t minors_reused() const { return minors_reused_; }
  std::size_t minors_kept() const { return last_kept_; }
  // The line a minor is expanded along, from its rows' and columns' counts of
  // non-empty cells: the sparsest row or column, the lowest index winning ties and a
  // row winning over a column.  Indices from 0.
  struct Line {
    bool row;
    int index;
  };
  static Line choose_line(const int16_t* rows, const int16_t* cols, int n);
  static segno Sign(int row, int column) { return (row + column) % 2 == 0 ? PIU : MENO; }

  // The writing pass in mode `app_mode` (0 complete, 1 completely symbolic, 2 mixed)
  // with the approximation error `app_err` (a fraction): expands and writes the
  // report and the transfer-function file.  The files are written only when the
  // whole analysis succeeded: a fatal error leaves any earlier files untouched.
  void FDT(const std::filesystem::path& report, const std::filesystem::path& grf, int app_mode,
           double app_err);

  // The cell of row r, column c (both from 1) and the right-hand cell of row r.
  const Cell& cell(int r, int c) const { return Mat[static_cast<std::size_t>(r - 1) * Dim + (c - 1)]; }
  const Cell& rhs(int r) const { return Vet[static_cast<std::size_t>(r - 1)]; }

  // The index of the branch row that drives node i directly from a voltage source
  // (its cell in column i the single term +1, its right-hand cell beginning with a
  // symbol named V...), or 0.
  int driving_branch(int i) const;

  // Symbol codes whose repetition in a product is a genuine term: the transformer's
  // ratio, the coupled inductors' mutual inductance and any code two elements share.
  std::vector<char> repeatable_codes() const;

  int32_t Dim = 0;
  int16_t Nnodi = 0;
  int16_t NgV = 0;
  int16_t Naum = 0;
  int32_t ncom = 0;
  int32_t ncl = 0;
  int16_t nout = 0;
  std::vector<int> outnodi;
  // The first ".OUT" line that names no node of the circuit (empty when none did).
  std::string invalid_output;
  int16_t NAO = 0;
  std::vector<SOP> StrDet;
  std::vector<Cell> Mat;
  std::vector<Cell> Vet;
  std::vector<Crc_Tab> crt;
  Input Infi;

  // The working accumulator whose settings govern the expansion, and the progress
  // counters that its operations and the expansion step.
  SOP minor;
  Progress prog;

 private:
  // The rows and the columns (of the determinant's matrix, from 0) a minor keeps.
  struct MinorKey {
    std::array<uint64_t, 2> rows{}, cols{};
    bool operator==(const MinorKey&) const = default;
  };
  struct MinorKeyHash {
    std::size_t operator()(const MinorKey& k) const;
  };
  void expand(const std::vector<const Cell*>& cells, int n, const std::vector<int>& row_ids,
              const std::vector<int>& col_ids);

  std::vector<int16_t> count_;  // rows' and columns' non-empty cells of the current minor
  std::unordered_map<MinorKey, SOP, MinorKeyHash> memo_;
  std::size_t memo_bytes_ = 0;
  std::size_t minors_reused_ = 0;
  std::size_t last_kept_ = 0;
};

}  // namespace symbolic
