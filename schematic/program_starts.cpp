#include "schematic/program_starts.h"

#include "platform/base/files.h"
#include "platform/win/program_start.h"
#include "schematic/settings_profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace schematic {

std::optional<std::string> start_analysis(SchematicDocument& doc, const AnalysisMode& mode) {
  std::string error;
  const auto argument = write_crc_netlist(doc, mode, &error);
  if (!argument) return error;
  suite::win::start_program("SYMTRA.EXE", {QString::fromStdString(*argument)});
  return std::nullopt;
}

bool run_simulator(const SchematicDocument& doc, const std::filesystem::path& profile, RunFailed failed) {
  if (doc.file_path.empty()) return false;
  auto fail = [&](const std::string& m) {
    if (failed) failed(m);
    return false;
  };
  const std::string command = profile_string(profile, "PSPICE", "PATH", "");
  const SimulatorRun run = simulator_run(command, doc.file_path);
  // A bare name is looked for beside this program and on PATH; a path is taken as it is.
  const QString program = suite::win::find_program(QString::fromStdString(run.program));
  if (program.isEmpty()) {
    if (command.empty())
      return fail("No simulator batch file is set up yet: give its path and name in Simulation / Setup !");
    return fail("Cannot start the simulator batch file " + run.program +
                " !\nGive its path and name in Simulation / Setup.");
  }
  // The netlist was written as ".CIR" and is passed as ".cir": on this system letter case
  // matters, so the file that exists is passed.
  QStringList args;
  for (const auto& a : run.args) args << QString::fromStdString(suite::resolve_case(a).string());
  // Watched, so that a batch file that fails is reported; its output goes where ours goes.
  // The batch file runs in its own folder; this program's folder does not change.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setProgram(program);
  process->setArguments(args);
  if (!run.working_dir.empty()) process->setWorkingDirectory(QString::fromStdString(run.working_dir));
  const std::string name = run.program;
  QObject::connect(process, &QProcess::finished, process, [process, failed, name](int code, QProcess::ExitStatus st) {
    process->deleteLater();
    if (!failed) return;
    if (st == QProcess::CrashExit)
      failed("The simulator batch file " + name + " was stopped before it ended !");
    else if (code != 0)
      failed("The simulator batch file " + name + " failed (exit code " + std::to_string(code) + ") !");
  });
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return fail("Cannot start the simulator batch file " + name + " !\nGive its path and name in Simulation / Setup.");
  }
  return true;
}

std::optional<std::string> write_simulator_netlist(SchematicDocument& doc) {
  std::string error;
  if (!write_spice_netlist(doc, kCommandFileName, &error)) return error;
  return std::nullopt;
}

std::optional<std::string> netlist_and_run(SchematicDocument& doc, const std::filesystem::path& profile,
                                           RunFailed failed) {
  if (doc.file_path.empty()) return std::nullopt;
  if (auto error = write_simulator_netlist(doc)) return error;
  run_simulator(doc, profile, std::move(failed));
  return std::nullopt;
}

}  // namespace schematic
