// The circuit editor (device entry, change, delete, the paged device table) and the
// model level and parameter menus.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "circuit/models.h"
#include "circuit/program/program.h"
#include "circuit/program/format.h"
#include "circuit/program/text_window.h"
#include "platform/pc/conio.h"

namespace zeko {

using namespace tw;

namespace {

constexpr char V = static_cast<char>(179);
constexpr const char* kEditor = "Zeko Editor";

// The entry buffers of the device being entered.
struct Entry {
  std::string TYPE;
  // -1 means not entered yet, because 0 is a valid node, the reference.
  int FN = -1, TN = -1, ON = -1, PN = -1;
  float VAL = 0;
};

// Works directly on the circuit and screen of the Program it was built from, so that Program must
// outlive it. The menus lead to ADDEVS, MODDEVS, CHANGE_DEVICE_MODELS and CHANGE_MODEL_PARAMETERS.
// Device entry goes through READEV, which collects the answers in e_ and stores the finished
// device with SD. Windows are drawn over what is on the screen, so the methods clear the full
// window and draw the table again after a dialogue.
class Editor {
 public:
  explicit Editor(Program& p) : p_(p), c_(p.c), s_(p.screen) {}

  // Draws the device as far as it has been entered. Nodes are tested from PN down, so the longest
  // set known decides the form shown. The value stays blank because it is the last answer asked
  // for.
  void SHOW_DEVICE(int d) {
    MENU_STRUCT w = MAKE_WINDOW(7, 18, 73, 20, 0, BOX_COLORS, Format("Device %i", d));
    pc::gotoxy(4, 1);
    pc::cputs("Type: " + e_.TYPE);
    pc::gotoxy(20, 1);
    if (e_.PN >= 0)
      pc::cputs(Format("Nodes: %d, %d, %d, %d", e_.FN, e_.TN, e_.ON, e_.PN));
    else if (e_.ON >= 0)
      pc::cputs(Format("Nodes: %d, %d, %d", e_.FN, e_.TN, e_.ON));
    else if (e_.TN < 0)
      pc::cputs("Nodes:");
    else
      pc::cputs(Format("Nodes: %d, %d", e_.FN, e_.TN));
    pc::gotoxy(45, 1);
    pc::cputs("Value:");
    (void)w;
  }

  // Two or three node numbers 0 to 99.
  void GET_N_NODES(int count, const char* prompt, int d, int* a, int* b, int* c3) {
    // Asks until the answer is valid; there is no way to cancel. The results are written after all
    // the numbers have passed, so a refused answer leaves the entry as it was.
    for (;;) {
      SHOW_DEVICE(d);
      const std::string ans = s_.Prompt(22, 70, "Enter node numbers, separated by a space.  ", prompt);
      int x = 0, y = 0, z = 0;
      // sscanf stops after count numbers and ignores the rest: 3 4 5 is taken as 3 and 4 when two
      // are wanted. An empty answer gives EOF, which also differs from count.
      const int got = count == 2 ? std::sscanf(ans.c_str(), "%d %d", &x, &y) : std::sscanf(ans.c_str(), "%d %d %d", &x, &y, &z);
      if (got != count) {
        if (count == 2)
          s_.ShowBox(20, 24, "ERROR", "Enter TWO node numbers.");
        else
          s_.ShowBox(20, 26, "ERROR", "Enter THREE node numbers.");
        continue;
      }
      auto bad = [](int n) { return n < 0 || n > 99; };
      if (bad(x) || bad(y) || (count == 3 && bad(z))) {
        s_.ShowBox(20, 40, "ERROR", "Node numbers must be between 0 and 99.");
        continue;
      }
      *a = x, *b = y;
      if (c3) *c3 = z;
      return;
    }
  }

