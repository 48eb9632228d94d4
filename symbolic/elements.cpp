/*
 * Turns circuit elements into signed int8_t terms in the equation cells. A stamping method gets
 * its symbol from code(), which runs the class's Inser_Tab, fills a free table slot and returns an
 * index plus 2, so magnitudes from 2 up are symbols while 1 and -1 are plain unit terms. Since
 * that call takes a slot each time, a class makes it in its matrix stamp or in its right-hand
 * stamp, not in both.
 */
#include "symbolic/elements.h"

#include "symbolic/fatal_error.h"

namespace symbolic {

// The reference test comes first, so a stamp with one index 0 is dropped before the other is
// range-checked. With Dim = 4, (2, 3) lands in Mat[6].
void Stamps::mat(int r, int c, int8_t term) {
  if (r == 0 || c == 0) return;
  if (r < 0 || c < 0 || r > Dim || c > Dim) FatalEr("Not valid node in input file");
  Mat[static_cast<std::size_t>(r - 1) * Dim + (c - 1)].push_back(term);
}

void Stamps::vet(int r, int8_t term) {
  if (r == 0) return;
  if (r < 0 || r > Dim) FatalEr("Not valid node in input file");
  Vet[static_cast<std::size_t>(r - 1)].push_back(term);
}

namespace {

int first_empty(const std::vector<Crc_Tab>& crt) {
  for (std::size_t i = 0; i < crt.size(); ++i)
    if (crt[i].empty()) return static_cast<int>(i);
  // The first pass counted every entry; only a file changed between the passes gets here.
  FatalEr("Too many symbols in input file");
}

void stamp_conductance(Stamps& m, NODI n, int8_t s) {
  m.mat(n.npiu, n.npiu, s);
  m.mat(n.nmeno, n.nmeno, s);
  m.mat(n.npiu, n.nmeno, static_cast<int8_t>(-s));
  m.mat(n.nmeno, n.npiu, static_cast<int8_t>(-s));
}

}  // namespace

// Takes a new slot even for a known name, but returns the earliest index holding that name, so
// same-named elements share one code. With G1 in slot 0, a second G1 put in slot 3 returns 0,
// which gives code 2.
int Device::searching_insert(std::vector<Crc_Tab>& crt, const std::string& name, NODI nd, double val,
                             int16_t pot) {
  int found = -1;
  for (std::size_t i = 0; i < crt.size() && found < 0; ++i)
    if (!crt[i].empty() && crt[i].ndev == name) found = static_cast<int>(i);
  int slot = first_empty(crt);
  crt[slot] = Crc_Tab{name, static_cast<int16_t>(sb == 0 ? 1 : 0), nd, val, pot};
  return found >= 0 ? found : slot;
}

// Makes no search by name, so two same-named sources keep separate codes.
int Device::appending_insert(std::vector<Crc_Tab>& crt, int16_t pot) {
  int slot = first_empty(crt);
  crt[slot] = Crc_Tab{Nome, static_cast<int16_t>(sb == 0 ? 1 : 0), Cn, Val.empty() ? 0.0 : Val[0], pot};
  return slot;
}

int Condlin::Inser_Tab(std::vector<Crc_Tab>& crt) { return searching_insert(crt, Nome, Cn, Val[0], 0); }
int Condlin::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  stamp_conductance(m, Cn, code(crt));
  return 0;
}

int Capacitor::Inser_Tab(std::vector<Crc_Tab>& crt) { return searching_insert(crt, Nome, Cn, Val[0], 1); }
int Capacitor::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  stamp_conductance(m, Cn, code(crt));
  return 0;
}

int Current::Inser_Tab(std::vector<Crc_Tab>& crt) { return appending_insert(crt, 0); }
int Current::Inser_Vet(Stamps& m, std::vector<Crc_Tab>& crt) {
  int8_t s = code(crt);
  m.vet(Cn.npiu, s);
  m.vet(Cn.nmeno, static_cast<int8_t>(-s));
  return 0;
}

int Voltage::Inser_Tab(std::vector<Crc_Tab>& crt) { return appending_insert(crt, 0); }
// Row k() reads V(npiu) - V(nmeno) = source. The symbol is entered by Inser_Vet, so none is
// requested here.
int Voltage::Inser_Mat(Stamps& m, std::vector<Crc_Tab>&) {
  m.mat(Cn.npiu, k(), -1);
  m.mat(Cn.nmeno, k(), 1);
  m.mat(k(), Cn.npiu, 1);
  m.mat(k(), Cn.nmeno, -1);
  return 0;
}
int Voltage::Inser_Vet(Stamps& m, std::vector<Crc_Tab>& crt) {
  m.vet(k(), code(crt));
  return 0;
}

int Inductor::Inser_Tab(std::vector<Crc_Tab>& crt) { return searching_insert(crt, Nome, Cn, Val[0], 1); }
// Row k reads V(npiu) - V(nmeno) - s I(k) = 0, hence the negated code on the diagonal.
void Inductor::stamp_inductor(Stamps& m, NODI n, int k, int8_t s) {
  m.mat(n.npiu, k, 1);
  m.mat(n.nmeno, k, -1);
  m.mat(k, n.npiu, 1);
  m.mat(k, n.nmeno, -1);
  m.mat(k, k, static_cast<int8_t>(-s));
}
int Inductor::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  stamp_inductor(m, Cn, Nnodi + Nnau, code(crt));
  return 0;
}

