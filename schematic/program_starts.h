// Starting the analyser on the drawing's netlist and the user's simulator batch file on
// the SPICE netlist.  Each netlist is written (and closed) first; when that fails the
// program is not started, so an old netlist is never analysed or simulated by mistake.
#pragma once

#include "schematic/drawing.h"
#include "schematic/netlists.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace schematic {

// Commands 508 and 511 after their dialog: numbers the nodes, writes the .CRC and starts
// "SYMTRA.EXE" (the suite's `symtra`, beside this program or on PATH) with the netlist
// and the mode.  Returns the message to show when the netlist could not be written or
// passed on; a program that cannot be started is not reported.
std::optional<std::string> start_analysis(SchematicDocument& doc, const AnalysisMode& mode);

// Called with the message to show when a simulator run went wrong.
using RunFailed = std::function<void(const std::string& message)>;

// Command 705: starts the batch file named by the profile's PSPICE PATH (default
// `kDefaultSimulatorCommand`) in its own folder, with the absolute path of the drawing's
// .cir, without waiting for it.  Nothing happens for a drawing without a path.  Returns
// whether it started.  `failed` hears at once when the batch file cannot be started
// (none set up yet, or not found), and from the event loop when it ends with an exit
// code other than 0 or is killed.  The run is ended with the application.
bool run_simulator(const SchematicDocument& doc, const std::filesystem::path& profile, RunFailed failed = {});

// Command 704: numbers the nodes and writes the .CIR headed by the command file in the
// current folder.  Returns the message to show when it could not be written.
std::optional<std::string> write_simulator_netlist(SchematicDocument& doc);

// Command 707: the netlist, then the run, only when the drawing has a path and the
// netlist was written.  Returns the message to show when the netlist failed.
std::optional<std::string> netlist_and_run(SchematicDocument& doc, const std::filesystem::path& profile,
                                           RunFailed failed = {});

}  // namespace schematic