  // Stores into e_.VAL once a finite number has been read. Text behind the number is ignored, so
  // 1e3 is 1000 but 1k is 1.
  void GET_VALUE(int d, const char* quantity, const char* unit) {
    for (;;) {
      SHOW_DEVICE(d);
      const std::string ans = s_.Prompt(22, 70, Format("Describe device %i. Device type is %s. ", d, e_.TYPE.c_str()),
                                        Format("Enter the %s (in %s):   ", quantity, unit));
      float v = 0;
      // A value that is not finite would poison every analysis: refused like letters.
      if (std::sscanf(ans.c_str(), "%g", &v) == 1 && std::isfinite(v)) {
        e_.VAL = v;
        return;
      }
      s_.ShowBox(20, 30, "ERROR", "Enter one real number.");
    }
  }

  void PRINT_HELP() {
    MENU_STRUCT w = MAKE_WINDOW(1, 1, 80, 25, 0, BOX_COLORS, "Zeko   Version 0.20");
    LINES_TO_WINDOW(
        w, std::string("                             Valid Devices\n") +
               "    VS  = voltage source               CS  = current source\n" +
               "    NUL = nullator                     NOR = norator\n" +
               "    OC  = open circuit                 SC  = short circuit\n" +
               "    OA  = op amp                       RES = resistor\n" +
               "    CAP = capacitor                    IND = inductor\n" +
               "    VM  = voltmeter                    AM  = ammeter\n" +
               "    VCVS, CCVS, VCCS, CCCS = dependent sources\n\n" + "                             Valid Commands\n" +
               "    END  : Ends the device list" + "        BCK : backs up one device\n" +
               "    Help : Prints this table\n\n" + "Circuits can contain no more than 50 devices.\n" +
               "The reference node must be numbered as node 0.\n" + "The largest node number is 99.\n\n" +
               "Branch currents are directed from node n1 to node n2 and from " +
               "node n3 to node\nn4. Branch voltages have the associated " +
               "reference directions used in the\npassive convention, e.g. the" +
               " voltage at node n1 minus the voltage at node n2.\n\n" + "Hit <Return> to continue.\n");
    WAIT_FOR_ENTER();
    WAIT_FOR_ENTER();
    CLEAR_FULL_WINDOW(kEditor);
  }

