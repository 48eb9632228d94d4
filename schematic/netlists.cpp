/*
 * Builds two netlist texts from a drawing, one for the analyser and one for SPICE, and writes them
 * to files named after the drawing. Each builder first renumbers the nodes, which overwrites the
 * node fields in the element records, then turns the element list into lines by kind. Both
 * numberings share those fields, so a text must be built right after its own numbering. A refused
 * value ends the builder with an error, and the write functions then write no file. The rest
 * derives paths and start arguments.
 */
#include "schematic/netlists.h"

#include "platform/base/files.h"
#include "schematic/node_numbering.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace schematic {

namespace {

std::string num(int v) { return std::to_string(v); }

std::string not_finite(const ElementRecord& e) { return "Value of " + e.name + " is not a finite number !"; }

}  // namespace

std::string crc_netlist_path(const SchematicDocument& doc) {
  return suite::replace_extension(doc.file_path.empty() ? std::string("noname") : doc.file_path, ".CRC").string();
}

NetlistText crc_netlist(SchematicDocument& doc, const std::string& netlist_path) {
  number_nodes(doc, NodeVariant::analysis);
  NetlistText out;
  std::string& t = out.text;
  t = "File: " + netlist_path + "\n";
  for (const auto& ep : doc.elements) {
    const ElementRecord& e = *ep;
    // The last field is the reverse of the record's flag: symbolic 1 writes 0, other values write
    // 1.
    const std::string flag = e.symbolic == 1 ? " 0\n" : " 1\n";
    const auto& n = e.nodes;
    // A failed test also sets out.error, so the caller only has to return out. The text built so
    // far stays in it, but ok() is then false.
    const auto finite = [&](std::initializer_list<double> vs) {
      for (double v : vs)
        if (!std::isfinite(v)) {
          out.error = not_finite(e);
          return false;
        }
      return true;
    };
    // The kind decides the lines (the name's first letter always agrees with it in a
    // drawing made by the editor).
    switch (e.kind) {
      case kConductance:
      case kCapacitor:
      case kInductor:
      case kVoltageSource:
      case kCurrentSource:
      case kVCVS:
      case kCCCS:
      case kCCVS:
      case kVCCS:
      case kTransformer:
      case kMutualInductance: {
        if (!finite({e.values[0]}) || (e.kind == kMutualInductance && !finite({e.values[1], e.values[2]}))) return out;
        t += e.name + " ";
        for (int k = 0; k < e.terminal_count(); ++k) t += num(n[k]) + " ";
        t += format_g(e.values[0]);
        if (e.kind == kMutualInductance) t += " " + format_g(e.values[1]) + " " + format_g(e.values[2]);
        t += flag;
        break;
      }
      case kOpAmp:
        t += e.name + " " + num(n[0]) + " 0 " + num(n[1]) + " " + num(n[2]) + "\n";
        break;
      case kBjtNpn:
      case kBjtPnp:
      case kMosN:
      case kMosP:
        if (!finite({e.values[0], e.values[1]})) return out;
        // A transistor is written as two elements: values[1] between n[1] and n[2], and values[0]
        // as a source between n[0] and n[2] controlled by n[1] and n[2]. For T1 on nodes 3, 1, 2
        // the lines start "Gbe_T1 1 2" and "Hgm_T1 3 2 1 2".
        t += "Gbe_" + e.name + " " + num(n[1]) + " " + num(n[2]) + " " + format_g(e.values[1]) + flag;
        t += "Hgm_" + e.name + " " + num(n[0]) + " " + num(n[2]) + " " + num(n[1]) + " " + num(n[2]) + " " +
             format_g(e.values[0]) + flag;
        break;
      case kOutputMarker:
        t += ".OUT " + num(n[0]) + "\n";
        break;
      default:  // batteries are short circuits; ground symbols write nothing
        break;
    }
  }
  t += ".END\n";
  return out;
}

