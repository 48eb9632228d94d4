// The one circuit the analyser holds: the user's device table, the model level of each
// device family and the families' parameter sets, the node maps, and the modelled
// network (branch table) that every analysis rebuilds from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeko {

constexpr int kMaxDevices = 50;     // entries 1..50 of DEV
constexpr int kUserNodes = 100;     // user nodes 0..99, node 0 the reference
constexpr int kTypeLength = 5;      // a device type has at most 5 characters

struct DEVICE {
  std::string TYPE;  // upper case, at most kTypeLength characters
  int16_t FN = 0, TN = 0, ON = 0, PN = 0;
  float VAL = 0;
};

struct MODEL_LEVEL {
  int16_t OA = 1, CC = 1, RES = 1, CAP = 1, VS = 1;
};

// Units as the editor shows them: megohms, ohms, millivolts, microamperes,
// microamperes, v/v, Mrad/s.
struct OP_AMP_PARAMETERS {
  float RIN = 2, ROUT = 75, EOS = 5, IB = 1.5f, IOS = 0.5f, A0 = 200000, BW = 6.28f;
};

// Ohms, megohms, megohms, picofarads, nanoamperes, nanoamperes, microvolts.
struct CC_PARAMETERS {
  float RX = 50, RY = 10000, RZ = 3, CZ = 4.5f, IBX = 200, IBY = 100, EOS = 50;
};

struct RES_PARAMETERS {
  float TOLERANCE = 0.05f;
};

struct REACTIVE_PARAMETERS {
  float TOL = 0.05f, Q = 500;
};

struct SOURCE_PARAMETERS {
  float RES = 10;
};

// One two-terminal branch of the modelled network: "NUL", "NOR", "RES", "CAP", "CS",
// "VS", and "NORC" for a capacitor of the resistive equivalent.
struct BRANCH {
  std::string TYPE;
  int16_t FN = 0, TN = 0;
  float VAL = 0;
};

// The 15-bit pseudo-random sequence of the classic C library generator, kept here so
// that resistor deviations are the same on every system.  Never seeded: every run of
// the program draws the same sequence.
struct Rand15 {
  uint32_t next = 1;
  int operator()() {
    next = next * 1103515245u + 12345u;
    return static_cast<int>((next / 65536u) % 32768u);
  }
};

// The node equations of the dc analysis, alive only while it runs (its result pages
// read them).
struct DC_EQUATIONS {
  std::vector<int16_t> ROW, COL;
  int NR = 0, NNV = 0;
  std::vector<float> G;   // NR x NR, row-major, (r, c) from 1 at (r-1)*NR + (c-1)
  std::vector<float> JS;  // NR + 1 entries; JS[COL[m]] is V(m) after solving
};

struct Circuit {
  std::array<DEVICE, kMaxDevices + 1> DEV{};  // entry 0 is never used
  int16_t ND = 0;
  std::string FILE_NAME = "NONAME";
  std::string NAME;
  std::array<int16_t, kUserNodes> U_M{};
  int NN = 0;
  int16_t ODN = 0, ODT = 1;

  MODEL_LEVEL ML;
  OP_AMP_PARAMETERS OA, OAXXX;
  CC_PARAMETERS CC, CCXXX;
  RES_PARAMETERS RES;
  REACTIVE_PARAMETERS CAP, IND;
  SOURCE_PARAMETERS VSOURCE, CSOURCE, VMETER{}, AMETER{};

  // The modelled network: branches 1..NB-1; entry 0 stays empty.  The table grows as
  // the models need (a fixed table would overflow with a few op amps at level 4).
  std::vector<BRANCH> BR = std::vector<BRANCH>(1);
  int NB = 0;
  // The first branch each device's model took after its own entry (0 for none): the
  // result page of a conveyor at levels 3 and 4 reads its currents from them.
  std::array<int, kMaxDevices + 1> FIRST_EXTRA{};

  Rand15 RAND;
  DC_EQUATIONS EQ;
};

// Device table.
void SD(Circuit& c, int index, std::string_view type, int fn, int tn, int on, int pn, float value);
void ZERO_DEVICE(Circuit& c, int index);
int UFN(const Circuit& c, int index);
int UTN(const Circuit& c, int index);
int UON(const Circuit& c, int index);
int UPN(const Circuit& c, int index);
const std::string& DTYPE(const Circuit& c, int index);
float DVAL(const Circuit& c, int index);
// The user node mapped to its modelled number; -1 for an unused node or a field that
// holds no node.
int U2M(const Circuit& c, int user_node);
int DFN(const Circuit& c, int index);
int DTN(const Circuit& c, int index);
int DON(const Circuit& c, int index);
int DPN(const Circuit& c, int index);
int MAX_USER_NODE_NUMBER(const Circuit& c);
int MAKE_NODE_MAPS(Circuit& c);

// Parameter store: group setters in the circuit file's argument order.
void WRITE_MODEL_LEVELS(Circuit& c, int oa, int cc, int res, int cap, int vs);
void WRITE_OP_AMP(Circuit& c, float rin, float rout, float eos, float ib, float ios, float a0, float bw);
void WRITE_CURRENT_CONVEYOR(Circuit& c, float rx, float ry, float rz, float cz, float eos, float ibx,
                            float iby);
void SET_RES_TOL(Circuit& c, float tolerance);
void WRITE_CAP(Circuit& c, float tolerance, float q);
void WRITE_IND(Circuit& c, float tolerance, float q);
void WRITE_INTERNAL_RESISTANCES(Circuit& c, float vsource, float csource, float vmeter, float ameter);
void INITIALIZE_ZEKO_MODELS(Circuit& c);

// "Delete the circuit": devices cleared, levels and parameters kept.
void DELETE_USER_NETWORK(Circuit& c);

// The type texts the modeller knows: the fixed names, and any text beginning "OA" or
// "CC" (op amps and conveyors carry a part name).
bool KNOWN_DEVICE_TYPE(std::string_view type);
// How many of the four node fields a type uses (2, 3 or 4); 0 for an unknown type.
int NODES_USED(std::string_view type);
bool IS_OP_AMP(std::string_view type);
bool IS_CONVEYOR(std::string_view type);  // "CC..." other than CCVS and CCCS

}  // namespace zeko
