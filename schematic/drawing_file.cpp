/*
 * Moves the drawing between memory and its file, and asks first when unsaved changes would be
 * lost. open_drawing and new_drawing go on only if confirm_discard returns true, and that call may
 * itself run a save. open_drawing_file does not ask. In saving and opening, the path, title and
 * `clean` change only after the file has been written or read.
 */
#include "schematic/drawing_file.h"

#include "platform/base/files.h"
#include "schematic/sch_file.h"

namespace schematic {

namespace {
std::string file_name_of(const std::string& path) { return suite::fs::path(path).filename().string(); }
}  // namespace

std::string window_title(const SchematicDocument& doc) {
  return doc.file_title.empty() && doc.file_path.empty() ? "Trawin" : "Trawin - " + doc.file_title;
}

bool write_drawing_file(const SchematicDocument& doc, const std::string& path, std::string* error) {
  return suite::write_file_atomic(path, encode_drawing(doc), error);
}

bool save_drawing(SchematicDocument& doc, FileUi& ui, bool ask) {
  std::string path = doc.file_path;
  std::string title = doc.file_title;
  if (path.empty() || ask) {
    auto chosen = ui.choose_file(path, title, true);
    if (!chosen) return false;
    path = *chosen;
  }
  // This applies to the remembered path as well as a chosen one: "amp.txt" is saved as "amp.sch".
  path = suite::replace_extension(path, ".sch").string();
  std::string error;
  if (!write_drawing_file(doc, path, &error)) {
    ui.show_error("Error", "Cannot save file " + path + " !\n" + error);
    return false;
  }
  doc.file_path = path;
  doc.file_title = file_name_of(path);
  ui.set_window_title(window_title(doc));
  doc.clean = 1;
  return true;
}

bool confirm_discard(SchematicDocument& doc, FileUi& ui) {
  if (doc.clean == 1) return true;
  switch (ui.ask_save(doc.file_title, kModifiedPrompt)) {
    case SaveAnswer::cancel: return false;
    case SaveAnswer::no: return true;
    // A drawing without a path still gets the dialog here, and cancelling it keeps the drawing.
    case SaveAnswer::yes: return save_drawing(doc, ui, false);
  }
  return false;
}

bool open_drawing_file(SchematicDocument& doc, const std::string& path, std::string* error) {
  const auto found = suite::find_existing(path);
  const auto bytes = suite::read_file(found ? *found : suite::fs::path(path), error);
  // Decoding writes into `doc`, so a failed read has to leave before it.
  if (!bytes) return false;
  decode_drawing(*bytes, doc);
  doc.file_path = (found ? *found : suite::fs::path(path)).string();
  doc.file_title = file_name_of(doc.file_path);
  doc.clean = 1;
  return true;
}

bool open_drawing(SchematicDocument& doc, FileUi& ui) {
  if (!confirm_discard(doc, ui)) return false;
  auto chosen = ui.choose_file(doc.file_path, doc.file_title, false);
  if (!chosen) return false;
  std::string error;
  if (!open_drawing_file(doc, *chosen, &error)) {
    ui.show_error("Error", "Cannot open file " + *chosen + " !\n" + error);
    return false;
  }
  ui.set_window_title(window_title(doc));
  ui.invalidate();
  return true;
}

bool new_drawing(SchematicDocument& doc, FileUi& ui) {
  if (!confirm_discard(doc, ui)) return false;
  // This empties the lists and the marker but not the path, title or counters. Those are reset
  // below, the first two before window_title reads them.
  doc.clear_drawing();
  doc.file_path.clear();
  doc.file_title.clear();
  doc.reset_name_counters();
  doc.clean = 1;
  ui.set_window_title(window_title(doc));
  ui.invalidate();
  return true;
}

}  // namespace schematic
