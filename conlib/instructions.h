// The full-screen reader of a program's instruction file: 22 lines at a time between a
// title row and a key row, moved with the cursor and paging keys, left with Esc.  The
// viewer holds at most 10000 bytes of the file at a time, so a file of any length reads
// in little memory.
#pragma once

#include <string>

namespace conlib {

// The attributes of the viewer: frame, text, labels.
struct ins_colors {
  int border, text, labels;
};
inline constexpr ins_colors kInsColour{9, 11, 15};
inline constexpr ins_colors kInsMonochrome{7, 15, 7};

// Shows the file (a DOS-style name, found without regard to letter case) until Esc; 0
// then, and also when the file cannot be opened or no memory is left for the viewer.
int instructions(const std::string& file_name);
// The rotavis build's viewer: its own instruction file.
int instructions();

}  // namespace conlib
