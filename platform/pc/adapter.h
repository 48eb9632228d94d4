// The display adapter the emulated PC is fitted with.  One setting (SUITE_PC_ADAPTER,
// read in config.cpp) decides it for the text screen, the video BIOS and the graphics
// card alike.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Mda is the monochrome text-only card; None a colour text screen without graphics.
enum class Adapter { None, Mda, Hercules, Cga, Att, Ega, Vga };

// True for the adapters with a monochrome display (text at segment B000h).
inline bool is_monochrome(Adapter a) { return a == Adapter::Mda || a == Adapter::Hercules; }

// Parses an adapter name as SUITE_PC_ADAPTER spells it (vga, ega, cga, att, hercules,
// mda, none; also hgc, mono, monochrome; any letter case); false when unknown.
bool parse_adapter(const std::string& name, Adapter& out);
// The setting's name of an adapter ("vga", "mda", ...).
std::string_view adapter_name(Adapter a);

}  // namespace pc
