// The drawing the schematic editor keeps in memory: placed elements, wire segments and
// free texts, the three lists of the internal clipboard, and the operations on them.
#pragma once

#include "platform/base/number_text.h"
#include "schematic/element_kinds.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace schematic {

inline constexpr int kCanvasWidth = 1600;
inline constexpr int kCanvasHeight = 1200;
inline constexpr int16_t kNoGhost = -1000;
inline constexpr std::size_t kMaxNameLength = 9;   // the name field holds 10 bytes with its NUL
inline constexpr std::size_t kMaxTextLength = 99;  // the text field holds 100 bytes
// A node field that no numbering reached (an isolated ground symbol).
inline constexpr int16_t kNoNode = -1;

struct ElementRecord {
  int16_t variant = 0;
  int16_t kind = 0;
  std::array<int16_t, 4> nodes{};
  std::string name;  // at most kMaxNameLength characters, the kind's letter first
  std::array<double, 3> values{1.0, 1.0, 1.0};
  int16_t symbolic = 1;
  int16_t selected = 0;
  int16_t x = 0, y = 0;
  int16_t label_x = 0, label_y = 0;
  int16_t ghost_x = kNoGhost, ghost_y = kNoGhost;
  int16_t width = 0, height = 0;

  const KindInfo& info() const { return kind_info(kind); }
  const PictureGeometry& geometry() const { return picture_geometry(kind, variant); }
  int terminal_count() const { return info().terminals; }
  // Drawing position of terminal k.
  int terminal_x(int k) const { return x + geometry().term_x[k]; }
  int terminal_y(int k) const { return y + geometry().term_y[k]; }
  // Ground symbols and output markers: neither labelled nor editable.
  bool is_hidden_name() const { return !name.empty() && name[0] == '_'; }
};

struct WireRecord {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t ghost_x = kNoGhost, ghost_y = kNoGhost;
  int16_t first_point = 0;
  int16_t selected = 0;
};

struct TextRecord {
  int16_t x = 0, y = 0;
  int16_t width = 0, height = 0;  // extent as last painted
  std::string text;               // at most kMaxTextLength characters
  int16_t selected = 0;
  int16_t length = 0;             // characters typed so far
};

struct Point16 {
  int16_t x = 0, y = 0;
  bool operator==(const Point16&) const = default;
};

template <class T>
using ItemList = std::vector<std::unique_ptr<T>>;

struct SchematicDocument {
  ItemList<ElementRecord> elements;
  ItemList<WireRecord> wires;
  ItemList<TextRecord> texts;
  ItemList<ElementRecord> clip_elements;
  ItemList<WireRecord> clip_wires;
  ItemList<TextRecord> clip_texts;
  std::string file_path;   // empty for a drawing never saved
  std::string file_title;  // the name part shown in the window title
  int16_t clean = 1;       // 1: no change since the last New, Open or Save
  // The element last placed (or opened) as output marker; it is in `elements`.
  const ElementRecord* output_marker = nullptr;
  Point16 selection_anchor, selection_end, reference_point, last_paste_point;
  // One name counter per kind, all 1 at start, after New and before Open.
  std::array<int16_t, kKindCount> name_counters{};

  SchematicDocument() { reset_name_counters(); }
  void reset_name_counters() { name_counters.fill(1); }
  // Empties the three drawing lists and forgets the output marker (the clipboard stays).
  void clear_drawing();
};

// The element being placed and the display flags kept beside the document.
struct EditorState {
  ElementRecord placing;
  Point16 view_offset;  // window = drawing + view offset; 0 or negative multiples of 10
  bool show_labels = true;
  bool grid = false;
};

// A fresh element of `kind` (which must be valid) named after the document's counter.
void init_element(ElementRecord& e, int kind, const SchematicDocument& doc);
// The next orientation: variant, label offset and size from the new picture.
void rotate_element(ElementRecord& e);
// Appends the element being placed; an output marker replaces the remembered one.
// The placing element then starts afresh in the same kind and orientation.
void commit_placed_element(SchematicDocument& doc, EditorState& ed);

void append_element(SchematicDocument& doc, std::unique_ptr<ElementRecord> e);
void append_wire(SchematicDocument& doc, std::unique_ptr<WireRecord> w);
void append_text(SchematicDocument& doc, std::unique_ptr<TextRecord> t);
// Remove by identity and hand the record back; nothing when it is not in the list.
std::unique_ptr<ElementRecord> unlink_element(SchematicDocument& doc, const ElementRecord* e);
std::unique_ptr<WireRecord> unlink_wire(SchematicDocument& doc, const WireRecord* w);
std::unique_ptr<TextRecord> unlink_text(SchematicDocument& doc, const TextRecord* t);
void delete_element(SchematicDocument& doc, const ElementRecord* e);
void delete_wire(SchematicDocument& doc, const WireRecord* w);
void delete_text(SchematicDocument& doc, const TextRecord* t);
std::unique_ptr<ElementRecord> copy_element(const ElementRecord& e);
std::unique_ptr<WireRecord> copy_wire(const WireRecord& w);
std::unique_ptr<TextRecord> copy_text(const TextRecord& t);
std::unique_ptr<WireRecord> new_wire_record();
std::unique_ptr<TextRecord> new_text_record();

void clear_selection(SchematicDocument& doc);
bool has_selection(const SchematicDocument& doc);

// The label an element shows: its name when symbolic, else its first value in "%g".
std::string element_label(const ElementRecord& e);
// Values are written as "%g" writes them in the C locale (the suite's one formatter).
using suite::format_g;

}  // namespace schematic
