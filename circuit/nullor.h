// The modelled network: every device becomes nullators, norators, resistors,
// capacitors and current sources at the model level chosen for its family.
#pragma once

#include <string_view>

#include "circuit/screen.h"
#include "circuit/store.h"

namespace zeko {

void SB(Circuit& c, int index, std::string_view type, int fn, int tn, float value);
void ZERO_BRANCH(Circuit& c, int index);
int BFN(const Circuit& c, int index);
int BTN(const Circuit& c, int index);
float BVAL(const Circuit& c, int index);
const std::string& BTYPE(const Circuit& c, int index);

void DELETE_MODELED_NETWORK(Circuit& c);
// Builds the modelled network from the device table into an empty branch table.
// An unknown device type prints "oops\n" and adds nothing.
void MODEL(Circuit& c, ZekoScreen& screen);
void MODEL(Circuit& c);

// A uniformly distributed factor in -1 ... +1.
float RND(Circuit& c);

// Per-device models: d is the device's own branch index, nodes are modelled numbers.
void MODEL_NUL(Circuit& c, int d, int f, int t);
void MODEL_NOR(Circuit& c, int d, int f, int t);
void MODEL_SC(Circuit& c, int d, int f, int t);
void MODEL_OC(Circuit& c, int d, int f, int t);
void MODEL_RES(Circuit& c, int d, int f, int t, float v);
void MODEL_CAP(Circuit& c, int d, int f, int t, float v);
void MODEL_IND(Circuit& c, int d, int f, int t, float v);
void MODEL_VM(Circuit& c, int d, int f, int t);
void MODEL_AM(Circuit& c, int d, int f, int t);
void MODEL_VS(Circuit& c, int d, int f, int t, float v);
void MODEL_CS(Circuit& c, int d, int f, int t, float v);
void MODEL_VCVS(Circuit& c, int d, int f, int t, int o, int p, float k);
void MODEL_CCVS(Circuit& c, int d, int f, int t, int o, int p, float k);
void MODEL_VCCS(Circuit& c, int d, int f, int t, int o, int p, float k);
void MODEL_CCCS(Circuit& c, int d, int f, int t, int o, int p, float k);
void MODEL_OA(Circuit& c, int d, std::string_view type, int f, int t, int o);
void MODEL_CC(Circuit& c, int d, std::string_view type, int x, int y, int z);
void MODEL_IDEAL_CC(Circuit& c, int e, std::string_view type, int x, int y, int z);

// "print Modelled network": the branches of the most recent analysis.
int PRINT_MODELED_NETWORK(Circuit& c, ZekoScreen& screen);

}  // namespace zeko
