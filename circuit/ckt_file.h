// The circuit file .CKT (devices, model levels, parameters, output device), the file
// commands of the main menu, and the fatal-error path that saves the circuit to the
// rescue file ZEKO.CKT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "circuit/screen.h"
#include "circuit/store.h"

namespace zeko {

// 0 read; 1 the devices were read but the model section is missing or bad (the caller
// re-initialises the models); 2 not a circuit file (cannot be opened, bad count or bad
// device line).  At 2 the table keeps the devices read before the fault, and ND counts
// them.  `reason`, when given, receives a line saying what was wrong.
int READ_USER_NETWORK_FROM_FILE(Circuit& c, const std::string& name, std::string* reason = nullptr);
// 1 written (through a temporary file and a rename), 0 when it cannot be created.
int WRITE_USER_NETWORK_TO_FILE(const Circuit& c, const std::string& name);
// The file's text, as WRITE_USER_NETWORK_TO_FILE writes it.
std::string CIRCUIT_FILE_TEXT(const Circuit& c);

// The source up to its first "." or its end.
std::string REMOVE_SUFFIX(std::string_view source);
// At most 8 characters, each a letter A to Z or a digit (after upper-casing).
bool VALID_FILE_NAME(std::string_view entry);

// The message "Load a circuit" and the command line show for a reader result.
std::string LOAD_MESSAGE(int result, const std::string& name, const std::string& reason);

// Asks for a file name until a valid one is given: 1 when NAME exists, 0 when it does
// not, -1 when the user gave an empty name (Esc).  Sets FILE_NAME and NAME.
int GET_FILE_NAME(Circuit& c, ZekoScreen& screen, std::string_view title, std::string_view suffix);

// The circuit files of the current folder, sorted, at most kMaxListedCircuits.
inline constexpr int kMaxListedCircuits = 60;
std::vector<std::string> CIRCUIT_FILES(bool* tooMany = nullptr);

// Main-menu handlers.
int LOAD_USER_NETWORK(Circuit& c, ZekoScreen& screen);
int SAVE_USER_NETWORK(Circuit& c, ZekoScreen& screen);
int ZEKO_DIR(Circuit& c, ZekoScreen& screen);

// The fatal error: shows the message, writes the circuit to ZEKO.CKT in the current
// folder, and returns the exit code the program ends with (1).
inline constexpr const char* kRescueFile = "ZEKO.CKT";
int ZEKO_ERROR(const Circuit& c, ZekoScreen& screen, std::string_view message);

}  // namespace zeko
