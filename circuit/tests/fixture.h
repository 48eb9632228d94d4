// Small circuits for the tests and a screen that records what the engine shows.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "circuit/dc_analysis.h"
#include "circuit/nullor.h"
#include "circuit/roots.h"
#include "circuit/store.h"
#include "circuit/transfer_function.h"

namespace zeko::testing {

// val comes last, so a row that has a value but no third or fourth node must still spell out both
// -1s, as in {"RES", 1, 0, -1, -1, 1000}.
struct Dev {
  std::string type;
  int fn, tn, on = -1, pn = -1;
  float val = 0;
};

// Devices are numbered from 1 in list order, so a row's position in the braces is the index a test
// later uses in RecordingScreen::dc.
inline Circuit MakeCircuit(std::initializer_list<Dev> devices) {
  Circuit c;
  int i = 0;
  for (const Dev& d : devices) {
    ++i;
    SD(c, i, d.type, d.fn, d.tn, d.on, d.pn, d.val);
  }
  c.ND = static_cast<int16_t>(i);
  return c;
}

struct Shown {
  std::string title, text;
};

// The overrides store what they are given instead of drawing it. The lists and printed grow from
// call to call, while dc, tf and roots hold just the latest result, so a test that counts windows
// needs a fresh screen.
class RecordingScreen : public ZekoScreen {
 public:
  std::vector<Shown> windows, boxes;
  std::string printed;
  std::deque<std::string> answers;  // the lines the prompts receive, in order
  std::vector<std::string> prompts;
  std::vector<std::string> pickList;
  std::string pick;
  // The dc result: voltage and current of devices 1..ND (entry 0 unused).
  std::vector<std::pair<float, float>> dc;
  bool gotTf = false;
  TRANSFER_FUNCTION_PARAMETERS tf;
  std::vector<FCOMPLEX> roots;
  std::string rootsTitle;

  void ShowWindow(const WindowPlace&, std::string_view title, std::string_view text, bool) override {
    windows.push_back({std::string(title), std::string(text)});
  }
  void ShowBox(int, int, std::string_view title, std::string_view text) override {
    boxes.push_back({std::string(title), std::string(text)});
  }
  std::string Prompt(int, int, std::string_view, std::string_view prompt) override {
    prompts.emplace_back(prompt);
    // With no scripted answer left the prompt gets an empty line, so a test cannot hang waiting
    // for input.
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
  void Print(std::string_view text) override { printed += text; }
  std::string PickCircuitFile(const std::vector<std::string>& names) override {
    pickList = names;
    return pick;
  }
  void ShowAnswer(const Circuit& c) override {
    // The values must be read during this call, because DC_ANALYSIS has released the equations by
    // the time it returns. A refused analysis never gets here and leaves dc empty.
    dc.assign(c.ND + 1, {0.0f, 0.0f});
    for (int i = 1; i <= c.ND; ++i) dc[i] = {DEVICE_VOLTAGE(c, i), DEVICE_CURRENT(c, i)};
  }
  void TransferFunctionMenu(Circuit&, TRANSFER_FUNCTION_PARAMETERS& t) override {
    gotTf = true;
    tf = t;
  }
  void ShowRoots(std::string_view title, const std::vector<FCOMPLEX>& r) override {
    rootsTitle = title;
    roots = r;
  }

  std::string AllText() const {
    std::string s;
    for (const auto& w : windows) s += w.title + "|" + w.text + "\n";
    for (const auto& b : boxes) s += b.title + "|" + b.text + "\n";
    return s;
  }
};

// The branch table of a modelled circuit as "TYPE(f,t)=v" texts (v only when valued).
inline std::vector<std::string> Branches(const Circuit& c) {
  std::vector<std::string> out;
  // NB is the next free branch number, so the last branch is NB - 1 and branch i lands in out[i -
  // 1].
  for (int i = 1; i < c.NB; ++i) {
    const std::string& t = BTYPE(c, i);
    std::string s = t.empty() ? "-" : t + "(" + std::to_string(BFN(c, i)) + "," + std::to_string(BTN(c, i)) + ")";
    if (t == "RES" || t == "CAP" || t == "CS" || t == "VS") {
      char buf[32];
      // %g keeps six significant digits, so 1.592356688e-7 is written as 1.59236e-07 in the
      // expected lists.
      std::snprintf(buf, sizeof buf, "=%g", double(BVAL(c, i)));
      s += buf;
    }
    out.push_back(s);
  }
  return out;
}

// Runs "T(s) analysis" and hands back the transfer function (N = 0 when refused).
inline TRANSFER_FUNCTION_PARAMETERS TransferFunction(Circuit& c, RecordingScreen* record = nullptr) {
  RecordingScreen local;
  RecordingScreen& s = record ? *record : local;
  GET_TF(c, s);
  return s.gotTf ? s.tf : TRANSFER_FUNCTION_PARAMETERS{};
}

}  // namespace zeko::testing
