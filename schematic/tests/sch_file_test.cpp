// The drawing file: the golden fixture, an independent Python decoder, round trips, damaged files.
#include "schematic/sch_file.h"

#include "platform/base/files.h"
#include "rc_drawing.h"
#include "platform/testing/python.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace schematic {
namespace {

using testing::TempDir;

// Pins down the bytes of the drawing file and what the reader makes of damaged ones.
// encode_drawing is held against a golden file and against a separate Python decoder, so a mistake
// made alike in writing and reading still shows. Round trips then pass its bytes through
// decode_drawing and compare the two documents. The damage tests cut or patch the golden bytes at
// known offsets in the 72-byte element records and check how much of the drawing is kept.
std::string decode_with_python(const std::filesystem::path& file) {
  const auto r = suite::testing::run_python({testing::source_file("sch_records.py"), "decode", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(SchFile, RcDrawingMatchesTheGoldenFixture) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  const std::string bytes = encode_drawing(doc);
  // Five element records of 72 bytes make 360, and the one wire adds 20.
  ASSERT_EQ(bytes.size(), 380u);
  const auto golden = suite::read_file(testing::source_file("fixtures/rc.sch"));
  ASSERT_TRUE(golden);
  EXPECT_EQ(bytes, *golden);
}

TEST(SchFile, PythonDecodesWhatWeWrite) {
  TempDir dir;
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  // A plain, a tiny negative and a huge value, to show that the full double is stored.
  doc.elements[1]->values = {2.5, -1e-9, 1e300};
  doc.elements[1]->selected = 1;
  doc.elements[1]->nodes = {7, -1, 3, 0};
  doc.elements[1]->name = "G123456789xyz";  // longer than the field: cut to 9
  auto t = new_text_record();
  t->x = 300;
  t->y = -20;
  t->width = 40;
  t->height = 12;
  // Longer than the file keeps: 99 of the 120 characters are expected back.
  t->text = std::string(120, 'a');
  t->length = 99;
  t->selected = 1;
  append_text(doc, std::move(t));
  ASSERT_TRUE(suite::write_file_atomic(dir / "x.sch", encode_drawing(doc)));
  const std::string out = decode_with_python(dir / "x.sch");
  EXPECT_NE(out.find("E variant=0 kind=0 nodes=7,-1,3,0 name=G12345678 values=2.5,-1e-09,1e+300 symbolic=1 selected=1 "
                     "pos=110,90 label=30,-16 ghost=-1000,-1000 size=60,20 last=0"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("E variant=0 kind=13 nodes=0,0,0,0 name=_V1"), std::string::npos) << out;
  EXPECT_NE(out.find("W 110,160-170,160 ghost=-1000,-1000 first=0 selected=0 last=1"), std::string::npos) << out;
  EXPECT_NE(out.find("T pos=300,-20 size=40,12 text=" + std::string(99, 'a') + " selected=1 length=99 last=1"),
            std::string::npos)
      << out;
  // The decoder has used up every byte, so nothing follows the last record.
  EXPECT_NE(out.find("rest=0"), std::string::npos);
}

TEST(SchFile, RoundTrip) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  testing::add_wire(doc, 0, 0, 30, 40).selected = 1;
  auto t = new_text_record();
  t->text = "R = 1k";
  t->length = 6;
  append_text(doc, std::move(t));
  const std::string bytes = encode_drawing(doc);
  SchematicDocument back;
  decode_drawing(bytes, back);
  ASSERT_EQ(back.elements.size(), 5u);
  ASSERT_EQ(back.wires.size(), 2u);
  ASSERT_EQ(back.texts.size(), 1u);
  // Equal bytes on writing again cover all stored fields at once, including those not checked one
  // by one here.
  EXPECT_EQ(encode_drawing(back), bytes);
  EXPECT_EQ(back.texts[0]->text, "R = 1k");
  EXPECT_EQ(back.wires[1]->selected, 1);
  // The pointer must lead to the new document's own fifth element.
  EXPECT_EQ(back.output_marker, back.elements[4].get());
  // Every element read advances its kind's counter.
  EXPECT_EQ(back.name_counters[kConductance], 2);
  EXPECT_EQ(back.name_counters[kOutputMarker], 2);
  // No battery is in the file, so its counter keeps the starting value 1; a conductance placed
  // next would be number 2.
  EXPECT_EQ(back.name_counters[kBattery], 1);
}

TEST(SchFile, OutputMarkerIsKnownByItsKindNotItsName) {
  SchematicDocument doc;
  EditorState ed;
  testing::place(doc, ed, kOutputMarker, 0, 10, 10);
  // From its second character on, this name equals the _V1 in the decoder's output above, so a
  // reader going by the name could take the wrong element.
  testing::place(doc, ed, kConductance, 0, 50, 50).name = "GV1";
  SchematicDocument back;
  decode_drawing(encode_drawing(doc), back);
  ASSERT_EQ(back.elements.size(), 2u);
  EXPECT_EQ(back.output_marker, back.elements[0].get());
  // The next marker placed replaces the marker, never the conductance.
  testing::place(back, ed, kOutputMarker, 0, 100, 100);
  ASSERT_EQ(back.elements.size(), 2u);
  // The old marker at index 0 is removed and the new one goes to the end, so the conductance moves
  // to the front.
  EXPECT_EQ(back.elements[0]->name, "GV1");
}

// Each list ends with a record flagged as last, so a list without records is the hard case: in a
// drawing of wires only, the first wire must not be read as an element.
TEST(SchFile, DrawingsWithEmptyListsStayReadable) {
  struct Case {
    const char* name;
    bool element, wire, text;
  };
  for (const Case& c : {Case{"wires only", false, true, false}, Case{"texts only", false, false, true},
                        Case{"element and text", true, false, true}, Case{"empty", false, false, false}}) {
    SCOPED_TRACE(c.name);
    SchematicDocument doc;
    EditorState ed;
    if (c.element) testing::place(doc, ed, kCapacitor, 0, 10, 10);
    if (c.wire) testing::add_wire(doc, 10, 10, 50, 10);
    if (c.text) {
      auto t = new_text_record();
      t->x = 70;
      t->y = 80;
      t->text = "note";
      append_text(doc, std::move(t));
    }
    SchematicDocument back;
    decode_drawing(encode_drawing(doc), back);
    EXPECT_EQ(back.elements.size(), doc.elements.size());
    EXPECT_EQ(back.wires.size(), doc.wires.size());
    ASSERT_EQ(back.texts.size(), doc.texts.size());
    if (c.text) {
      EXPECT_EQ(back.texts[0]->text, "note");
    }
  }
}

TEST(SchFile, DamagedFiles) {
  const auto golden = suite::read_file(testing::source_file("fixtures/rc.sch"));
  ASSERT_TRUE(golden);
  // Stands for a wire count that is not checked, because leftover element bytes read as wires give
  // no meaningful number.
  constexpr std::size_t kAny = ~std::size_t{0};
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t elements, wires;
  };
  std::string bad_kind = *golden;
  // The third record starts at 2 * 72 = 144 and the kind is at offset 2, so byte 146 changes. The
  // two elements before it are kept.
  bad_kind[2 * 72 + 2] = 19;  // third element: kind 19
  std::string bad_variant = *golden;
  // The variant is the first byte of a record, here byte 216, so three elements are left.
  bad_variant[3 * 72] = 1;  // the ground symbol has one picture only
  std::string long_name = *golden;
  // The name field starts at offset 14 and has ten bytes, nine characters and the terminator; all
  // ten are overwritten.
  for (int i = 0; i < 10; ++i) long_name[14 + i] = 'X';  // no terminator
  // Only whole records count: 102 bytes hold one element and part of another, 370 bytes hold five
  // elements and half a wire.
  const std::vector<Case> cases = {
      {"cut inside the second element", golden->substr(0, 72 + 30), 1, 0},
      {"cut inside the wire", golden->substr(0, 5 * 72 + 10), 5, 0},
      {"empty", "", 0, 0},
      // What follows a discarded element record is read as wires, as the format has it.
      {"bad kind ends the element list", bad_kind, 2, kAny},
      {"bad variant", bad_variant, 3, kAny},
      {"name without terminator", long_name, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SchematicDocument doc;
    decode_drawing(c.bytes, doc);
    EXPECT_EQ(doc.elements.size(), c.elements);
    if (c.wires != kAny) {
      EXPECT_EQ(doc.wires.size(), c.wires);
    }
    // Holds in every case, whatever the bytes were.
    for (const auto& e : doc.elements) EXPECT_LE(e->name.size(), kMaxNameLength);
  }
  SchematicDocument doc;
  decode_drawing(long_name, doc);
  EXPECT_EQ(doc.elements[0]->name, "XXXXXXXXX");
  // A damaged marker record is discarded: nothing is remembered.
  SchematicDocument cut;
  // 359 bytes, one short of the end of the fifth record, which is the marker.
  decode_drawing(golden->substr(0, 4 * 72 + 71), cut);
  EXPECT_EQ(cut.output_marker, nullptr);
}

TEST(SchFile, TextLengthIsKeptWithinTheText) {
  SchematicDocument doc;
  auto t = new_text_record();
  t->text = "ab";
  t->length = 80;
  append_text(doc, std::move(t));
  SchematicDocument back;
  decode_drawing(encode_drawing(doc), back);
  ASSERT_EQ(back.texts.size(), 1u);
  // The stored length said 80, but the text has two characters, so it comes back as 2.
  EXPECT_EQ(back.texts[0]->length, 2);
}

}  // namespace
}  // namespace schematic