// mixed and error_percent count only when approximate is set. With both flags set and an error of
// 2.5, "a.CRC" gives "a.CRC,2,2.5".
std::string symtra_argument(const std::string& netlist_path, const AnalysisMode& mode) {
  if (!mode.approximate) return netlist_path + ",0,0";
  return netlist_path + (mode.mixed ? ",2," : ",1,") + format_g(mode.error_percent, 10);
}

std::optional<double> parse_approximation_error(const std::string& typed) {
  // The leading number of the first 9 characters, as the C library's conversion reads
  // it but always with a decimal point.
  std::string_view s = std::string_view(typed).substr(0, 9);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  // std::from_chars takes a minus sign but no leading plus, so the plus is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts "inf" and "nan", so these become 0 here like text that is no number.
  // "12.5%" gives 12.5, and exactly 100 passes the test below.
  if (ec != std::errc() || !std::isfinite(v)) v = 0;
  if (v > 100) return std::nullopt;
  return v;
}

void ensure_spice_path(SchematicDocument& doc) {
  if (doc.file_path.empty()) doc.file_path = std::filesystem::absolute("noname.sch").string();
}

std::string cir_netlist_path(const SchematicDocument& doc) {
  return suite::replace_extension(doc.file_path.empty() ? std::string("noname") : doc.file_path, ".CIR").string();
}

NetlistText cir_netlist(SchematicDocument& doc, const std::optional<std::string>& command_file) {
  number_nodes(doc, NodeVariant::simulation);
  NetlistText out;
  std::string& t = out.text;
  if (command_file) t = *command_file;
  // SPICE reads the first line as a title. Without a command file this empty line takes that
  // place, so the first element is not lost; after one, it also ends a last line that lacks its
  // line feed.
  t += "\n";
  int k = 1;  // current-controlled sources' zero-volt sources
  for (const auto& ep : doc.elements) {
    const ElementRecord& e = *ep;
    const auto& n = e.nodes;
    // SPICE takes the element type from the first letter of a name, so some cases below put a
    // letter in front and others swap the first one: a VCCS named H3 is written as G3.
    const std::string rest = e.name.size() > 1 ? e.name.substr(1) : std::string();
    const double v1 = e.values[0];
    // The kinds left out write no value from the record, so a bad number there must not refuse the
    // netlist.
    const bool writes_value = e.kind != kOpAmp && e.kind != kBjtNpn && e.kind != kBjtPnp && e.kind != kMosN &&
                              e.kind != kMosP && e.kind != kMutualInductance && e.kind != kTransformer &&
                              e.kind != kGround && e.kind != kOutputMarker;
    // A conductance of 0 would be an infinite resistance: refused, not written.
    const double written = e.kind == kConductance ? 1.0 / v1 : v1;
    // Tests the number as it will be written: a conductance of 0.001 becomes 1000 and passes,
    // while 0 becomes infinity and stops here.
    if (writes_value && !std::isfinite(written)) {
      out.error = not_finite(e);
      return out;
    }
    switch (e.kind) {
      case kConductance:
        t += "R" + e.name + " " + num(n[0]) + " " + num(n[1]) + " " + format_g(written) + "\n";
        break;
      case kCapacitor:
      case kInductor:
        t += e.name + " " + num(n[0]) + " " + num(n[1]) + " " + format_g(v1) + "\n";
        break;
      case kVoltageSource:
      case kCurrentSource:
        t += e.name + " " + num(n[0]) + " " + num(n[1]) + " AC " + format_g(v1) + "\n";
        break;
      case kOpAmp:
        t += "E" + e.name + " " + num(n[0]) + " 0 " + num(n[1]) + " " + num(n[2]) + " 1E6\n";
        break;
      case kVCVS:
        t += e.name + " " + num(n[0]) + " " + num(n[1]) + " " + num(n[2]) + " " + num(n[3]) + " " + format_g(v1) + "\n";
        break;
      case kVCCS:
        t += "G" + rest + " " + num(n[0]) + " " + num(n[1]) + " " + num(n[2]) + " " + num(n[3]) + " " + format_g(v1) + "\n";
        break;
      case kCCCS:
      case kCCVS:
        // A SPICE current-controlled source names a voltage source whose current it reads, so a
        // zero-volt one is put between n[2] and n[3]. With k at 1, F1 on nodes 1, 2, 3, 4 gives
        // "V_CS_1 3 4 0", then "F1 1 2 V_CS_1" and its value. Both kinds advance k, which keeps
        // these names unique.
        t += "V_CS_" + num(k) + " " + num(n[2]) + " " + num(n[3]) + " 0\n";
        t += (e.kind == kCCCS ? e.name : "H" + rest) + " " + num(n[0]) + " " + num(n[1]) + " V_CS_" + num(k) + " " +
             format_g(v1) + "\n";
        ++k;
        break;
      case kBjtNpn:
      case kBjtPnp:
        t += e.name + " " + num(n[0]) + " " + num(n[1]) + " " + num(n[2]) + (e.kind == kBjtNpn ? " QNPN\n" : " QPNP\n");
        break;
      case kMosN:
      case kMosP:
        // SPICE expects four nodes for a MOS transistor, so n[2] is written twice: the bulk is
        // tied to the source.
        t += e.name + " " + num(n[0]) + " " + num(n[1]) + " " + num(n[2]) + " " + num(n[2]) +
             (e.kind == kMosN ? " MOSN\n" : " MOSP\n");
        break;
      case kBattery:
        t += "V_" + e.name + " " + num(n[0]) + " " + num(n[1]) + " DC " + format_g(v1) + "\n";
        break;
      default:  // mutual inductances, transformers, ground symbols, output markers
        break;
    }
  }
  t += ".END\n";
  return out;
}

