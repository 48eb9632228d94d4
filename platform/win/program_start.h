// Starting another program of the suite, and showing a text file, as the Windows
// programs asked Windows to.  Always an argument vector, never a shell string.  A
// started program is detached: a session of its own, input from /dev/null, and output
// and errors not tied to the starter's pipes (a file or terminal is kept).
#pragma once

#include <QString>
#include <QStringList>

namespace suite::win {

// The suite's executable for a name the programs start by ("Plotwin.exe" is "plotwin",
// "SYMTRA.EXE" is "symtra": lower case, without ".exe").  "Notepad.exe" is the text
// viewer and gives an empty name.
QString suite_program_name(const QString& windows_name);

// The path of program `name`: beside the running executable first, then on PATH.
// Empty when it is found nowhere.
QString find_program(const QString& name);

// Starts program `name` (a bare name found as find_program does, or a path) with `args`
// in `working_dir` (this program's own folder when empty), without waiting for it.
// Returns false when the program was not found or did not start.
bool start_found_program(const QString& name, const QStringList& args, const QString& working_dir = {});

// Starts `windows_name` (mapped as above; the text viewer for Notepad) with `args`,
// without waiting for it.  Returns false when the program was not found or did not start.
bool start_program(const QString& windows_name, const QStringList& args);

// Shows a text file: with the program that SUITE_TEXT_VIEWER names (a program name or
// path, no arguments) when it is set, else with the desktop's opener for the file
// (xdg-open, started as above).
bool show_text_file(const QString& path);

}  // namespace suite::win