  // Enters device d. Mode 1 is for adding, when ADDEVS has already raised ND to d; mode 0 replaces
  // an existing device and treats the commands as invalid types. Returns 1 for END and 0
  // otherwise. The commands work by lowering ND, which ADDEVS raises again on its next turn.
  int READEV(int d, int mode) {
    const int nd0 = c_.ND;
    // Without the reset, nodes of the previous device would show in the window and be stored with
    // a type that uses fewer.
    e_ = Entry{};
    for (;;) {
      SHOW_DEVICE(d);
      const std::string ans =
          s_.Prompt(22, 70, Format("Describe device %i. Enter device type Help for help", d),
                    Format("Enter the device type of device %d: ", d));
      std::string word;
      // Takes the first word: leading spaces are skipped and the next space ends it. The cast to
      // unsigned char is needed because toupper is undefined for negative char values other than
      // EOF.
      for (char ch : ans) {
        if (ch == ' ') {
          if (word.empty()) continue;
          break;
        }
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
      }
      // Five characters are kept, the length of the built-in part names, so oa741x becomes OA741,
      // while resistor becomes RESIS and is refused.
      word = word.substr(0, 5);
      e_.TYPE = word;
      const std::string& t = word;
      auto twoAndValue = [&](const char* q, const char* u) {
        GET_N_NODES(2, "Enter the from node and to node:  ", d, &e_.FN, &e_.TN, nullptr);
        GET_VALUE(d, q, u);
      };
      // The order of these tests matters: CCCS and CCVS also begin with CC and must be matched
      // before the conveyor prefix. OA or CC with another ending is accepted here, and
      // SELECT_OP_AMP or SELECT_CC uses the editable record when no built-in part has that name.
      if (t == "VS") twoAndValue("voltage", "volts");
      else if (t == "CS") twoAndValue("current", "amps");
      else if (t == "RES") twoAndValue("resistance", "ohms");
      else if (t == "CAP") twoAndValue("capacitance", "farads");
      else if (t == "IND") twoAndValue("inductance", "henries");
      else if (t == "VM" || t == "AM" || t == "NUL" || t == "NOR" || t == "OC" || t == "SC")
        GET_N_NODES(2, "Enter the from node and to node:  ", d, &e_.FN, &e_.TN, nullptr);
      else if (t == "CCCS" || t == "VCVS" || t == "VCCS" || t == "CCVS") {
        // The controlled pair goes into FN and TN and the controlling pair into ON and PN,
        // matching f, t, o and p of the source models. The gain's unit is output over control, for
        // example a/v for VCCS.
        GET_N_NODES(2, "from node and to node of the controlled branch  ", d, &e_.FN, &e_.TN, nullptr);
        GET_N_NODES(2, "from node and to node of the controlling branch ", d, &e_.ON, &e_.PN, nullptr);
        GET_VALUE(d, "gain", t == "CCCS" ? "a/a" : t == "VCVS" ? "v/v" : t == "VCCS" ? "a/v" : "v/a");
      } else if (t.rfind("OA", 0) == 0)
        GET_N_NODES(3, "Enter the - node, + node, and output node: ", d, &e_.FN, &e_.TN, &e_.ON);
      else if (t.rfind("CC", 0) == 0)
        GET_N_NODES(3, "Enter the x node, y node, and the z node:  ", d, &e_.FN, &e_.TN, &e_.ON);
      else if (mode == 1 && t == "HELP") {
        // Takes back the raise made by ADDEVS, so the same device number is asked for again.
        --c_.ND;
        PRINT_HELP();
        return 0;
      } else if (mode == 1 && t == "BCK") {
        // One for the raise and one for the device before. At device 5, ND drops to 3 and the next
        // turn asks for device 4 again. At device 1 it reaches -1, which makes ADDEVS stop.
        c_.ND = static_cast<int16_t>(c_.ND - 2);
        return 0;
      } else if (mode == 1 && t == "END") {
        --c_.ND;
        return 1;
      } else {
        s_.ShowBox(20, 36, "ERROR", "Invalid entry. Type Help for help.");
        continue;
      }
      break;
    }
    // Reached after type, nodes and value have all been accepted, so no half-entered device is
    // stored from here; the commands return before this line.
    if (mode == 0 || c_.ND == nd0) SD(c_, d, e_.TYPE, e_.FN, e_.TN, e_.ON, e_.PN, e_.VAL);
    return 0;
  }

