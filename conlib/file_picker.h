// Choosing a data file: a picker that lists the files matching a wildcard pattern in a
// framed window (up to 200 names, 40 a page) and lets the user choose one with the menu
// driver, and the file-name prompt that combines a line input with the picker and
// makes sure the file chosen can be read.
//
// Names are DOS-style paths on the emulated PC (pc::DosFiles): they are kept as typed or
// as the folder spells them, never cut or upper-cased, and found without regard to
// letter case.  Open the result through pc::DosFiles::find_file.
#pragma once

#include <string>

namespace conlib {

// Lists the files matching `pattern`: 13 with the chosen name in *result (with the
// pattern's drive and directory in front when it had them), 27 after Esc, -1 when no
// file matched or the menu failed.  The screen under the window is put back.
int getfname(const std::string& pattern, std::string* result);

// Prompts for a file name in a 30-column field at (column, row) in `attr`, offering
// *pattern as the default; a text with "*" or "?" opens the picker, an empty one takes
// the pattern.  0 with the name of a readable file in *result and the text typed kept
// in *pattern for the next prompt, or the key that left the field (27 for Esc) with
// *pattern untouched.
int get_filename(std::string* result, std::string* pattern, int row, int column, int attr);
// The rotavis build's prompt: the library's own pattern oldname() (build_config.h).
int get_filename(std::string* result, int row, int column, int attr);

}  // namespace conlib
