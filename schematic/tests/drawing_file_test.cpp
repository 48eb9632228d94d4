// Opening and saving drawings: the save prompts, failed saves that keep the old file, case-blind opening.
#include "schematic/drawing_file.h"

#include "platform/base/files.h"
#include "rc_drawing.h"
#include "schematic/sch_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace schematic {
namespace {

using testing::TempDir;

// Scripted dialogs and boxes.
struct FakeUi : FileUi {
  // Taken from the front, one for each dialog. A nullopt entry stands for a cancelled dialog, and
  // so does an empty queue.
  std::deque<std::optional<std::string>> files;  // answers of choose_file
  std::deque<SaveAnswer> answers;
  int dialogs = 0, prompts = 0;
  std::vector<std::string> errors;
  std::string title;
  std::optional<std::string> choose_file(const std::string&, const std::string&, bool) override {
    ++dialogs;
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
  SaveAnswer ask_save(const std::string&, const std::string& text) override {
    ++prompts;
    EXPECT_EQ(text, "File has been modified !\nSave Current File ?");
    // Unlike files, this queue has no fallback: a test must supply an answer for each prompt it
    // causes, since front on an empty deque is undefined.
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void show_error(const std::string&, const std::string& text) override { errors.push_back(text); }
  void set_window_title(const std::string& t) override { title = t; }
  void invalidate() override {}
};

TEST(DrawingFile, SaveAsksOnceThenWritesToTheSameFile) {
  TempDir dir;
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  FakeUi ui;
  ui.files.push_back((dir / "amp").string());
  ASSERT_TRUE(save_drawing(doc, ui, false));
  EXPECT_EQ(ui.dialogs, 1);
  EXPECT_EQ(doc.file_path, (dir / "amp.sch").string());
  EXPECT_EQ(ui.title, "Trawin - amp.sch");
  EXPECT_EQ(doc.clean, 1);
  EXPECT_EQ(suite::read_file(dir / "amp.sch").value(), encode_drawing(doc));
  // Marking the drawing changed makes the second save a real one; as the document now has a path,
  // the dialog count must stay at 1.
  doc.clean = 0;
  ASSERT_TRUE(save_drawing(doc, ui, false));
  EXPECT_EQ(ui.dialogs, 1);
  // No file name is left in the queue, so the dialog that Save As opens counts as cancelled and
  // the save reports false.
  EXPECT_FALSE(save_drawing(doc, ui, true));  // Save As always asks; cancelled
  EXPECT_EQ(ui.dialogs, 2);
}

TEST(DrawingFile, ExtensionIsReplacedInTheLastComponentOnly) {
  TempDir dir;
  // The dot in the folder's name would catch code that looks for the extension in the whole path:
  // "my.proj/amp" must not be cut at "my". Both typed names have to end up as amp.sch in that
  // folder.
  std::filesystem::create_directory(dir / "my.proj");
  for (const char* typed : {"amp", "amp.old"}) {
    SchematicDocument doc;
    testing::build_rc_drawing(doc);
    FakeUi ui;
    ui.files.push_back((dir / "my.proj" / typed).string());
    ASSERT_TRUE(save_drawing(doc, ui, false));
    EXPECT_EQ(doc.file_path, (dir / "my.proj" / "amp.sch").string());
  }
}

TEST(DrawingFile, FailedSaveKeepsStateAndTheOldFile) {
  TempDir dir;
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  FakeUi ui;
  ui.files.push_back((dir / "rc.sch").string());
  ASSERT_TRUE(save_drawing(doc, ui, false));
  const std::string old_bytes = suite::read_file(dir / "rc.sch").value();
  // The drawing is made to differ from the saved file, so that an unwanted write to rc.sch would
  // show in its bytes.
  doc.elements.pop_back();
  // The removed element was the output marker, and the pointer would dangle if it were left set.
  doc.output_marker = nullptr;
  doc.clean = 0;
  ui.files.push_back((dir / "missing" / "x.sch").string());  // a folder that does not exist
  EXPECT_FALSE(save_drawing(doc, ui, true));
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(doc.file_path, (dir / "rc.sch").string());
  // A failed Save As must leave both the old path and the changed mark, or the user could later
  // lose the changes without a prompt.
  EXPECT_EQ(doc.clean, 0);
  EXPECT_EQ(suite::read_file(dir / "rc.sch").value(), old_bytes);
}

TEST(DrawingFile, PromptYesWithCancelledOrFailedSaveKeepsTheDrawing) {
  TempDir dir;
  SchematicDocument doc;
  testing::build_rc_drawing(doc);  // never saved, changed
  FakeUi ui;
  ui.answers = {SaveAnswer::yes, SaveAnswer::yes, SaveAnswer::cancel, SaveAnswer::no};
  // Only the two Yes answers open a dialog: the first takes the nullopt, the second a path in a
  // folder that does not exist. Cancel and No use no entry.
  ui.files = {std::nullopt, (dir / "no" / "such" / "dir").string()};
  EXPECT_FALSE(new_drawing(doc, ui));  // Yes, save dialog cancelled
  EXPECT_FALSE(new_drawing(doc, ui));  // Yes, save failed
  EXPECT_FALSE(new_drawing(doc, ui));  // Cancel
  EXPECT_EQ(doc.elements.size(), 5u);
  EXPECT_TRUE(new_drawing(doc, ui));   // No
  EXPECT_TRUE(doc.elements.empty());
  EXPECT_EQ(ui.title, "Trawin");
  EXPECT_EQ(ui.prompts, 4);
}

TEST(DrawingFile, PromptYesSavesThenDiscards) {
  TempDir dir;
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  FakeUi ui;
  ui.answers = {SaveAnswer::yes};
  ui.files = {(dir / "rc").string()};
  EXPECT_TRUE(new_drawing(doc, ui));
  EXPECT_TRUE(std::filesystem::exists(dir / "rc.sch"));
  EXPECT_TRUE(doc.elements.empty());
  // A new drawing also starts its names afresh, so the next conductance is G1 again.
  EXPECT_EQ(doc.name_counters[kConductance], 1);
}

TEST(DrawingFile, OpenRenumbersAndFindsTheFileWithoutRegardToCase) {
  TempDir dir;
  SchematicDocument doc;
  EditorState ed;
  for (int i = 0; i < 3; ++i) testing::place(doc, ed, kConductance, 0, 100 * i, 0);
  // Saved under an upper-case name and opened below in lower case; the title must then show the
  // name as it is on disk.
  ASSERT_TRUE(write_drawing_file(doc, (dir / "THREE.SCH").string()));
  SchematicDocument other;
  auto clip = std::make_unique<ElementRecord>();
  other.clip_elements.push_back(std::move(clip));
  FakeUi ui;
  ui.files = {(dir / "three.sch").string()};
  ASSERT_TRUE(open_drawing(other, ui));
  EXPECT_EQ(other.elements.size(), 3u);
  EXPECT_EQ(other.clip_elements.size(), 1u);  // the clipboard survives Open
  EXPECT_EQ(ui.title, "Trawin - THREE.SCH");
  // Nothing was ever placed in this document, so the number can only come from the file: G1 to G3
  // were read, and the next one is G4.
  EXPECT_EQ(testing::place(other, ed, kConductance, 0, 0, 100).name, "G4");
}

TEST(DrawingFile, OpenFailureKeepsTheDrawing) {
  TempDir dir;
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  doc.clean = 1;
  FakeUi ui;
  ui.files = {(dir / "absent.sch").string()};
  EXPECT_FALSE(open_drawing(doc, ui));
  EXPECT_EQ(ui.errors.size(), 1u);
  // The drawing may be replaced only after the file has been read, so a failed open leaves all
  // five elements.
  EXPECT_EQ(doc.elements.size(), 5u);
}

}  // namespace
}  // namespace schematic
