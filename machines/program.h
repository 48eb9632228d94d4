// rotavis on the emulated PC: the command line, the title screen, the main menu, the
// run-a-case flow with its case list and Display Options Menu, and the case editor.
#pragma once

#include <string>
#include <vector>

#include "machines/run_graphics.h"
#include "platform/pc/machine.h"

namespace machines {

int rotavis(pc::Machine& m, const std::vector<std::string>& args);

// Shared by the run flow and the editor.
struct MenuColors {
  int menutitle, infobar, highlitebar, txtnorm, txthilite, boxborder, label1, label2, input;
};
// The case list's attributes for the display kind.
const MenuColors& defmenu_colors(const RunContext& ctx);
// The file prompt: 0 with the file loaded, 27 after ESC.
int open_new_file(pc::Machine& m, RunContext& ctx, const std::string& h1, const std::string& h2,
                  const std::string& h3);
void print_defscreen(const RunContext& ctx, const std::string& h1, const std::string& h2, const std::string& h3);
// The paged case list: (record number << 8) | key, or -1.
int control_menu(RunContext& ctx, const std::string& exit_keys);
// Loads ctx.fname into ctx.records through the PC's files, with the reader's messages.
int load_data(pc::Machine& m, RunContext& ctx);
// Writes the list back through a temporary file beside the target: 0 saved, -1 not.
int save_changes(pc::Machine& m, RunContext& ctx);
void clrtobottom(int row, int attr);
int read_key();
void put_at(int col, int row, int attr, const std::string& text);
void centre(int row, int attr, const std::string& text);

// A menu that cannot be shown: its message, then the program ends (ProgramEnd).
[[noreturn]] void menu_failure(const char* text);

// The case editor's menu.
void editmenu(pc::Machine& m, RunContext& ctx);

}  // namespace machines
