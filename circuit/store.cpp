/*
 * Holds the accessors through which the circuit's device table, node maps and model parameters are
 * read and written. Reads and writes of a device entry check the index, so a bad one reads as an
 * empty device and writes nothing. The D.. node readers go through U_M, which MAKE_NODE_MAPS must
 * rebuild after devices change, or they return old numbers. Type texts are classified at the end
 * by exact name or by prefix.
 */
#include "circuit/store.h"

#include <algorithm>

namespace zeko {

namespace {

bool ValidIndex(int index) { return index >= 0 && index <= kMaxDevices; }

// The empty device is static because DTYPE hands out a reference into it, which must outlive the
// call.
const DEVICE& Dev(const Circuit& c, int index) {
  static const DEVICE kEmpty{};
  return ValidIndex(index) ? c.DEV[index] : kEmpty;
}

}  // namespace

// Replaces the whole entry but leaves ND alone, so the caller keeps the count. A longer type is
// cut to five characters: "OA7410" would be stored as "OA741".
void SD(Circuit& c, int index, std::string_view type, int fn, int tn, int on, int pn, float value) {
  if (!ValidIndex(index)) return;
  DEVICE& d = c.DEV[index];
  d.TYPE = std::string(type.substr(0, kTypeLength));
  d.FN = static_cast<int16_t>(fn);
  d.TN = static_cast<int16_t>(tn);
  d.ON = static_cast<int16_t>(on);
  d.PN = static_cast<int16_t>(pn);
  d.VAL = value;
}

void ZERO_DEVICE(Circuit& c, int index) { SD(c, index, "", 0, 0, 0, 0, 0); }

int UFN(const Circuit& c, int index) { return Dev(c, index).FN; }
int UTN(const Circuit& c, int index) { return Dev(c, index).TN; }
int UON(const Circuit& c, int index) { return Dev(c, index).ON; }
int UPN(const Circuit& c, int index) { return Dev(c, index).PN; }
const std::string& DTYPE(const Circuit& c, int index) { return Dev(c, index).TYPE; }
float DVAL(const Circuit& c, int index) { return Dev(c, index).VAL; }

int U2M(const Circuit& c, int user_node) {
  if (user_node < 0 || user_node >= kUserNodes) return -1;
  return c.U_M[user_node];
}

int DFN(const Circuit& c, int index) { return U2M(c, UFN(c, index)); }
int DTN(const Circuit& c, int index) { return U2M(c, UTN(c, index)); }
int DON(const Circuit& c, int index) { return U2M(c, UON(c, index)); }
int DPN(const Circuit& c, int index) { return U2M(c, UPN(c, index)); }

int MAX_USER_NODE_NUMBER(const Circuit& c) {
  int m = 0;
  for (int i = 0; i <= c.ND && i <= kMaxDevices; ++i) {
    const DEVICE& d = c.DEV[i];
    m = std::max({m, int(d.FN), int(d.TN), int(d.ON), int(d.PN)});
  }
  return std::min(m, kUserNodes - 1);
}

// Renumbers the user nodes in use without gaps and returns how many there are besides node 0.
// Devices on nodes 0, 2 and 5 give U_M[2] = 1, U_M[5] = 2 and a result of 2; the other entries
// stay -1.
int MAKE_NODE_MAPS(Circuit& c) {
  const int m = MAX_USER_NODE_NUMBER(c);
  c.U_M.fill(-1);
  for (int i = 1; i <= c.ND && i <= kMaxDevices; ++i) {
    const DEVICE& d = c.DEV[i];
    for (int n : {d.FN, d.TN, d.ON, d.PN})
      if (n >= 0 && n < kUserNodes) c.U_M[n] = 1;
  }
  // The reference maps to 0 even when no device touches it, and the numbering below starts after
  // it.
  c.U_M[0] = 0;
  int next = 0;
  for (int n = 1; n <= m; ++n)
    if (c.U_M[n] >= 0) c.U_M[n] = static_cast<int16_t>(++next);
  return next;
}

void WRITE_MODEL_LEVELS(Circuit& c, int oa, int cc, int res, int cap, int vs) {
  c.ML = {static_cast<int16_t>(oa), static_cast<int16_t>(cc), static_cast<int16_t>(res),
          static_cast<int16_t>(cap), static_cast<int16_t>(vs)};
}

void WRITE_OP_AMP(Circuit& c, float rin, float rout, float eos, float ib, float ios, float a0, float bw) {
  c.OA = {rin, rout, eos, ib, ios, a0, bw};
}

void WRITE_CURRENT_CONVEYOR(Circuit& c, float rx, float ry, float rz, float cz, float eos, float ibx,
                            float iby) {
  // Assigned by name because EOS comes before IBX and IBY in the arguments but last in the struct.
  c.CC.RX = rx;
  c.CC.RY = ry;
  c.CC.RZ = rz;
  c.CC.CZ = cz;
  c.CC.EOS = eos;
  c.CC.IBX = ibx;
  c.CC.IBY = iby;
}

void SET_RES_TOL(Circuit& c, float tolerance) { c.RES.TOLERANCE = tolerance; }
void WRITE_CAP(Circuit& c, float tolerance, float q) { c.CAP = {tolerance, q}; }
void WRITE_IND(Circuit& c, float tolerance, float q) { c.IND = {tolerance, q}; }

void WRITE_INTERNAL_RESISTANCES(Circuit& c, float vsource, float csource, float vmeter, float ameter) {
  c.VSOURCE.RES = vsource;
  c.CSOURCE.RES = csource;
  c.VMETER.RES = vmeter;
  c.AMETER.RES = ameter;
}

void INITIALIZE_ZEKO_MODELS(Circuit& c) {
  c.ML = MODEL_LEVEL{};
  c.OA = OP_AMP_PARAMETERS{};
  c.CC = CC_PARAMETERS{};
  c.RES = RES_PARAMETERS{};
  c.CAP = REACTIVE_PARAMETERS{};
  c.IND = REACTIVE_PARAMETERS{};
  c.VSOURCE = c.CSOURCE = c.VMETER = c.AMETER = SOURCE_PARAMETERS{};
}

void DELETE_USER_NETWORK(Circuit& c) {
  // Clears the entries past ND too, so no old device reappears when the count grows again.
  for (int i = 0; i <= kMaxDevices; ++i) ZERO_DEVICE(c, i);
  c.ND = 0;
  c.ODN = 0;
  c.FILE_NAME = "NONAME";
}

bool IS_OP_AMP(std::string_view type) { return type.substr(0, 2) == "OA"; }

bool IS_CONVEYOR(std::string_view type) {
  return type.substr(0, 2) == "CC" && type != "CCVS" && type != "CCCS";
}

int NODES_USED(std::string_view type) {
  static constexpr std::string_view kTwo[] = {"VS", "CS", "RES", "CAP", "IND", "VM",
                                              "AM", "NUL", "NOR", "OC", "SC"};
  for (auto t : kTwo)
    if (type == t) return 2;
  // The controlled sources are settled before the prefix tests; IS_CONVEYOR excludes CCVS and CCCS
  // itself, since both begin with "CC".
  if (type == "VCVS" || type == "VCCS" || type == "CCVS" || type == "CCCS") return 4;
  if (IS_OP_AMP(type) || IS_CONVEYOR(type)) return 3;
  return 0;
}

bool KNOWN_DEVICE_TYPE(std::string_view type) { return NODES_USED(type) != 0; }

}  // namespace zeko