  // Shows up to nine devices starting with s. A start below 2 becomes 1, so callers can pass ND -
  // 8 to see the end of the list: 12 devices give 4 to 12, while 5 devices give -3 and so 1 to 5.
  void PRINT_PAGE_USER_NETWORK(int s) {
    if (s < 2) s = 1;
    if (c_.ND < 1) return;
    const int last = std::min<int>(s + 8, c_.ND);
    // Widths of the four columns between the bars. The format strings below are padded to the same
    // 8, 8, 18 and 21 characters, so a change to one needs the other.
    const std::vector<int> widths{8, 8, 18, 21};
    std::string t = RULE(widths, 218, 194, 191);
    t += Format("%c device %c device %c%s%c%s%c\n", V, V, V, "       nodes      ", V, "      parameter      ", V);
    t += RULE(widths, 195, 197, 180);
    t += Format("%c    #   %c  type  %c%s%c%s%c\n", V, V, V, "  n1  n2  n3  n4  ", V, "        value        ", V);
    t += RULE(widths, 195, 197, 180);
    for (int i = s; i <= last; ++i) {
      const std::string& type = DTYPE(c_, i);
      const int f = UFN(c_, i), to = UTN(c_, i), o = UON(c_, i), p = UPN(c_, i);
      const float v = DVAL(c_, i);
      // The row form depends on what the type carries: two nodes and a value, three nodes and no
      // value, four nodes and a gain, or, for the rest such as VM and NUL, two nodes with ? as the
      // unit.
      if (type == "VS" || type == "CS" || type == "RES" || type == "CAP" || type == "IND") {
        const char* unit = type == "VS" ? "volts" : type == "CS" ? "amps" : type == "RES" ? "ohms" : type == "CAP" ? "farads" : "henrys";
        t += Format("%c   %2d   %c %5s  %c  %2d  %2d          ", V, i, V, type.c_str(), V, f, to);
        t += Format("%c  %10.3g %6s  %c\n", V, v, unit, V);
      } else if (type.rfind("OA", 0) == 0 || IS_CONVEYOR(type)) {
        t += Format("%c   %2d   %c %5s  %c  %2d  %2d  %2d      ", V, i, V, type.c_str(), V, f, to, o);
        t += Format("%c                     %c\n", V, V);
      } else if (type == "VCVS" || type == "VCCS" || type == "CCVS" || type == "CCCS") {
        const char* unit = type == "VCVS" ? "v/v" : type == "VCCS" ? "a/v" : type == "CCVS" ? "v/a" : "a/a";
        t += Format("%c   %2d   %c %5s  %c  %2d  %2d  %2d  %2d  ", V, i, V, type.c_str(), V, f, to, o, p);
        t += Format("%c  %10.3g %6s  %c\n", V, v, unit, V);
      } else {
        t += Format("%c   %2d   %c %5s  %c  %2d  %2d          ", V, i, V, type.c_str(), V, f, to);
        t += Format("%c  %10.3g %6s  %c\n", V, v, "?", V);
      }
    }
    t += RULE(widths, 192, 193, 217);
    // The height follows the rows: n devices need n + 6 lines of text, made of five heading lines,
    // n rows and the closing rule. Nine devices make 15 lines in a window that ends at row 18.
    MENU_STRUCT w = MAKE_WINDOW(2, 2, 64, 2 + (last - s + 1) + 7, 0, BOX_COLORS,
                                Format("%s.CKT contains %i devices.", c_.FILE_NAME.c_str(), c_.ND));
    LINES_TO_WINDOW(w, t);
  }

  int ADDEVS() {
    CLEAR_FULL_WINDOW(kEditor);
    PRINT_PAGE_USER_NETWORK(c_.ND - 8);
    for (;;) {
      if (c_.ND >= kMaxDevices) {
        s_.ShowBox(8, 60, "No devices can be added.", "The network contains the maximum number of devices.");
        break;
      }
      // READEV depends on this raise: its commands undo it, and a stored device keeps it.
      ++c_.ND;
      const int r = READEV(c_.ND, 1);
      CLEAR_FULL_WINDOW(kEditor);
      PRINT_PAGE_USER_NETWORK(c_.ND - 8);
      if (r == 1) break;
      // BCK at device 1 left ND at -1, so the count goes back to 0 and entry ends.
      if (c_.ND < 0) {
        c_.ND = 0;
        break;
      }
    }
    CLEAR_FULL_WINDOW(kEditor);
    return 1;
  }

  // 0: no device (the modify and delete commands then do nothing).
  int DEVICE_NUMBER(const char* title) {
    // Text that is not a number reads as 0 and so counts as no device. A number outside the range
    // brings the question back without a message.
    for (;;) {
      const std::string ans = s_.Prompt(20, 70, title, Format("Enter the number (1 to %d) of the device  ", c_.ND));
      const long n = std::strtol(ans.c_str(), nullptr, 10);
      if (n >= 0 && n <= c_.ND) return static_cast<int>(n);
    }
  }

