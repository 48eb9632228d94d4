// The two netlists the editor writes from a drawing: the analyser's (.CRC) and the SPICE
// simulator's (.CIR), and what starting the analyser and the user's simulator batch file
// takes (the argument, the program, the folder it runs in).
#pragma once

#include "schematic/drawing.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace schematic {

// A netlist's text, or why it cannot be written (a value that is not a finite number,
// named by its element).
struct NetlistText {
  std::string text;
  std::string error;  // empty when text is good
  bool ok() const { return error.empty(); }
};

// The analyser netlist's path: the drawing's path, or "noname" for a drawing never
// saved, with the extension of its last component replaced by ".CRC".
std::string crc_netlist_path(const SchematicDocument& doc);
// Numbers the nodes (analysis variant) and gives the netlist: "File: <path>", the
// elements' lines in list order, ".END"; lines end with LF.
NetlistText crc_netlist(SchematicDocument& doc, const std::string& netlist_path);

// The analysis mode the analyser is started in.
struct AnalysisMode {
  bool approximate = false;
  bool mixed = false;
  double error_percent = 0;
};
// "<netlist>,0,0", "<netlist>,1,<error>" or "<netlist>,2,<error>", the error with at most
// 10 significant digits.  The analyser takes the last two commas as the separators, so
// a netlist path may hold commas of its own.
std::string symtra_argument(const std::string& netlist_path, const AnalysisMode& mode);
// The error typed in the approximation dialog: its first 9 characters read as a number
// (text that is no number gives 0); nothing when it is above 100 (the dialog beeps).
std::optional<double> parse_approximation_error(const std::string& typed);

// Gives a drawing never saved the path "noname.sch" in the current folder (made absolute,
// since the simulator runs in another folder); the window title does not change.
void ensure_spice_path(SchematicDocument& doc);
// The SPICE netlist's path: the drawing's path with the extension ".CIR".
std::string cir_netlist_path(const SchematicDocument& doc);
// Numbers the nodes (simulation variant) and gives the netlist: the command file's bytes
// unchanged (nothing when it is missing), an empty line, the elements' lines, ".END".
NetlistText cir_netlist(SchematicDocument& doc, const std::optional<std::string>& command_file);

// How the user's simulator batch file is started.
struct SimulatorRun {
  std::string program;            // the profile's path, as given
  std::vector<std::string> args;  // the netlist's absolute path
  std::string working_dir;        // the batch file's folder; empty: stays where it is
};
inline constexpr const char* kDefaultSimulatorCommand = "/PSPICE.BAT";
// From the profile's command (empty: the default) and the drawing's path (its
// extension becomes ".cir").
SimulatorRun simulator_run(const std::string& command, const std::string& drawing_path);

// The analyser netlist written (through a temporary file and a rename) for `mode`: the
// argument to start the analyser with, or nothing, with the message in `error`, when the
// netlist could not be written; the analyser must then not start.
std::optional<std::string> write_crc_netlist(SchematicDocument& doc, const AnalysisMode& mode, std::string* error);
// The SPICE netlist written, headed by the command file at `command_file` (its folder is
// searched without regard to case; a missing file gives no command part).  False, with
// the message in `error`, when it could not be written; the simulator must then not run.
bool write_spice_netlist(SchematicDocument& doc, const std::filesystem::path& command_file, std::string* error);
inline constexpr const char* kCommandFileName = "simcom.txt";

}  // namespace schematic