SimulatorRun simulator_run(const std::string& command, const std::string& drawing_path) {
  SimulatorRun run;
  run.program = command.empty() ? kDefaultSimulatorCommand : command;
  const std::string cir = suite::replace_extension(drawing_path, ".cir").string();
  run.args = {std::filesystem::absolute(cir).string()};
  // The batch file runs in its own folder when its path names one.
  const auto slash = run.program.rfind('/');
  // "/opt/sim/run.bat" gives "/opt/sim". A bare name, or a file directly in the root such as the
  // default command, leaves the folder empty.
  if (slash != std::string::npos && slash > 0) run.working_dir = run.program.substr(0, slash);
  return run;
}

std::optional<std::string> write_crc_netlist(SchematicDocument& doc, const AnalysisMode& mode, std::string* error) {
  const std::string path = crc_netlist_path(doc);
  std::string why;
  const NetlistText net = crc_netlist(doc, path);
  if (!net.ok()) {
    // The caller may pass a null error. An earlier netlist file of the same name stays as it was.
    if (error) *error = net.error;
    return std::nullopt;
  }
  if (!suite::write_file_atomic(path, net.text, &why)) {
    if (error) *error = "Cannot write the netlist " + path + " !\n" + why;
    return std::nullopt;
  }
  return symtra_argument(path, mode);
}

bool write_spice_netlist(SchematicDocument& doc, const std::filesystem::path& command_file, std::string* error) {
  // Must come before the path is derived, or an unsaved drawing would get a relative netlist path.
  ensure_spice_path(doc);
  const std::string path = cir_netlist_path(doc);
  const auto found = suite::find_existing(command_file);
  const std::optional<std::string> commands = found ? suite::read_file(*found) : std::nullopt;
  const NetlistText net = cir_netlist(doc, commands);
  if (!net.ok()) {
    if (error) *error = net.error;
    return false;
  }
  std::string why;
  if (!suite::write_file_atomic(path, net.text, &why)) {
    if (error) *error = "Cannot write the netlist " + path + " !\n" + why;
    return false;
  }
  return true;
}

}  // namespace schematic