  // Deletes a device by moving the later ones down one place. With 5 devices, deleting 2 turns 3,
  // 4 and 5 into 2, 3 and 4 and clears entry 5. The clearing uses ND as its index, so it must come
  // before the decrement.
  void RENUMBER(int from) {
    if (from < 1 || from > c_.ND) return;
    for (int i = from; i < c_.ND; ++i) c_.DEV[i] = c_.DEV[i + 1];
    ZERO_DEVICE(c_, c_.ND);
    --c_.ND;
  }

  int MODDEVS() {
    if (c_.ND < 1) {
      s_.ShowBox(20, 32, "Error", "There are no devices to change.");
      return 0;
    }
    CLEAR_FULL_WINDOW(kEditor);
    PRINT_PAGE_USER_NETWORK(1);
    MOUSE_RESET_AND_HIDE();
    const ACTION_MENU_STRUCT menu{62, 5, 16, MENU_COLORS, "Modify mode",
                                  {{"Change a device",
                                    [&](int) {
                                      const int n = DEVICE_NUMBER("Modify a Device");
                                      if (n > 0) READEV(n, 0);
                                      CLEAR_FULL_WINDOW(kEditor);
                                      PRINT_PAGE_USER_NETWORK(1);
                                      return 1;
                                    }},
                                   {"Delete a device",
                                    [&](int) {
                                      const int n = DEVICE_NUMBER("Delete a Device");
                                      if (n > 0) RENUMBER(n);
                                      CLEAR_FULL_WINDOW(kEditor);
                                      PRINT_PAGE_USER_NETWORK(1);
                                      return 2;
                                    }},
                                   {"Page",
                                    [&](int) {
                                      PRINT_PAGE_USER_NETWORK(1);
                                      // NEXT_START gets the page length 9, the number of rows
                                      // PRINT_PAGE_USER_NETWORK can show. A negative result ends
                                      // paging, and an unchanged start is not drawn again.
                                      for (int pos = 1;;) {
                                        const int n = NEXT_START(pos, 1, c_.ND, 9);
                                        if (n < 0) break;
                                        if (n != pos) {
                                          CLEAR_FULL_WINDOW(kEditor);
                                          PRINT_PAGE_USER_NETWORK(pos = n);
                                        }
                                      }
                                      return 3;
                                    }},
                                   {"eXit modify mode", RET_ESC}}};
    RUN_MENU(menu);
    CLEAR_FULL_WINDOW(kEditor);
    return 2;
  }

  // --- model levels and parameters ---

  float NEW_VALUE(const char* title, const char* prompt) {
    // Follows the rule of GET_VALUE: one finite number, asked for until it comes. Zero is accepted
    // and has a meaning in the models, such as an op amp ROUT of 0 becoming a short.
    for (;;) {
      const std::string ans = s_.Prompt(18, 70, title, prompt);
      float v = 0;
      if (std::sscanf(ans.c_str(), "%g", &v) == 1 && std::isfinite(v)) return v;
      s_.ShowBox(21, 30, "ERROR", "Enter one real number.");
    }
  }

  // %i also reads hexadecimal and octal, so 0x3 is 3 and 010 is 8. Checking the range is left to
  // the caller.
  int NEW_INT(const char* title, const char* prompt) {
    for (;;) {
      const std::string ans = s_.Prompt(20, 74, title, prompt);
      int v = 0;
      if (std::sscanf(ans.c_str(), "%i", &v) == 1) return v;
      s_.ShowBox(22, 20, "ERROR", "Enter an integer.");
    }
  }

