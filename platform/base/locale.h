// Numbers in every file of the suite are read and written in the "C" numeric locale,
// whatever the user's: a decimal comma would corrupt every netlist and data file.
#pragma once

namespace suite {

// Forces the "C" numeric locale for the C library and for C++ streams.  Every program
// calls it first thing in main (after QApplication, which sets the user's locale).
void use_c_numeric_locale();

}  // namespace suite
