// New, Open and Save of the drawing, with the prompt that guards unsaved changes.  The
// dialogs and message boxes are the window's: it passes them in as a `FileUi`.
#pragma once

#include "schematic/drawing.h"

#include <optional>
#include <string>

namespace schematic {

enum class SaveAnswer { yes, no, cancel };

class FileUi {
 public:
  virtual ~FileUi() = default;
  // The Open or Save As dialog (filter "sch (*.SCH)", pattern "*.sch"), starting from the
  // given path and title; for Open the file must exist.  Nothing when cancelled.
  virtual std::optional<std::string> choose_file(const std::string& path, const std::string& title, bool save) = 0;
  // "File has been modified !\nSave Current File ?" with Yes, No and Cancel.
  virtual SaveAnswer ask_save(const std::string& caption, const std::string& text) = 0;
  virtual void show_error(const std::string& caption, const std::string& text) = 0;
  virtual void set_window_title(const std::string& title) = 0;
  virtual void invalidate() = 0;
};

inline constexpr const char* kModifiedPrompt = "File has been modified !\nSave Current File ?";

// "Trawin" for a drawing never saved, else "Trawin - " and the file title.
std::string window_title(const SchematicDocument& doc);

// Save (ask false) and Save As (ask true).  The path gets the extension ".sch" (in its
// last component only); the file is written through a temporary file and a rename.
// Returns true when the drawing was written; on a failure a message is shown and path,
// title and changed state stay as they were.
bool save_drawing(SchematicDocument& doc, FileUi& ui, bool ask);
// True when the drawing may be thrown away: it is unchanged, or the user said No, or
// said Yes and the save succeeded.  Cancel, or Yes with a cancelled or failed save,
// keeps it.
bool confirm_discard(SchematicDocument& doc, FileUi& ui);
// Opens a drawing chosen in the dialog.  A file that cannot be read gets a message and
// leaves the current drawing as it was.
bool open_drawing(SchematicDocument& doc, FileUi& ui);
// Opens the file at `path` without any dialog (the program's command line, tests).
bool open_drawing_file(SchematicDocument& doc, const std::string& path, std::string* error = nullptr);
bool new_drawing(SchematicDocument& doc, FileUi& ui);
// Writes the drawing to `path` as it stands (no extension change); false with the reason.
bool write_drawing_file(const SchematicDocument& doc, const std::string& path, std::string* error = nullptr);

}  // namespace schematic