  // Lists the editable record, which op amps without a built-in part name use. The units shown are
  // those MODEL_OA scales from, for instance megohms by 1e6 and millivolts by 1e-3, so both must
  // change together.
  void SHOW_OA() {
    MENU_STRUCT w = MAKE_WINDOW(5, 5, 50, 13, 0, BOX_COLORS, "Op Amp Parameters");
    const OP_AMP_PARAMETERS& o = c_.OA;
    LINES_TO_WINDOW(w, Format("dc gain, A0 = %g v/v\n", o.A0) + Format("input resistance, Rin = %g Mohms\n", o.RIN) +
                           Format("output resistance, Rout = %g ohms\n", o.ROUT) +
                           Format("offset voltage, eos = %g mv\n", o.EOS) + Format("offset current, ios = %g ua\n", o.IOS) +
                           Format("bias current, ib = %g ua\ngain ", o.IB) +
                           Format("bandwidth product, GBP = %g Mrad/sec\n", o.BW));
  }

  void SHOW_CC() {
    MENU_STRUCT w = MAKE_WINDOW(5, 5, 50, 13, 0, BOX_COLORS, "Current Conveyor Parameters");
    const CC_PARAMETERS& k = c_.CC;
    LINES_TO_WINDOW(w, Format("input resistance, Rx = %g ohms\n", k.RX) + Format("input resistance, Ry = %g Mohms\n", k.RY) +
                           Format("output resistance, Rz = %g Mohms\n", k.RZ) +
                           Format("output capacitance, Cz = %g pf\n", k.CZ) + Format("offset voltage, eos = %g uv\n", k.EOS) +
                           Format("bias current, ibx = %g na\n", k.IBX) + Format("bias current, iby = %g na\n", k.IBY));
  }

  // These resistances take effect at level 2 of the meter and source models; level 1 does not use
  // them.
  void SHOW_SOURCE() {
    MENU_STRUCT w = MAKE_WINDOW(2, 2, 57, 7, 0, BOX_COLORS, "Source and Meter Parameters");
    LINES_TO_WINDOW(w, Format("voltage source output resistance = %g ohms\n", c_.VSOURCE.RES) +
                           Format("current source output resistance = %g Mohms\n", c_.CSOURCE.RES) +
                           Format("voltmeter input resistance = %g Mohms\n", c_.VMETER.RES) +
                           Format("ammeter input resistance = %g ohms\n", c_.AMETER.RES));
  }

  // A list of 1 shows op amps and conveyors, another number the rest. The op amp and conveyor
  // numbers printed here are the case labels in MODEL_OA and MODEL_CC, so renumbering one means
  // changing the other.
  void SHOW_AVAILABLE_MODELS(int list) {
    MENU_STRUCT w = MAKE_WINDOW(2, 2, 48, 18, 0, BOX_COLORS, "Avaiable Device Models");
    if (list == 1)
      LINES_TO_WINDOW(w, std::string("Op Amp Models:\n     1. ideal op amps\n") + "     2. offset voltages and currents\n" +
                             "     3. finite gain, Rin and nonzero Rout\n" + "     4. finite gain, Rin and nonzero Rout,\n" +
                             "        offset voltages and currents,\n" + "     5. finite GBP, Rin and nonzero Rout\n\n" +
                             "Current Conveyor Models:\n     1. ideal current conveyors\n" +
                             "     2. offset voltages and currents\n" + "     3. input and output impedances\n" +
                             "     4. input and output impedances,\n" + "        offset voltages and currents\n");
    else
      LINES_TO_WINDOW(w, std::string("Resistor Models:\n     1. ideal resistors\n\n\n") +
                             "Capacitor Models:\n     1. ideal capacitors\n\n\n" + "Meters and Independent Sources\n" +
                             "     1. ideal meters and sources\n" + "     2. input or output resistances\n");
  }

  void SHOW_CURRENT_MODELS() {
    MENU_STRUCT w = MAKE_WINDOW(52, 5, 77, 9, 0, BOX_COLORS, "Current Models");
    LINES_TO_WINDOW(w, Format("op amps              %i\n", c_.ML.OA) + Format("current conveyors    %i\n", c_.ML.CC) +
                           Format("meters and sources   %i\n", c_.ML.VS));
  }

