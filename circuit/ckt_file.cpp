/*
 * Turns a circuit into the text of a .CKT file and back, and runs the load, save and fatal-error
 * dialogs around that. Reading takes fields in a fixed order: device count, devices, five model
 * levels, parameters, output device. Writing emits the same order, so a field added on one side
 * must be added on the other. Loading works on a copy and replaces the circuit in memory only when
 * the devices were read. Saving asks for a name first, while the fatal-error path asks nothing and
 * writes to a fixed name.
 */
#include "circuit/ckt_file.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "circuit/models.h"
#include "circuit/nullor.h"
#include "platform/base/files.h"
#include "platform/base/number_text.h"

namespace zeko {

namespace fs = std::filesystem;

namespace {

// The file's integers ("%d"); its real numbers go through the suite's "%g" writer.
std::string IntText(int v) { return std::to_string(v); }

// Six significant digits are kept, so a value can change in a save and reload: 1234567 is written
// as 1.23457e+06 and comes back as 1234570.
std::string FloatText(float v) { return suite::format_g(v, 6); }

// The reader's conversions skip any white space, line ends included, so the file is
// read as a sequence of blank-separated fields.
class Fields {
 public:
  explicit Fields(std::string_view text) : text_(text) {}

  // The result is a view into the text given to the constructor, so that text must outlive both
  // this object and the fields taken from it.
  std::optional<std::string_view> Next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // A whole field that is an integer; nothing when absent or not one.
  std::optional<long long> Int() {
    auto f = Next();
    if (!f) return std::nullopt;
    std::string_view s = *f;
    // from_chars does not accept a leading plus sign, so it is dropped here.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    long long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The pointer test refuses a number with trailing characters: "12a" stops at the "a". A value
    // too large for long long fails through the error code.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
  }

  // A whole field that is a finite number within single precision.
  std::optional<float> Float() {
    auto f = Next();
    if (!f) return std::nullopt;
    std::string_view s = *f;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // This test comes before the range test because from_chars sets the pointer past the number
    // even when the value does not fit.
    if (r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) {
      // Too small for a double is zero for our purposes; too large is refused.
      const bool tiny = s.find("e-") != std::string_view::npos || s.find("E-") != std::string_view::npos;
      if (!tiny) return std::nullopt;
      v = 0;
    } else if (r.ec != std::errc()) {
      return std::nullopt;
    }
    // from_chars also reads "inf" and "nan", which are refused here. The limit comes before the
    // cast because converting a double beyond the float range is undefined: 1e39 is refused, 1e38
    // passes.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
    return static_cast<float>(v);
  }

  // Reads n numbers in a row. On failure the entries before the bad field have already been stored
  // in out, so the caller must not use the array then.
  bool Floats(float* out, int n) {
    for (int i = 0; i < n; ++i) {
      auto v = Float();
      if (!v) return false;
      out[i] = *v;
    }
    return true;
  }

