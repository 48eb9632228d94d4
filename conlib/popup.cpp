#include "conlib/popup.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "conlib/build_config.h"
#include "conlib/screen_cells.h"
#include "platform/pc/conio.h"

namespace conlib {

namespace {

constexpr int kTop = 5, kBottom = 7;
constexpr int kLongest = 78;

int popup(std::string_view message, std::string_view title, uint8_t frame_attr, uint8_t text_attr) {
  message = message.substr(0, std::min<std::size_t>(message.size(), kLongest));
  const int length = std::clamp(int(message.size()), 14, kLongest);
  const int width = length + 2;
  const int left = (80 - width) / 2 + 1;
  const int right = left + width - 1;

  // The box's own save area: at most 3 rows of 80 cells, so the pop-up needs no memory
  // and can report that memory ran out.
  std::array<uint8_t, 3 * 80 * 2> saved{};
  const bool have_saved = pc::gettext(left, kTop, right, kBottom, saved.data());

  pc::window(left, kTop, right, kBottom);
  pc::textattr(frame_attr);
  pc::clrscr();
  pc::gotoxy((width - int(title.size())) / 2, 1);
  pc::cputs(title);
  pc::gotoxy((width - 11) / 2, 3);
  pc::cputs("Press a key");
  pc::textattr(text_attr);
  pc::gotoxy(2, 2);
  // Into the cells: a control character in a message shows as its glyph and can
  // neither move the text nor scroll the box.
  put_text(left + 1, kTop + 1, message, text_attr);
  pc::gotoxy(2 + int(message.size()), 2);

  int key = pc::getch();
  if (key == 0) {
    pc::getch();  // the extended key's scan code is dropped
    key = 0;
  }
  if (have_saved) pc::puttext(left, kTop, right, kBottom, saved.data());
  pc::window(1, 1, 80, 25);
  return key;
}

}  // namespace

int disp_error(std::string_view message) {
  const bool mono = monochrome_display();
  return popup(message, "** ERROR **", mono ? 0x70 : 0x4F, mono ? 0x7F : 0x4E);
}

int disp_warning(std::string_view message) {
  const bool mono = monochrome_display();
  return popup(message, "** WARNING **", mono ? 0x7F : 0x5F, mono ? 0x70 : 0x5E);
}

}  // namespace conlib
