// The analyser's text windows over the emulated PC's console: framed windows with a
// title bar, prompt and message boxes, pop-up action menus with hot keys and mouse
// selection, the paged pick list, the filling of windows with lines, and the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zeko::tw {

struct MENU_COLOR_STRUCT {
  int TEXT, BACK, BAR_TEXT, BAR_BACK;
};
inline constexpr MENU_COLOR_STRUCT NORMAL_COLORS{7, 1, 0, 3};
inline constexpr MENU_COLOR_STRUCT BOX_COLORS{0, 7, 7, 4};
inline constexpr MENU_COLOR_STRUCT MENU_COLORS{0, 7, 0, 3};
inline constexpr MENU_COLOR_STRUCT DIR_COLORS{0, 7, 7, 4};

inline constexpr const char* PROGRAM_VERSION = "Zeko   Version 0.51";

struct MENU_STRUCT {
  int LEFT = 0, RIGHT = 0, TOP = 0, BOTTOM = 0;
  int SELECT_BACK = 0, SELECT_TEXT = 0;
  MENU_COLOR_STRUCT COLORS{};
  std::string BAR_TEXT;
  int SCROLL = 0;
  int ROWS = 0, COLS = 1, COL_WIDTH = 0;
  int TEXT_TYPE = 1;
  int CTRL1 = 0, CTRL2 = 0;
  int RET_VALUE = 0;
  std::function<int(const std::string& line, int mark)> FUNC;
};

struct MENU_ITEM_STRUCT {
  std::string ITEM;
  std::function<int(int item)> FUNC;  // none: the result is the item's number
};

struct ACTION_MENU_STRUCT {
  int LEFT, TOP, COL_WIDTH;
  MENU_COLOR_STRUCT COLORS;
  std::string BAR_TEXT;
  std::vector<MENU_ITEM_STRUCT> ENTRY;
};

// The key word of the BIOS keyboard service: scan code high, character low.
inline constexpr int kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kPgUp = 0x49, kPgDn = 0x51,
                     kHome = 0x47;

// An item's hot key: its first upper-case letter or digit, 0 for none.
char HOT_KEY(std::string_view item);

MENU_STRUCT MAKE_WINDOW(int left, int top, int right, int bottom, int scroll, const MENU_COLOR_STRUCT& colors,
                        std::string_view title);
void CLEAR_FULL_WINDOW(std::string_view title);
// With `input` the line typed (empty after Esc); without, the box shows for 2 seconds.
std::string PROMPT_BOX(int row, int width, std::string_view title, std::string_view prompt, bool input);
int GET_KEY_INPUT(std::string& buffer, int maximum);
void MESSAGE_BOX(int left, int top, int width, std::string_view title, std::string_view text);
void LINES_TO_WINDOW(const MENU_STRUCT& w, std::string_view text);
void FILL_WINDOW(std::string_view text, int rows, int cols, int width, int type);
void DISPLAY_STRING(std::string_view text, int width);
void DISPLAY_LINE(std::string_view text, int width);
void DISPLAY_WORD(std::string_view text, int width);
// Line n (without its line end), or false when the text has fewer lines.
bool GET_NTH_LINE(std::string_view text, int n, std::string_view* line);
int COUNT_LINES(std::string_view text);

int POPUP_MENU(const ACTION_MENU_STRUCT& menu, int start);
int GET_POS_MENU(const ACTION_MENU_STRUCT& menu, int start);
// The menu loop: each pass draws the screen behind the menu (`behind`, may be empty)
// and opens the menu on the item of the last result, until a result of 27.
void RUN_MENU(const ACTION_MENU_STRUCT& menu, const std::function<void()>& behind = {});
int RET_ESC(int);

// The paged pick list: 0 when a line was chosen (CTRL1), 1 when the list was left.
int SELECT_FROM_MENU(MENU_STRUCT& w, const std::vector<std::string>& lines, int first);
MENU_STRUCT LINES_TO_MENU(MENU_STRUCT w, const std::vector<std::string>& lines, const ACTION_MENU_STRUCT& bar);
void SAY_MORE(const MENU_STRUCT& w);
int GET_ATTR();

// Waits for Enter (other keys are read and dropped).
void WAIT_FOR_ENTER();
// A key word from the BIOS keyboard.
int READ_KEY();

// The mouse driver.
extern int MOUSE_EXISTS;
struct MousePos {
  int buttons, x, y, col, row;
};
void MOUSE_RESET_AND_HIDE();  // the reset every menu handler does before its loop
void MOUSE_SHOW();
void MOUSE_HIDE();
MousePos MOUSE_POS();
void MOUSE_MOVETO_CHAR(int col, int row);
int MOUSE_RELEASED(int button);  // the release count

}  // namespace zeko::tw