  int CHANGE_DEVICE_MODELS() {
    MOUSE_RESET_AND_HIDE();
    CLEAR_FULL_WINDOW(kEditor);
    auto level = [&](int list, const char* title, int most, int16_t& member) {
      SHOW_AVAILABLE_MODELS(list);
      const int v = NEW_INT(title, "Enter the integer corresponding to the desired model: ");
      // A number out of range is dropped without a message and the old level stays: 6 for op amps
      // changes nothing. A level without a case in MODEL_OA or MODEL_CC would leave those devices
      // without branches.
      if (v >= 1 && v <= most) member = static_cast<int16_t>(v);
      CLEAR_FULL_WINDOW(kEditor);
      return 1;
    };
    const ACTION_MENU_STRUCT menu{
        52, 12, 25, MENU_COLORS, "Select Models",
        {{"Op amps", [&](int) { return level(1, "Select Op Amp Model", kOpAmpLevels, c_.ML.OA); }},
         {"Current conveyors", [&](int) { return level(1, "Select Current Conveyor Model", kConveyorLevels, c_.ML.CC); }},
         {"Meters and sources",
          [&](int) { return level(2, "Select Meter and Independent Source Model", kSourceLevels, c_.ML.VS); }},
         {"eXit to previous menu", RET_ESC}}};
    RUN_MENU(menu, [&] { SHOW_CURRENT_MODELS(); });
    CLEAR_FULL_WINDOW(kEditor);
    return 1;
  }

