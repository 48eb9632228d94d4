// One-line text entry: a field of up to 80 columns at the cursor, showing the caller's
// text as a default that the first typed character replaces and that Backspace edits.
#pragma once

#include <string>
#include <string_view>

namespace conlib {

// `count` blanks on the cursor's row from `column` (window-relative, as gotoxy), in the
// current attribute; the cursor goes back to `column`.
void clrline(int column, int count);

// Edits *text in a field of `max_length` columns (at most 80) from the cursor.  Ends on
// Enter (result 0, unless carriage return is one of the plain exit keys), on one of
// `exit_keys` (the key is the result) or on an extended key whose scan code is one of
// `extended_exit_keys` (minus the scan code is the result).  *text holds the edited
// text in every case.
int get_input(int max_length, std::string* text, std::string_view exit_keys,
              std::string_view extended_exit_keys);

}  // namespace conlib
