#include "schematic/program_starts.h"

#include "platform/base/files.h"
#include "platform/win/program_start.h"
#include "schematic/settings_profile.h"

#include <QFileInfo>
#include <QStringList>

namespace schematic {

std::optional<std::string> start_analysis(SchematicDocument& doc, const AnalysisMode& mode) {
  std::string error;
  const auto argument = write_crc_netlist(doc, mode, &error);
  if (!argument) return error;
  suite::win::start_program("SYMTRA.EXE", {QString::fromStdString(*argument)});
  return std::nullopt;
}

bool run_simulator(const SchematicDocument& doc, const std::filesystem::path& profile) {
  if (doc.file_path.empty()) return false;
  const std::string command = profile_string(profile, "PSPICE", "PATH", kDefaultSimulatorCommand);
  const SimulatorRun run = simulator_run(command, doc.file_path);
  // The netlist was written as ".CIR" and is passed as ".cir": on this system letter case
  // matters, so the file that exists is passed.
  QStringList args;
  for (const auto& a : run.args) args << QString::fromStdString(suite::resolve_case(a).string());
  // The batch file runs in its own folder; this program's folder does not change.
  const QString dir = run.working_dir.empty() ? QString() : QString::fromStdString(run.working_dir);
  // A bare name is looked for beside this program and on PATH; a path is taken as it is.
  return suite::win::start_found_program(QString::fromStdString(run.program), args, dir);
}

std::optional<std::string> write_simulator_netlist(SchematicDocument& doc) {
  std::string error;
  if (!write_spice_netlist(doc, kCommandFileName, &error)) return error;
  return std::nullopt;
}

std::optional<std::string> netlist_and_run(SchematicDocument& doc, const std::filesystem::path& profile) {
  if (doc.file_path.empty()) return std::nullopt;
  if (auto error = write_simulator_netlist(doc)) return error;
  run_simulator(doc, profile);
  return std::nullopt;
}

}  // namespace schematic
