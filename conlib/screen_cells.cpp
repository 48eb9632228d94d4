/*
 * Both helpers go through pc::machine(): one sets screen cells directly, the other compares the
 * request with free_memory() before it returns a zero-filled vector.
 */
#include "conlib/screen_cells.h"

#include "platform/pc/conio.h"

namespace conlib {

void put_text(int column, int row, std::string_view text, uint8_t attr) {
  pc::TextScreen& s = pc::machine().screen();
  for (std::size_t i = 0; i < text.size(); ++i)
    s.set_cell(column + int(i), row, pc::Cell{uint8_t(text[i]), attr});
}

std::optional<std::vector<uint8_t>> allocate_buffer(std::size_t bytes) {
  if (bytes > pc::machine().free_memory()) return std::nullopt;
  return std::vector<uint8_t>(bytes);
}

}  // namespace conlib
