// What every program of the suite does first, the Qt programs right after creating their
// QApplication (which sets the user's locale) and the DOS programs in host::dos_main.
#pragma once

namespace suite {

// Forces the "C" numeric locale for the C library and for C++ streams: numbers in every
// file and on every screen of the suite are read and written with a decimal point,
// whatever the user's locale (a decimal comma would corrupt every netlist and data file,
// and a console prompt would read "2.5" as 2).
void start_up();

}  // namespace suite