  // Edits the circuit's own records in place. They act when MODEL next runs, because SELECT_OP_AMP
  // and SELECT_CC copy them per device. A device named after a built-in part keeps that part's
  // values whatever is set here.
  int CHANGE_MODEL_PARAMETERS() {
    MOUSE_RESET_AND_HIDE();
    CLEAR_FULL_WINDOW(kEditor);
    auto value = [&](const char* title, const char* prompt, float& member) {
      member = NEW_VALUE(title, prompt);
      return 1;
    };
    const char* oa = "Op Amp Parameters";
    const char* cc = "Current Conveyor Parameters";
    const char* ccs = "Current Conveyors Parameters";
    const char* src = "Source and Meter Parameters";
    OP_AMP_PARAMETERS& o = c_.OA;
    CC_PARAMETERS& k = c_.CC;
    const ACTION_MENU_STRUCT oaMenu{
        55, 5, 21, MENU_COLORS, "Select Parameter",
        {{"DC gain", [&](int) { return value(oa, "Enter the dc gain, A0, of op amps (v/v) : ", o.A0); }},
         {"Input resistance", [&](int) { return value(oa, "Enter the input impedance, Rin, of op amps (Mohms) : ", o.RIN); }},
         {"Output resistance",
          [&](int) { return value(oa, "Enter the output impedance, Rout, of op amps (ohms) : ", o.ROUT); }},
         {"offset Voltage", [&](int) { return value(oa, "Enter the input offset voltage, eos, of op amps (mv) : ", o.EOS); }},
         {"offset Current", [&](int) { return value(oa, "Enter the input offset current, ios, of op amps (ua) : ", o.IOS); }},
         {"Bias current", [&](int) { return value(oa, "Enter the bias current, ib, of op amps (ua) : ", o.IB); }},
         {"GBP", [&](int) { return value(oa, "Enter the GBP of op amps (Mrad/sec) : ", o.BW); }},
         {"eXit to previous menu", RET_ESC}}};
    const ACTION_MENU_STRUCT ccMenu{
        55, 5, 21, MENU_COLORS, "Select Parameter",
        {{"Rx", [&](int) { return value(cc, "Enter the resistance, Rx, of current conveyors (ohms) : ", k.RX); }},
         {"Ry", [&](int) { return value(cc, "Enter the resistance, Ry, of current conveyors (Mohms): ", k.RY); }},
         {"Rz", [&](int) { return value(cc, "Enter the resistance, Rz, of current conveyors (Mohms): ", k.RZ); }},
         {"Cz", [&](int) { return value(cc, "Enter the capacitance, Cz, of current conveyors (pf) : ", k.CZ); }},
         {"vos", [&](int) { return value(ccs, "Enter the offset voltage, vos, of current conveyors (uv) : ", k.EOS); }},
         {"ibx", [&](int) { return value(ccs, "Enter the bias current, ibx, of current conveyors (na) : ", k.IBX); }},
         {"iby", [&](int) { return value(ccs, "Enter the bias current, iby, of current conveyors (na) : ", k.IBY); }},
         {"eXit to previous menu", RET_ESC}}};
    const ACTION_MENU_STRUCT srcMenu{
        42, 9, 34, MENU_COLORS, "Select Parameter",
        {{"Voltage source output resistance",
          [&](int) { return value(src, "Enter the output resistance of voltage sources (ohms): ", c_.VSOURCE.RES); }},
         {"Current source output resistance",
          [&](int) { return value(src, "Enter the output resistance of current sources (Mohms): ", c_.CSOURCE.RES); }},
         {"voltMeter input resistance",
          [&](int) { return value(src, "Enter the input resistance of voltmeters (Mohms): ", c_.VMETER.RES); }},
         {"Ammeter input resistance",
          [&](int) { return value(src, "Enter the input resistance of ammeters (ohms): ", c_.AMETER.RES); }},
         {"eXit to previous menu", RET_ESC}}};
    // Runs one parameter menu together with the listing that show draws. The full window is
    // cleared before and after, so neither menu leaves remains under the other.
    auto sub = [&](const ACTION_MENU_STRUCT& menu, std::function<void()> show) {
      CLEAR_FULL_WINDOW(kEditor);
      RUN_MENU(menu, show);
      CLEAR_FULL_WINDOW(kEditor);
      return 1;
    };
    // The entries capture sub and the menus above by reference. This holds because RUN_MENU is
    // called below, while those locals still exist.
    const ACTION_MENU_STRUCT menu{48, 5, 29, MENU_COLORS, "Change Model Parameters",
                                  {{"Op amp parameters", [&](int) { return sub(oaMenu, [&] { SHOW_OA(); }); }},
                                   {"Current Conveyor parameters", [&](int) { return sub(ccMenu, [&] { SHOW_CC(); }); }},
                                   {"Source and meter parameters", [&](int) { return sub(srcMenu, [&] { SHOW_SOURCE(); }); }},
                                   {"eXit to editor menu", RET_ESC}}};
    RUN_MENU(menu);
    CLEAR_FULL_WINDOW(kEditor);
    return 1;
  }

 private:
  Program& p_;
  Circuit& c_;
  PcScreen& s_;
  Entry e_;
};

}  // namespace

// Runs the editor menu until the user leaves it. The actions change p.c at once, so there is no
// step that applies or discards them on leaving. The editor object must live as long as the menu,
// whose actions refer to it.
int ZEKO_EDIT(Program& p) {
  Editor e(p);
  MOUSE_RESET_AND_HIDE();
  CLEAR_FULL_WINDOW(kEditor);
  const ACTION_MENU_STRUCT menu{20, 10, 25, MENU_COLORS, "Editor",
                                {{"Add a device", [&](int) { return e.ADDEVS(); }},
                                 {"Change a device", [&](int) { return e.MODDEVS(); }},
                                 {"Delete the circuit",
                                  [&](int) {
                                    DELETE_USER_NETWORK(p.c);
                                    return 1;
                                  }},
                                 {"change device Models", [&](int) { return e.CHANGE_DEVICE_MODELS(); }},
                                 {"change model Parameters", [&](int) { return e.CHANGE_MODEL_PARAMETERS(); }},
                                 {"eXit Editor", RET_ESC}}};
  RUN_MENU(menu);
  p.screen.ClearScreen();
  return 1;
}

}  // namespace zeko