 private:
  std::string_view text_;
  // Index of the first character not yet consumed; it only moves forward, so a field cannot be
  // read twice.
  std::size_t pos_ = 0;
};

std::string Upper(std::string_view s) {
  std::string u(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

// Takes long long so that a number from the file is checked before it is narrowed to int or
// int16_t. Both ends belong to the range.
bool InRange(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

// Reads one device line into the table; the reason on failure.
std::optional<std::string> ReadDevice(Circuit& c, Fields& in, int index) {
  const std::string which = "Device " + IntText(index) + ": ";
  auto type = in.Next();
  if (!type) return which + "the file ends before this device.";
  // The type is checked before the nodes are read, since the number of nodes in use depends on it.
  // The message quotes at most 12 characters, so a binary file cannot flood the window.
  if (type->size() > static_cast<std::size_t>(kTypeLength) || !KNOWN_DEVICE_TYPE(*type))
    return which + "unknown type " + std::string(type->substr(0, 12)) + ".";
  const int used = NODES_USED(*type);
  long long nodes[4];
  // Four node fields are present on each line whatever the type, so all four are read to stay in
  // step with the value that follows.
  for (int k = 0; k < 4; ++k) {
    auto n = in.Int();
    if (!n) return which + "a node is missing or not a whole number.";
    // A field the type does not use may hold -1, the mark of "no node".
    const long long lowest = k < used ? 0 : -1;
    // Only a node between -99999 and 99999 is shown as digits; a larger one may not fit an int and
    // is called "number" instead.
    if (!InRange(*n, lowest, kUserNodes - 1))
      return which + "node " + (InRange(*n, -99999, 99999) ? IntText(int(*n)) : std::string("number")) +
             " is outside 0 to 99.";
    nodes[k] = *n;
  }
  auto value = in.Float();
  if (!value) return which + "the value is missing or not a number.";
  // The table is touched only after the whole line has passed, so a faulty line leaves no
  // half-filled device.
  SD(c, index, *type, int(nodes[0]), int(nodes[1]), int(nodes[2]), int(nodes[3]), *value);
  return std::nullopt;
}

// The model section; false at the first field that is missing or out of range.
bool ReadModels(Circuit& c, Fields& in) {
  // Each level counts from 1 and has its own highest value; the order here is that of the
  // arguments of WRITE_MODEL_LEVELS.
  long long levels[5];
  const int highest[5] = {kOpAmpLevels, kConveyorLevels, kResistorLevels, kCapacitorLevels, kSourceLevels};
  for (int k = 0; k < 5; ++k) {
    auto v = in.Int();
    if (!v || !InRange(*v, 1, highest[k])) return false;
    levels[k] = *v;
  }
  WRITE_MODEL_LEVELS(c, int(levels[0]), int(levels[1]), int(levels[2]), int(levels[3]), int(levels[4]));
  // Parameters are stored group by group as they are read, so a false result can leave the new
  // values of the first groups beside the old ones of the rest. The caller must then set all
  // models again.
  float oa[7], cc[7], tol, reactive[4], resistances[4];
  if (!in.Floats(oa, 7)) return false;
  WRITE_OP_AMP(c, oa[0], oa[1], oa[2], oa[3], oa[4], oa[5], oa[6]);
  if (!in.Floats(cc, 7)) return false;
  WRITE_CURRENT_CONVEYOR(c, cc[0], cc[1], cc[2], cc[3], cc[4], cc[5], cc[6]);
  if (!in.Floats(&tol, 1)) return false;
  SET_RES_TOL(c, tol);
  if (!in.Floats(reactive, 4)) return false;
  WRITE_CAP(c, reactive[0], reactive[1]);
  WRITE_IND(c, reactive[2], reactive[3]);
  if (!in.Floats(resistances, 4)) return false;
  WRITE_INTERNAL_RESISTANCES(c, resistances[0], resistances[1], resistances[2], resistances[3]);
  auto odn = in.Int();
  auto odt = in.Int();
  // The output device must be one of the devices just read, so ND has to be final before this
  // point. Zero is accepted too, which an empty circuit needs because its ND is 0.
  if (!odn || !odt || !InRange(*odn, 0, c.ND) || !InRange(*odt, 1, 2)) return false;
  c.ODN = static_cast<int16_t>(*odn);
  c.ODT = static_cast<int16_t>(*odt);
  return true;
}

}  // namespace

int READ_USER_NETWORK_FROM_FILE(Circuit& c, const std::string& name, std::string* reason) {
  // Returns 2 so that each fault can be reported and left in one statement; the text is dropped
  // when the caller passed no reason.
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return 2;
  };
  if (reason) reason->clear();
  std::optional<std::string> text;
  if (!name.empty()) text = suite::read_file(suite::resolve_case(name));
  // An empty name ends here too, because the file is not looked for and text stays without a
  // value.
  if (!text) return fail("The file cannot be opened.");
  Fields in(*text);
  auto count = in.Int();
  if (!count) return fail("The device count is missing or not a whole number.");
  if (!InRange(*count, 0, kMaxDevices))
    return fail(InRange(*count, 0, 99999) ? "It holds " + IntText(int(*count)) + " devices; at most 50 fit."
                                          : std::string("The device count is out of range."));
  c.ND = 0;
  for (int i = 1; i <= *count; ++i) {
    if (auto why = ReadDevice(c, in, i)) return fail(*why);
    // ND rises only after device i is stored. If device 4 of 6 is bad, ND stays 3 and the first
    // three devices remain usable.
    c.ND = static_cast<int16_t>(i);
  }
  return ReadModels(c, in) ? 0 : 1;
}

// Builds the whole text in memory, so the file writer gets it in one piece. Line ends are for
// people only, as the reader treats them like blanks.
std::string CIRCUIT_FILE_TEXT(const Circuit& c) {
  std::string s;
  auto g = [&](float v) { s += FloatText(v); };
  s += IntText(c.ND) + " \n";
  // Devices are numbered from 1, as in the reader; entry 0 of the table is not written.
  for (int i = 1; i <= c.ND; ++i) {
    const DEVICE& d = c.DEV[i];
    s += d.TYPE + " " + IntText(d.FN) + " " + IntText(d.TN) + " " + IntText(d.ON) + " " + IntText(d.PN) + " ";
    g(d.VAL);
    s += " \n";
  }
  const MODEL_LEVEL& ml = c.ML;
  s += IntText(ml.OA) + " " + IntText(ml.CC) + " " + IntText(ml.RES) + " " + IntText(ml.CAP) + " " +
       IntText(ml.VS) + " \n";
  // Writes one group of numbers with single blanks between them. Without the blanks two numbers
  // would be read back as one field.
  auto line = [&](std::initializer_list<float> values, std::string_view end) {
    bool first = true;
    for (float v : values) {
      if (!first) s += ' ';
      g(v);
      first = false;
    }
    s += end;
  };
  const OP_AMP_PARAMETERS& oa = c.OA;
  line({oa.RIN, oa.ROUT, oa.EOS, oa.IB, oa.IOS, oa.A0, oa.BW}, "\n");
  const CC_PARAMETERS& cc = c.CC;
  line({cc.RX, cc.RY, cc.RZ, cc.CZ, cc.EOS, cc.IBX, cc.IBY}, " \n");
  line({c.RES.TOLERANCE}, "\n");
  line({c.CAP.TOL, c.CAP.Q, c.IND.TOL, c.IND.Q}, "\n");
  line({c.VSOURCE.RES, c.CSOURCE.RES, c.VMETER.RES, c.AMETER.RES}, "\n");
  s += IntText(c.ODN) + " " + IntText(c.ODT) + " \n";
  return s;
}

int WRITE_USER_NETWORK_TO_FILE(const Circuit& c, const std::string& name) {
  if (name.empty()) return 0;
  return suite::write_file_atomic(suite::resolve_case(name), CIRCUIT_FILE_TEXT(c)) ? 1 : 0;
}

// Drops any folder or drive first, then cuts at the last dot: "C:\work\lc.2.ckt" gives "lc.2". A
// name without a dot is kept whole, because rfind then returns npos.
std::string REMOVE_SUFFIX(std::string_view source) {
  const std::size_t slash = source.find_last_of("\\/:");
  std::string_view base = slash == std::string_view::npos ? source : source.substr(slash + 1);
  return std::string(base.substr(0, base.rfind('.')));
}

// Dots, blanks and path separators are refused, so a valid entry plus its suffix names a file in
// the current folder. An empty entry passes, and callers must handle it themselves.
bool VALID_FILE_NAME(std::string_view entry) {
  if (entry.size() > 8) return false;
  return std::all_of(entry.begin(), entry.end(), [](char ch) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
  });
}

std::string LOAD_MESSAGE(int result, const std::string& name, const std::string& reason) {
  switch (result) {
    case 0:
      return name + " has been successfully loaded into ZEKO.\n";
    case 1:
      return "Warning: Error detected while reading " + name + ".\n" +
             "         Device models have been initialized.\n";
    default: {
      std::string m = "Error: " + name + " is not a valid ZEKO circuit.\n";
      if (!reason.empty()) m += "       " + reason + "\n";
      return m;
    }
  }
}

int GET_FILE_NAME(Circuit& c, ZekoScreen& screen, std::string_view title, std::string_view suffix) {
  for (;;) {
    const std::string entry = Upper(screen.Prompt(22, 60, title, "Enter a file name (without suffix):  "));
    if (entry.empty()) return -1;
    // NAME is set before the check so that the error box can show the full name; FILE_NAME is set
    // only once the entry is valid.
    c.NAME = entry + std::string(suffix);
    if (!VALID_FILE_NAME(entry)) {
      screen.ShowBox(6, 60, "Error", c.NAME + " is not a valid file name.");
      continue;
    }
    c.FILE_NAME = entry;
    return suite::find_existing(c.NAME) ? 1 : 0;
  }
}

std::vector<std::string> CIRCUIT_FILES(bool* tooMany) {
  std::vector<std::string> names;
  std::error_code ec;
  // Errors go to ec instead of being thrown: an unreadable folder or a failed step ends the loop,
  // and the names found so far are kept.
  for (fs::directory_iterator it(fs::current_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (Upper(suite::extension_of(name)) == ".CKT") names.push_back(name);
  }
  // Sorting comes before the cut, so which names survive does not depend on the order in which the
  // system lists the folder. It also puts equal names side by side, as std::unique requires.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (tooMany) *tooMany = names.size() >= static_cast<std::size_t>(kMaxListedCircuits);
  if (names.size() > static_cast<std::size_t>(kMaxListedCircuits)) names.resize(kMaxListedCircuits);
  return names;
}

int ZEKO_DIR(Circuit& c, ZekoScreen& screen) {
  c.NAME.clear();
  bool tooMany = false;
  const std::vector<std::string> names = CIRCUIT_FILES(&tooMany);
  if (tooMany) screen.ShowBox(22, 20, "Error", "Too many .CKT files.");
  if (names.empty()) return 2;
  c.NAME = screen.PickCircuitFile(names);
  return 1;
}

int LOAD_USER_NETWORK(Circuit& c, ZekoScreen& screen) {
  std::string message;
  if (ZEKO_DIR(c, screen) != 1 || c.NAME.empty()) {
    // Nothing chosen: the circuit in memory stays as it was.
    message = "ERROR: no circuit has been loaded.";
  } else {
    // Read into a fresh table, so a file that is not a circuit loses nothing.
    Circuit loaded = c;
    DELETE_USER_NETWORK(loaded);
    DELETE_MODELED_NETWORK(loaded);
    std::string reason;
    const int result = READ_USER_NETWORK_FROM_FILE(loaded, c.NAME, &reason);
    // A result of 1 can leave part of the model section stored, so all models are set anew before
    // the circuit is accepted.
    if (result == 1) INITIALIZE_ZEKO_MODELS(loaded);
    message = LOAD_MESSAGE(result, c.NAME, reason);
    if (result != 2) {
      loaded.NAME = c.NAME;
      loaded.FILE_NAME = Upper(REMOVE_SUFFIX(c.NAME)).substr(0, 8);
      c = std::move(loaded);
    }
  }
  screen.ShowWindow({5, 21, 75, 24}, "Load Zeko .CKT file.", message, false);
  return 1;
}

int SAVE_USER_NETWORK(Circuit& c, ZekoScreen& screen) {
  const int exists = GET_FILE_NAME(c, screen, "Save a Circuit", ".CKT");
  if (exists < 0) return 1;
  if (exists == 1) {
    const std::string answer = screen.Prompt(6, 74, "Warning",
                                             "File " + c.NAME + " already exists." +
                                                 " Do you want to write over it (Y/N)?  ");
    // Anything but an answer starting with Y or y keeps the existing file, an empty answer
    // included. Declining counts as a normal end and returns 1; only a failed write returns 0.
    if (answer.empty() || std::toupper(static_cast<unsigned char>(answer[0])) != 'Y') return 1;
  }
  if (!WRITE_USER_NETWORK_TO_FILE(c, c.NAME)) {
    screen.ShowBox(6, 60, "Error", "Can't open " + c.NAME + ".");
    return 0;
  }
  return 1;
}

int ZEKO_ERROR(const Circuit& c, ZekoScreen& screen, std::string_view message) {
  std::string text = "\n" + std::string(message) + "\n";
  // The save comes before the window, so the message can say whether it worked. An earlier rescue
  // file is overwritten without a question.
  if (WRITE_USER_NETWORK_TO_FILE(c, kRescueFile))
    text += "Network saved as ZEKO.CKT.\n";
  else
    screen.ShowBox(6, 60, "Error", std::string("Can't open ") + kRescueFile + ".");
  text += "Now exiting to system.";
  screen.ShowWindow({5, 10, 75, 15}, "Zeko ERROR MESSAGE", text, false);
  return 1;
}

}  // namespace zeko
