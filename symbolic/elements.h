// The element classes of the analyser's netlist: each enters its symbols into the
// symbol table and stamps its terms into the modified nodal equations.
#pragma once

#include <string>
#include <vector>

#include "symbolic/netlist_input.h"
#include "symbolic/sop.h"

namespace symbolic {

// The equations an element stamps into: `Dim` x `Dim` cells, row-major from row 1
// column 1, and the `Dim` cells of the right-hand side.  A stamp naming node 0
// (the reference) is skipped.
struct Stamps {
  std::vector<Cell>& Mat;
  std::vector<Cell>& Vet;
  int Dim;
  void mat(int r, int c, int8_t term);
  void vet(int r, int8_t term);
};

class Device {
 public:
  Device(NODI cn, std::string nome, std::vector<double> val, double sb)
      : Cn(cn), Nome(std::move(nome)), Val(std::move(val)), sb(sb) {}
  virtual ~Device() = default;
  // Enters the element into the table; the index its symbol code is built from, or -1.
  virtual int Inser_Tab(std::vector<Crc_Tab>& crt) = 0;
  // Stamp the element; -1 when it has nothing to stamp there.
  virtual int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) = 0;
  virtual int Inser_Vet(Stamps& m, std::vector<Crc_Tab>& crt) = 0;

  NODI Cn;
  std::string Nome;
  std::vector<double> Val;
  double sb;

 protected:
  // The three ways into the table.
  int searching_insert(std::vector<Crc_Tab>& crt, const std::string& name, NODI nd, double val, int16_t pot);
  int appending_insert(std::vector<Crc_Tab>& crt, int16_t pot);
  int8_t code(std::vector<Crc_Tab>& crt) { return static_cast<int8_t>(Inser_Tab(crt) + 2); }
};

class Condlin : public Device {
 public:
  using Device::Device;
  int Inser_Tab(std::vector<Crc_Tab>& crt) override;
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
};

class Capacitor : public Device {
 public:
  using Device::Device;
  int Inser_Tab(std::vector<Crc_Tab>& crt) override;
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
};

class Current : public Device {
 public:
  using Device::Device;
  int Inser_Tab(std::vector<Crc_Tab>& crt) override;
  int Inser_Mat(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  int Inser_Vet(Stamps& m, std::vector<Crc_Tab>& crt) override;
};

class Voltage : public Device {
 public:
  Voltage(NODI cn, std::string nome, std::vector<double> val, double sb, int num_gen, int nnodi)
      : Device(cn, std::move(nome), std::move(val), sb), NumGenV(num_gen), Nnodi(nnodi) {}
  int Inser_Tab(std::vector<Crc_Tab>& crt) override;
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int NumGenV;
  int Nnodi;

 protected:
  int k() const { return Nnodi + NumGenV; }
};

class Inductor : public Device {
 public:
  Inductor(NODI cn, std::string nome, std::vector<double> val, double sb, int nnau, int nnodi)
      : Device(cn, std::move(nome), std::move(val), sb), Nnau(nnau), Nnodi(nnodi) {}
  int Inser_Tab(std::vector<Crc_Tab>& crt) override;
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  int Nnau;
  int Nnodi;

 protected:
  // The inductor's stamp for the pair `n` on branch row and column `k` with code `s`.
  static void stamp_inductor(Stamps& m, NODI n, int k, int8_t s);
};

class OpNULL : public Device {
 public:
  OpNULL(NODI cn, NODI cnin, std::string nome, int naum, int nnodi)
      : Device(cn, std::move(nome), {}, 0), Cnin(cnin), Naum(naum), Nnodi(nnodi) {}
  int Inser_Tab(std::vector<Crc_Tab>&) override { return -1; }
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  NODI Cnin;
  int Naum;
  int Nnodi;
};

class CCCS : public Current {
 public:
  CCCS(NODI cn, NODI cnin, std::string nome, std::vector<double> val, double sb, int ng, int nnodi)
      : Current(cn, std::move(nome), std::move(val), sb), Cnin(cnin), Ng(ng), Nnodi(nnodi) {}
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  NODI Cnin;
  int Ng;
  int Nnodi;
};

class VCCS : public Current {
 public:
  VCCS(NODI cn, NODI cnin, std::string nome, std::vector<double> val, double sb)
      : Current(cn, std::move(nome), std::move(val), sb), Cnin(cnin) {}
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  NODI Cnin;
};

class VCVS : public Voltage {
 public:
  VCVS(NODI cn, NODI cnin, std::string nome, std::vector<double> val, double sb, int num_gen, int nnodi)
      : Voltage(cn, std::move(nome), std::move(val), sb, num_gen, nnodi), Cnin(cnin) {}
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  NODI Cnin;
};

class CCVS : public Voltage {
 public:
  CCVS(NODI cn, NODI cnin, std::string nome, std::vector<double> val, double sb, int num_gen, int nnodi)
      : Voltage(cn, std::move(nome), std::move(val), sb, num_gen, nnodi), Cnin(cnin) {}
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  NODI Cnin;
};

class Transformer : public Voltage {
 public:
  // `cnp` is the primary pair, `cn` the secondary.
  Transformer(NODI cnp, NODI cn, std::string nome, std::vector<double> val, double sb, int num_gen, int nnodi)
      : Voltage(cn, std::move(nome), std::move(val), sb, num_gen, nnodi), Cnp(cnp) {}
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  int Inser_Vet(Stamps&, std::vector<Crc_Tab>&) override { return -1; }
  NODI Cnp;
};

class Mutual : public Inductor {
 public:
  // Branches `nnau` - 1 (primary) and `nnau` (secondary); values: M, Lp, Ls.
  Mutual(NODI cn, NODI cns, std::string nome, std::vector<double> val, double sb, int nnau, int nnodi);
  int Inser_Tab(std::vector<Crc_Tab>& crt) override;
  int Inser_Mat(Stamps& m, std::vector<Crc_Tab>& crt) override;
  std::string lprim, lsec;
  NODI Cns;
  double Lprim, Lsec;
};

}  // namespace symbolic
