// The drawing file (.SCH): little-endian raw records with no header and no counts; all
// element records (72 bytes), then all wire records (20), then all text records (116),
// each list ended by the record whose link is zero.
#pragma once

#include "schematic/drawing.h"

#include <string>
#include <string_view>

namespace schematic {

inline constexpr std::size_t kElementRecordSize = 72;
inline constexpr std::size_t kWireRecordSize = 20;
inline constexpr std::size_t kTextRecordSize = 116;
// What a written link holds on every record but a list's last (readers test for zero).
inline constexpr uint32_t kLinkMark = 1;

// Field-by-field encodings; `last` writes a zero link.  The picture handle is written 0.
std::string encode_element(const ElementRecord& e, bool last);
std::string encode_wire(const WireRecord& w, bool last);
std::string encode_text(const TextRecord& t, bool last);

// The whole file.  The format cannot hold an empty element list before wires or texts,
// nor an empty wire list before texts: such a list is written as one record that every
// reader of the format drops or shrugs off (an element record of an invalid kind, which
// ends the element list and is discarded; a zero-length wire still marked as being
// drawn, at the first text's place, which this reader drops and which connects and
// shows nothing elsewhere).
std::string encode_drawing(const SchematicDocument& doc);

// Reads a file's bytes into the three drawing lists of `doc` (emptied first, the output
// marker forgotten and the name counters set to 1).  An element record cut short, or of
// a kind outside 0-18 or a variant outside the kind's pictures, ends the element list and
// is discarded; a wire or text record cut short ends its list quietly.  Names and texts
// end at their field's last byte at the latest; a text's typed length is kept within its
// text.  The last element of the output-marker kind becomes the remembered marker, and
// every element read advances its kind's name counter.
void decode_drawing(std::string_view bytes, SchematicDocument& doc);

}  // namespace schematic