// Column k gives the output pair an unknown current, and row k forces the two input voltages to be
// equal.
int OpNULL::Inser_Mat(Stamps& m, std::vector<Crc_Tab>&) {
  int k = Nnodi + Naum;
  m.mat(Cn.npiu, k, -1);
  m.mat(Cn.nmeno, k, 1);
  m.mat(k, Cnin.npiu, -1);
  m.mat(k, Cnin.nmeno, 1);
  return 0;
}

// Row k makes the controlling pair a short circuit; its current is unknown k, and s times it
// enters the output rows.
int CCCS::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  int k = Nnodi + Ng;
  int8_t s = code(crt);
  m.mat(Cn.npiu, k, s);
  m.mat(Cn.nmeno, k, static_cast<int8_t>(-s));
  m.mat(Cnin.npiu, k, 1);
  m.mat(k, Cnin.npiu, 1);
  m.mat(Cnin.nmeno, k, -1);
  m.mat(k, Cnin.nmeno, -1);
  return 0;
}

int VCCS::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  int8_t s = code(crt);
  m.mat(Cn.npiu, Cnin.npiu, s);
  m.mat(Cn.npiu, Cnin.nmeno, static_cast<int8_t>(-s));
  m.mat(Cn.nmeno, Cnin.npiu, static_cast<int8_t>(-s));
  m.mat(Cn.nmeno, Cnin.nmeno, s);
  return 0;
}

// The output pair keeps both of its entries even when its first node is also a
// controlling node, so that the branch equation stays V(a) - V(b) = gain (V(c+) - V(c-)).
int VCVS::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  int8_t s = code(crt);
  m.mat(k(), Cnin.npiu, static_cast<int8_t>(-s));
  m.mat(k(), Cnin.nmeno, s);
  m.mat(Cn.npiu, k(), -1);
  m.mat(k(), Cn.npiu, 1);
  m.mat(Cn.nmeno, k(), 1);
  m.mat(k(), Cn.nmeno, -1);
  return 0;
}

// Needs two branches and is given the higher number: with Nnodi = 4 and NumGenV = 3, k() is 7 and
// j is 6. Row j shorts the controlling pair, and row k() reads V(npiu) - V(nmeno) = s I(j).
int CCVS::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  int8_t s = code(crt);
  int j = k() - 1;
  m.mat(Cnin.npiu, j, 1);
  m.mat(j, Cnin.npiu, 1);
  m.mat(Cnin.nmeno, j, -1);
  m.mat(j, Cnin.nmeno, -1);
  m.mat(Cn.npiu, k(), -1);
  m.mat(k(), Cn.npiu, -1);
  m.mat(Cn.nmeno, k(), 1);
  m.mat(k(), Cn.nmeno, 1);
  m.mat(k(), j, s);
  return 0;
}

// Row k() sets the voltage across Cnp equal to s times the voltage across Cn; column k() mirrors
// it.
int Transformer::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  int8_t s = code(crt);
  m.mat(Cn.npiu, k(), static_cast<int8_t>(-s));
  m.mat(k(), Cn.npiu, static_cast<int8_t>(-s));
  m.mat(Cn.nmeno, k(), s);
  m.mat(k(), Cn.nmeno, s);
  m.mat(Cnp.npiu, k(), 1);
  m.mat(k(), Cnp.npiu, 1);
  m.mat(Cnp.nmeno, k(), -1);
  m.mat(k(), Cnp.nmeno, -1);
  return 0;
}

// The name and values are read from the base's members because the parameters have already been
// moved from. Fewer than three values make at() throw.
Mutual::Mutual(NODI cn, NODI cns, std::string nome, std::vector<double> val, double sb, int nnau, int nnodi)
    : Inductor(cn, std::move(nome), std::move(val), sb, nnau, nnodi),
      lprim("Lp" + Nome), lsec("Ls" + Nome), Cns(cns), Lprim(Val.at(1)), Lsec(Val.at(2)) {}

int Mutual::Inser_Tab(std::vector<Crc_Tab>& crt) { return searching_insert(crt, Nome, Cn, Val[0], 1); }

// Fills three slots, in the order mutual, primary, secondary. The two inductances carry their own
// names, so they bypass code() and add its 2 here. Row k1 reads V(Cn) - Lp I(k1) - M I(k2) = 0.
int Mutual::Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) {
  int k1 = Nnodi + Nnau - 1, k2 = Nnodi + Nnau;
  int8_t mc = code(crt);
  m.mat(k1, k2, static_cast<int8_t>(-mc));
  m.mat(k2, k1, static_cast<int8_t>(-mc));
  stamp_inductor(m, Cn, k1, static_cast<int8_t>(searching_insert(crt, lprim, Cn, Lprim, 1) + 2));
  stamp_inductor(m, Cns, k2, static_cast<int8_t>(searching_insert(crt, lsec, Cns, Lsec, 1) + 2));
  return 0;
}

}  // namespace symbolic
