// Resident print-screen drivers.  The emulated PC runs one program at a time and shares no
// memory between programs, so residence is a small protocol of the PC's own: installing
// a driver adds it (its program and its option bytes) to a chain kept in the PC's state
// folder; every DOS program of the suite hooks the chain into its Print Screen interrupt
// at start, newest first.  When Print Screen is pressed, each driver is started to serve
// the request with a snapshot of the display on its standard input; it writes the printer
// bytes on its standard output (exit 0) or passes the request on (exit 3) to the one
// installed before it, and after the chain the BIOS prints the text screen.
//
// The state folder is SUITE_PC_DIR, else $XDG_RUNTIME_DIR/suite-pc (else a folder under
// /tmp named for the user); it is made private (0700) and used only when it belongs to
// the user and no one else may write to it.  Clearing it is the PC's restart: nothing
// stays resident.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class Machine;

// What a driver sees of the display: the BIOS mode, the page shown and, in the modes from
// 0Dh on, the four planes of display memory.
struct ScreenSnapshot {
  int mode = 3;
  int page = 0;
  std::array<std::vector<uint8_t>, 4> planes;  // 64 KiB each in those modes
};
inline constexpr int kFirstPlanarMode = 0x0D;
inline constexpr uint32_t kSnapshotPlaneSize = 0x10000;
ScreenSnapshot snapshot_of(const Machine& m);
// "SUITEPS1", the mode and the page (a byte each), then the planes in a planar mode.
std::string encode_snapshot(const ScreenSnapshot& s);
std::optional<ScreenSnapshot> decode_snapshot(std::string_view bytes);

// How a driver answers a request.
inline constexpr int kResidentPrinted = 0;
inline constexpr int kResidentPassOn = 3;

struct ResidentEntry {
  std::filesystem::path program;
  std::vector<uint8_t> options;
};

std::optional<std::filesystem::path> state_folder(std::string* error = nullptr);
// Adds a driver to the chain (a second copy of one chains again, as on DOS).
bool install_resident(const ResidentEntry& entry, std::string* error = nullptr);
// The chain, oldest first; lines that are not entries are passed over.
std::vector<ResidentEntry> resident_chain();
// The chain file's entries (for the reader's tests).
std::vector<ResidentEntry> parse_resident_chain(std::string_view text);

// Hooks every installed driver into the machine's Print Screen chain.
void hook_resident_drivers(Machine& m);

}  // namespace pc
