/*
 * Runs the analyser's text-mode session: the main menu, the result screens and the output of the
 * SPICE deck. One Program holds the circuit, the screen and the graph's settings, and the menu
 * entries pass them to the engine, which shows its results through PcScreen. Long tables share one
 * pattern: a page is drawn from a start row, NEXT_START turns a key into the next start, and a
 * negative result ends the loop. Row formats and the widths given to RULE must agree, or the box
 * lines do not meet.
 */
#include "circuit/program/program.h"
#include "circuit/program/format.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <new>

#include "circuit/ckt_file.h"
#include "circuit/dc_analysis.h"
#include "circuit/nullor.h"
#include "circuit/program/spice_deck.h"
#include "circuit/program/text_window.h"
#include "platform/base/files.h"
#include "platform/pc/conio.h"

namespace zeko {

using namespace tw;

namespace {

// The vertical box line of the PC character set; the codes given to RULE are the matching corners,
// crossings and horizontal line.
constexpr char V = static_cast<char>(179);

// The cast to unsigned char matters because toupper is undefined for negative values, which a
// signed char above 127 would give.
std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A window of box-drawn lines: title row, the lines, the frame's bottom row.
void TableWindow(int left, int top, int right, std::string_view title, const std::string& text) {
  // The frame's height follows from the text. A full 15-row page has 20 lines with its rules and
  // headings, so from top 2 it ends at row 23 and fits a 25-row screen.
  const int lines = COUNT_LINES(text);
  MENU_STRUCT w = MAKE_WINDOW(left, top, right, top + lines + 1, 0, BOX_COLORS, title);
  LINES_TO_WINDOW(w, text);
  // Narrows the text window to the area inside the left and top frame lines, cut to 80 by 25, and
  // leaves the cursor in its last cell, the frame's bottom right corner.
  pc::window(left + 1, top + 1, std::min(right, 80), std::min(top + lines + 1, 25));
  pc::gotoxy(right - left, lines + 1);
}

}  // namespace

// Builds one horizontal line of a table, with mid between columns and right after the last. Widths
// of 6, 14 and 14 give 34 line characters and 4 joints, 38 in all, then a newline.
std::string RULE(const std::vector<int>& widths, int left, int mid, int right) {
  std::string s(1, static_cast<char>(left));
  for (std::size_t i = 0; i < widths.size(); ++i) {
    s += std::string(widths[i], static_cast<char>(196));
    s += static_cast<char>(i + 1 < widths.size() ? mid : right);
  }
  return s + "\n";
}

// Returns the first row of the page to show next, p itself when the key changes nothing, or -1 on
// Return. count is the highest row index, not always the number of rows: PRINT_TF numbers its rows
// from 0 to N and passes N.
int NEXT_START(int p, int lowest, int count, int page) {
  const int key = READ_KEY();
  const int ch = key & 0xFF, scan = (key >> 8) & 0xFF;
  if (ch == 13) return -1;
  // Only a low byte of 0 or 0xE0 marks an extended key, whose scan code is then in the high byte;
  // ordinary characters leave the page alone.
  if (ch != 0 && ch != 0xE0) return p;
  // The last useful start, which keeps the final page full. With rows 1 to 20 and a page of 15 it
  // is 6, showing 6 to 20; when everything fits on one page it is lowest.
  const int h = std::max(lowest, count + 1 - page);
  switch (scan) {
    case kUp: return std::max(lowest, p - 1);
    case kPgUp: return std::max(lowest, p - page);
    case kDown: return std::min(h, p + 1);
    case kPgDn: return std::min(h, p + page);
    default: return p;
  }
}

// --- the engine's screens ----------------------------------------------------------------

void PcScreen::ClearScreen() { CLEAR_FULL_WINDOW(PROGRAM_VERSION); }

void PcScreen::ShowWindow(const WindowPlace& place, std::string_view title, std::string_view text,
                          bool waitForEnter) {
  MENU_STRUCT w = MAKE_WINDOW(place.left, place.top, place.right, place.bottom, 0, BOX_COLORS, title);
  LINES_TO_WINDOW(w, text);
  if (waitForEnter) WAIT_FOR_ENTER();
}

void PcScreen::ShowBox(int row, int width, std::string_view title, std::string_view text) {
  PROMPT_BOX(row, width, title, text, false);
}

// Differs from ShowBox in the last argument, which makes the box take an answer and return it.
std::string PcScreen::Prompt(int row, int width, std::string_view title, std::string_view prompt) {
  return PROMPT_BOX(row, width, title, prompt, true);
}

void PcScreen::Print(std::string_view text) { pc::cputs(text); }

// Returns an empty string when no name was chosen, since only the menu's callback fills chosen.
// The callback refers to that local variable, so it is valid only while this function runs.
std::string PcScreen::PickCircuitFile(const std::vector<std::string>& names) {
  std::string chosen;
  MENU_STRUCT w = MAKE_WINDOW(40, 4, 71, 20, 0, DIR_COLORS, ".CKT files");
  // Two columns of 15 fill the 30 cells between the frame lines at 40 and 71.
  w.COLS = 2;
  w.COL_WIDTH = 15;
  w.CTRL1 = 1;
  w.FUNC = [&](const std::string& line, int) {
    chosen = line;
    return 0;
  };
  const ACTION_MENU_STRUCT bar{0, 0, 8, MENU_COLORS, "SELECT", {{"Previous", {}}, {"Next", {}}, {"Quit", RET_ESC}}};
  LINES_TO_MENU(w, names, bar);
  return chosen;
}

// Lists the devices from 1 to ND, 15 to a page; an empty circuit shows nothing and does not wait.
void PcScreen::ShowAnswer(const Circuit& c) {
  const std::vector<int> widths{11, 13, 12, 12, 12};
  auto page = [&](int s) {
    const int last = std::min<int>(s + 14, c.ND);
    std::string t = RULE(widths, 218, 194, 191);
    t += Format("%c%s%c%s%c%s%c%s%c%s%c\n", V, "   device  ", V, "    nodes    ", V, "   value    ", V, "  voltage   ", V,
                "   current  ", V);
    t += Format("%c%s%c%s%c%s%c%s%c%s%c\n", V, "  #  type  ", V, " n1 n2 n3 n4 ", V, "   (misc)   ", V, "  (volts)   ", V,
                "   (amps)   ", V);
    t += RULE(widths, 195, 197, 180);
    for (int i = s; i <= last; ++i) {
      const std::string& type = DTYPE(c, i);
      t += Format("%c %2d  %5s %c ", V, i, type.c_str(), V);
      t += Format("%2d %2d ", UFN(c, i), UTN(c, i));
      // Controlled sources have four nodes, op amps and conveyors three, the rest two. Each branch
      // writes six characters before the line, so the node column stays 13 wide whichever is
      // taken.
      if (type == "VCVS" || type == "VCCS" || type == "CCVS" || type == "CCCS")
        t += Format("%2d %2d %c", UON(c, i), UPN(c, i), V);
      else if (IS_OP_AMP(type) || IS_CONVEYOR(type))
        t += Format("%2d    %c", UON(c, i), V);
      else
        t += Format("      %c", V);
      t += Format(" %10.3g %c", DVAL(c, i), V);
      t += Format(" %10.3g %c", DEVICE_VOLTAGE(c, i), V);
      t += Format(" %10.3g %c\n", DEVICE_CURRENT(c, i), V);
    }
    t += RULE(widths, 192, 193, 217);
    TableWindow(5, 2, 75, "Branch voltages and currents of " + c.FILE_NAME + ".CKT.", t);
  };
  if (c.ND < 1) return;
  page(1);
  // Drops keys typed during the calculation, which could otherwise dismiss or scroll the table
  // before it is read.
  p_.m.flush_keys();
  if (c.ND <= 15) {
    WAIT_FOR_ENTER();
    return;
  }
  for (int pos = 1;;) {
    const int n = NEXT_START(pos, 1, c.ND, 15);
    if (n < 0) return;
    // Redraws only when the start has moved, so a key without effect, or one pressed at either
    // end, causes no flicker.
    if (n != pos) {
      CLEAR_FULL_WINDOW(PROGRAM_VERSION);
      page(pos = n);
    }
  }
}

void PcScreen::ShowModelledNetwork(const Circuit& c) {
  // Branches are numbered from 1 to NB - 1, so an NB of 1 means there are none.
  const int nb = c.NB - 1;
  if (nb < 1) {
    WAIT_FOR_ENTER();
    return;
  }
  const std::vector<int> widths{8, 8, 14, 21};
  auto page = [&](int s) {
    std::string t = RULE(widths, 218, 194, 191);
    t += Format("%c%s%c%s%c%s%c%s%c\n", V, " branch ", V, "  type  ", V, "    nodes     ", V, "   parameter value   ", V);
    t += Format("%c%s%c%s%c%s%c%s%c\n", V, " number ", V, "        ", V, "  fn   tn     ", V, "                     ", V);
    t += RULE(widths, 195, 197, 180);
    for (int i = s; i <= std::min(nb, s + 14); ++i) {
      const std::string& type = BTYPE(c, i);
      t += Format("%c   %2d   %c  %4s  %c  %3d  %3d    ", V, i, V, type.c_str(), V, BFN(c, i), BTN(c, i));
      // Nullators and norators have no parameter, so their cell is filled with 21 blanks to keep
      // the right edge in line.
      if (type == "NUL" || type == "NOR") {
        t += Format("%c                     %c\n", V, V);
      } else {
        const char* unit = type == "CS" ? "amps" : type == "RES" ? "ohms" : type == "CAP" ? "farads" : "?";
        t += Format("%c  %10.3g %6s  %c\n", V, BVAL(c, i), unit, V);
      }
    }
    t += RULE(widths, 192, 193, 217);
    TableWindow(10, 2, 70, c.FILE_NAME + ".RNN contains " + std::to_string(nb) + " branches.", t);
  };
  p_.screen.ClearScreen();
  page(1);
  if (nb <= 15) {
    WAIT_FOR_ENTER();
  } else {
    for (int pos = 1;;) {
      const int n = NEXT_START(pos, 1, nb, 15);
      if (n < 0) break;
      if (n != pos) {
        CLEAR_FULL_WINDOW(PROGRAM_VERSION);
        page(pos = n);
      }
    }
  }
  p_.screen.ClearScreen();
}

namespace {

// Shows up to five powers of s from a upward. The coefficients are stored with the highest power
// first, hence the index N - i: with N = 2, the row for s^0 reads element 2 and the row for s^2
// reads element 0. Five rows end the window at row 12, above the root tables that start at row 14.
void PRINT_TF_PAGE(const TRANSFER_FUNCTION_PARAMETERS& tf, int a) {
  const std::vector<int> widths{6, 14, 14};
  std::string t = RULE(widths, 218, 194, 191);
  t += Format("%c  s^  %c  numerator   %c denominator  %c\n", V, V, V, V);
  t += RULE(widths, 195, 197, 180);
  for (int i = a; i <= std::min(a + 4, static_cast<int>(tf.N)); ++i)
    t += Format("%c  %2d  %c  %10.3g  %c  %10.3g  %c\n", V, i, V, tf.NUM[tf.N - i], V, tf.DEN[tf.N - i], V);
  t += RULE(widths, 192, 193, 217);
  TableWindow(2, 2, 42, "Transfer Function Coefficients", t);
}

int PRINT_TF(const TRANSFER_FUNCTION_PARAMETERS& tf) {
  PRINT_TF_PAGE(tf, 0);
  // Powers 0 to N make N + 1 rows, so paging starts at N = 5. In that case the call returns only
  // after Return is pressed.
  if (tf.N + 1 > 5) {
    for (int pos = 0;;) {
      const int n = NEXT_START(pos, 0, tf.N, 5);
      if (n < 0) break;
      if (n != pos) {
        CLEAR_FULL_WINDOW("Transfer function calculations.");
        PRINT_TF_PAGE(tf, pos = n);
      }
    }
  }
  return 1;
}

// s is the number of the first root to show, counted from 1, and smaller values are raised to 1.
// An empty list gets a short window with a message built from the title.
void PRINT_ROOTS(int s, int left, int top, std::string_view title, const std::vector<FCOMPLEX>& roots) {
  const int k = static_cast<int>(roots.size());
  if (k == 0) {
    MENU_STRUCT w = MAKE_WINDOW(left, top, left + 33, top + 3, 0, BOX_COLORS, title);
    LINES_TO_WINDOW(w, "\n       There are no " + std::string(title) + ".\n");
    return;
  }
  s = std::max(s, 1);
  const std::vector<int> widths{14, 14};
  std::string t = RULE(widths, 218, 194, 191);
  t += Format("%c     real     %c  imaginary   %c\n", V, V, V);
  t += RULE(widths, 195, 197, 180);
  for (int i = s; i <= std::min(k, s + 4); ++i)
    t += Format("%c  %10.3g  %c  %10.3g  %c\n", V, roots[i - 1].R, V, roots[i - 1].I, V);
  t += RULE(widths, 192, 193, 217);
  TableWindow(left, top, left + 33, title, t);
}

}  // namespace

// The title decides the place: poles go to the left half and everything else to the right, so both
// tables can stand side by side.
void PcScreen::ShowRoots(std::string_view title, const std::vector<FCOMPLEX>& roots) {
  const bool poles = title == "Poles";
  const int left = poles ? 4 : 43, top = 14;
  PRINT_ROOTS(0, left, top, title, roots);
  const int k = static_cast<int>(roots.size());
  if (k > 5) {
    for (int pos = 0;;) {
      const int n = NEXT_START(pos, 1, k, 5);
      if (n < 0) break;
      // No clearing is needed between pages: NEXT_START keeps every page at five rows, so the new
      // window covers the old one exactly.
      if (n != pos) PRINT_ROOTS(pos = n, left, top, title, roots);
    }
  }
}

void PcScreen::TransferFunctionMenu(Circuit& c, TRANSFER_FUNCTION_PARAMETERS& tf) {
  CLEAR_FULL_WINDOW("Transfer function calculations.");
  // The coefficients are shown before the menu opens; when they need several pages, Return has to
  // be pressed before the menu appears.
  PRINT_TF(tf);
  MOUSE_RESET_AND_HIDE();
  // The entries capture this function's arguments by reference, which holds because RUN_MENU
  // finishes before the function returns.
  const ACTION_MENU_STRUCT menu{51, 3, 22, MENU_COLORS, "Transfer Function Menu",
                                {{"Transfer Function", [&](int) { return PRINT_TF(tf); }},
                                 {"Poles", [&](int) { return POLES(*this, tf); }},
                                 {"Zeros", [&](int) { return ZEROS(*this, tf); }},
                                 {"Frequency Response", [&](int) { return GRAPH(p_, tf); }},
                                 {"eXit to previous menu", RET_ESC}}};
  RUN_MENU(menu);
  ClearScreen();
}

// --- SPICE deck ----------------------------------------------------------------------------

int PRINT_SPICE(Program& p) {
  Circuit& c = p.c;
  // The deck is built once, so showing, printing and saving all use the same lines and frequency
  // limits.
  SpiceDeck deck = MAKE_SPICE_DECK(c, FMIN_HZ(p.SPEC), FMAX_HZ(p.SPEC));
  CLEAR_FULL_WINDOW("PSpice deck");
  if (!deck.ok) {
    p.screen.ShowBox(5, 75, "Error: ", "Cannot create PSpice deck");
    return 0;
  }
  std::size_t current = 0;
  // current is the next line to show and is kept between calls, so each call continues where the
  // last stopped. A deck of 20 lines shows the first 15, then the last 5, then starts over. Lines
  // are joined with nothing between them, so each has to bring its own newline.
  auto showPage = [&](bool restart) {
    if (c.ND < 1) return;
    if (restart || current >= deck.lines.size()) current = 0;
    std::string text;
    for (int n = 0; n < 15 && current < deck.lines.size(); ++n, ++current) text += deck.lines[current];
    MENU_STRUCT w = MAKE_WINDOW(2, 2, 60, 18, 0, BOX_COLORS, "");
    LINES_TO_WINDOW(w, text);
  };
  MOUSE_RESET_AND_HIDE();
  const ACTION_MENU_STRUCT pageMenu{62, 5, 10, MENU_COLORS, "Options",
                                    {{"next_Page", [&](int) {
                                        showPage(false);
                                        return 1;
                                      }},
                                     {"eXit list", RET_ESC}}};
  const ACTION_MENU_STRUCT output{
      17, 20, 30, MENU_COLORS, "PSpice Options:",
      {{"Print PSpice deck",
        [&](int) {
          // The listing starts from the top each time, and the printer gets the deck only after
          // the page menu has been left.
          showPage(true);
          RUN_MENU(pageMenu);
          // The deck also goes to the printer.
          std::string all;
          for (const auto& l : deck.lines) all += l;
          if (!p.m.printer().write(all)) p.screen.ShowBox(6, 60, "Error", "Printer error.");
          return 1;
        }},
       {"Save PSpice deck",
        [&](int) {
          std::string all;
          for (const auto& l : deck.lines) all += l;
          // The deck is named after the circuit, with .CIR in place of .CKT.
          const std::string name = c.FILE_NAME + ".CIR";
          current = 0;
          if (p.m.dos().write_file(name, all) != pc::DosError::None) {
            p.screen.ShowBox(6, 60, "Error", "Cannot open " + name);
            return 2;
          }
          return 1;
        }},
       {"eXit to previous menu", RET_ESC}}};
  RUN_MENU(output);
  p.screen.ClearScreen();
  return 1;
}

// --- main program ---------------------------------------------------------------------------

int ZEKO_EDIT(Program& p);

namespace {

void TITLE_SCREEN() {
  // The full window and the plain grey-on-black attribute have to be set before clrscr, which
  // clears only the current window and fills it with the current attribute.
  pc::window(1, 1, 80, 25);
  pc::textattr(0x07);
  pc::clrscr();
  MENU_STRUCT w = MAKE_WINDOW(1, 5, 80, 20, 0, BOX_COLORS, PROGRAM_VERSION);
  LINES_TO_WINDOW(w, std::string("\n\n") + PROGRAM_VERSION + "\n\n" + "This program may be used to analyze linear " +
                         "circuits.\n\n" + "Hit <Return> to continue.\n");
  pc::gotoxy(1, 14);
  WAIT_FOR_ENTER();
}

void LOAD_FROM_COMMAND_LINE(Program& p, const std::string& arg) {
  Circuit& c = p.c;
  p.screen.ClearScreen();
  MENU_STRUCT w = MAKE_WINDOW(5, 21, 75, 24, 0, BOX_COLORS, "Load Zeko .CKT file.");
  // The name is brought to the DOS form of at most eight capitals: amplifier2.ckt becomes
  // AMPLIFIE, and NAME then AMPLIFIE.CKT. Both fields are set before the file is looked for, so
  // they keep the new name even if loading fails.
  c.FILE_NAME = Upper(REMOVE_SUFFIX(arg)).substr(0, 8);
  c.NAME = c.FILE_NAME + ".CKT";
  std::string message;
  // The tests run in this order so that the disk is searched only for a valid name.
  if (!VALID_FILE_NAME(c.FILE_NAME) || c.FILE_NAME.empty() || !suite::find_existing(c.NAME)) {
    message = "Error: " + c.NAME + " is not in this directory.\n";
  } else {
    std::string reason;
    const int result = READ_USER_NETWORK_FROM_FILE(c, c.NAME, &reason);
    // The models are initialised only after a successful read, which is result 1; any other result
    // goes straight to the message.
    if (result == 1) INITIALIZE_ZEKO_MODELS(c);
    message = LOAD_MESSAGE(result, c.NAME, reason);
  }
  LINES_TO_WINDOW(w, message);
}

}  // namespace

// Only the first argument is used. The result is 0 after a normal exit, 1 when memory runs out,
// and whatever ZEKO_ERROR returns after a fatal error.
int zeko(pc::Machine& m, const std::vector<std::string>& args) {
  Program p(m);
  // Taken before anything is drawn, so that the user's own screen colours can be put back at the
  // end.
  const uint8_t startAttr = m.screen().attribute();
  try {
    MOUSE_RESET_AND_HIDE();
    if (!args.empty())
      LOAD_FROM_COMMAND_LINE(p, args[0]);
    else {
      TITLE_SCREEN();
      p.screen.ClearScreen();
    }
    // Every entry works on the same p, so a circuit loaded or edited by one is what the next
    // analyses, saves or prints.
    const ACTION_MENU_STRUCT mainMenu{
        9, 7, 24, MENU_COLORS, "Main Menu",
        {{"Load a circuit", [&](int) { return LOAD_USER_NETWORK(p.c, p.screen); }},
         {"Save a circuit", [&](int) { return SAVE_USER_NETWORK(p.c, p.screen); }},
         {"Directory of circuits", [&](int) { return ZEKO_DIR(p.c, p.screen); }},
         {"Edit a circuit", [&](int) { return ZEKO_EDIT(p); }},
         {"dc Analysis", [&](int) { return DC_ANALYSIS(p.c, p.screen); }},
         {"T(s) analysis", [&](int) { return GET_TF(p.c, p.screen); }},
         {"Print SPICE listing", [&](int) { return PRINT_SPICE(p); }},
         {"print Modelled network", [&](int) { return PRINT_MODELED_NETWORK(p.c, p.screen); }},
         {"eXit Zeko", RET_ESC}}};
    RUN_MENU(mainMenu);
  } catch (const FatalError& e) {
    return ZEKO_ERROR(p.c, p.screen, e.what());
  } catch (const std::bad_alloc&) {
    std::cerr << "Out of Memory!\n";
    return 1;
  }
  MOUSE_HIDE();
  // The attribute and the full window come before clrscr, so that the whole screen is cleared in
  // the colours found at the start.
  pc::textattr(startAttr);
  pc::window(1, 1, 80, 25);
  pc::clrscr();
  return 0;
}

}  // namespace zeko
