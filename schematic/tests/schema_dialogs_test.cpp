// The element dialogs, the approximation dialog and the setup dialog, driven through
// their controls.
#include "schematic/schema_dialogs.h"

#include "schematic/settings_profile.h"
#include "test_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace schematic {
namespace {

using testing::TempDir;

// Drives the editor's dialogs by filling in their controls and pressing their buttons, which are
// found by object names that are numbers. An element dialog works on the record it is given and
// changes it on OK only. The approximation dialog fills an AnalysisMode and the profile file, the
// setup dialog the profile alone, so opening either again shows what was stored. Each test has its
// own profile in a temporary folder. Records come from a throwaway document, so each starts as
// number 1 of its kind.
ElementRecord fresh(int kind) {
  SchematicDocument doc;
  ElementRecord e;
  init_element(e, kind, doc);
  return e;
}

// The click is handled before this returns, so results can be checked at once. The id must name a
// button of this dialog, as findChild gives null for an unknown one.
void click(QDialog& d, const char* id) { d.findChild<QPushButton*>(id)->click(); }

TEST(ElementDialogs, GeometryFollowsTheKind) {
  struct Case {
    int kind;
    QSize size;
    int values;
    bool check;
  } cases[] = {{kOpAmp, {119, 34}, 0, false},         {kConductance, {119, 51}, 1, true},
               {kBjtNpn, {119, 69}, 2, true},        {kMutualInductance, {119, 77}, 3, true},
               {kBattery, {119, 51}, 1, true}};
  for (const Case& c : cases) {
    ElementRecord e = fresh(c.kind);
    ElementDialog d(nullptr, e);
    EXPECT_EQ(d.windowTitle(), "Edit");
    // The height grows with the number of value fields: 34 units for none, 51 for one, 69 for two,
    // 77 for three.
    EXPECT_EQ(d.size(), c.size * kDialogUnit) << c.kind;
    EXPECT_EQ(d.symbolic_box() != nullptr, c.check) << c.kind;
    // A field the kind does not have is null, not hidden: for the transistor with two values,
    // fields 0 and 1 exist and 2 does not.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.value_edit(k) != nullptr, k < c.values) << c.kind << " " << k;
    EXPECT_EQ(d.findChild<QPushButton*>("104")->text(), "OK");
    EXPECT_EQ(d.findChild<QPushButton*>("105")->text(), "Cancel");
  }
}

TEST(ElementDialogs, OkReadsNameValuesAndFlag) {
  ElementRecord g = fresh(kConductance);
  {
    ElementDialog d(nullptr, g);
    EXPECT_EQ(d.name_edit()->text(), "G1");
    EXPECT_EQ(d.value_edit(0)->text(), "1");
    d.name_edit()->setText("Z5");  // the kind letter cannot change
    d.value_edit(0)->setText("2.2e-9");
    d.symbolic_box()->setChecked(false);
    click(d, "104");
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(g.name, "G5");
  EXPECT_EQ(g.values[0], 2.2e-9);
  EXPECT_EQ(g.symbolic, 0);
  {
    ElementDialog d(nullptr, g);
    // The number is formatted afresh from the stored value, so the exponent typed as e-9 comes
    // back as e-09.
    EXPECT_EQ(d.value_edit(0)->text(), "2.2e-09");
    // An emptied name still keeps its kind letter, which leaves G.
    d.name_edit()->setText("");
    // Only the leading number is read: 1k gives 1, not 1000.
    d.value_edit(0)->setText("1k");
    click(d, "104");
  }
  EXPECT_EQ(g.name, "G");
  EXPECT_EQ(g.values[0], 1.0);
  {
    ElementDialog d(nullptr, g);
    // Text without a leading number gives 0; it does not keep the old value.
    d.value_edit(0)->setText("abc");
    d.name_edit()->setText("G123456789012");
    click(d, "104");
  }
  EXPECT_EQ(g.values[0], 0.0);
  EXPECT_EQ(g.name, "G12345678");  // nine characters at most

  ElementRecord k = fresh(kMutualInductance);
  {
    ElementDialog d(nullptr, k);
    d.value_edit(0)->setText("0.5");
    d.value_edit(1)->setText("2");
    d.value_edit(2)->setText("3e-3");
    click(d, "104");
  }
  // Each field goes to the value of the same index. Exact comparison works because the typed text
  // and the literals give the same doubles.
  EXPECT_EQ(k.values, (std::array<double, 3>{0.5, 2, 3e-3}));
}

TEST(ElementDialogs, OpAmpOkClearsSymbolicAndCancelChangesNothing) {
  ElementRecord o = fresh(kOpAmp);
  ASSERT_EQ(o.symbolic, 1);
  {
    ElementDialog d(nullptr, o);
    click(d, "104");
  }
  // The op amp's dialog has no check box, so OK turns the flag off although it started as 1.
  EXPECT_EQ(o.symbolic, 0);
  EXPECT_EQ(element_label(o), "1");

  ElementRecord c = fresh(kCapacitor);
  // A copy taken before the dialog opens, since the dialog holds the record itself.
  const ElementRecord before = c;
  {
    ElementDialog d(nullptr, c);
    d.name_edit()->setText("C9");
    d.value_edit(0)->setText("5");
    click(d, "105");
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(c.name, before.name);
  EXPECT_EQ(c.values, before.values);
}

TEST(AboutBoxTest, CaptionSizeAndFirstLine) {
  AboutBox box(nullptr);
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(161, 101) * kDialogUnit);
  EXPECT_TRUE(AboutBox::text().startsWith(" TRAWIN Ver.1.0 Beta 1995\n"));
  EXPECT_EQ(AboutBox::text().count('\n'), 4);  // five lines
}

TEST(AboutBoxTest, EveryLineFitsItsText) {
  AboutBox box(nullptr);
  // Shown first, so that font and layout are settled before they are measured.
  box.show();
  QLabel* text = nullptr;
  // The label is found by its text; the check below stops the test if none matches.
  for (QLabel* l : box.findChildren<QLabel*>())
    if (l->text() == AboutBox::text()) text = l;
  ASSERT_TRUE(text);
  const QFontMetrics fm(text->font());
  for (const QString& line : AboutBox::text().split('\n'))
    EXPECT_LE(fm.horizontalAdvance(line), text->contentsRect().width()) << line.toStdString();
  EXPECT_LE(fm.lineSpacing() * 5, text->contentsRect().height());
  // For a person to look at (written only when SCHEMA_SCREENSHOT names a file).
  if (const char* out = std::getenv("SCHEMA_SCREENSHOT")) box.grab().save(QString(out) + ".about.png");
}

TEST(ApproximationDialogTest, ShowsTheProfileAndGivesTheMode) {
  TempDir dir;
  const auto profile = dir / "SYMTRA.INI";
  AnalysisMode mode;
  {
    ApproximationDialog d(nullptr, mode, profile);
    EXPECT_EQ(d.windowTitle(), "Approximate Analysis");
    // The 5 is the dialog's own default: a new AnalysisMode holds an error of 0.
    EXPECT_EQ(d.error_edit()->text(), "5");  // the key is absent
    EXPECT_TRUE(d.symbolic_button()->isChecked());
    d.error_edit()->setText("2.5");
    d.mixed_button()->setChecked(true);
    click(d, "104");
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_TRUE(mode.mixed);
  EXPECT_EQ(mode.error_percent, 2.5);
  EXPECT_EQ(profile_string(profile, "APPR", "error", ""), "2.5");
  // The dialog sets only the mixed flag and the error; the first flag is supplied here, and both
  // flags together give mode 2.
  EXPECT_EQ(symtra_argument("/a/B.CRC", AnalysisMode{true, mode.mixed, mode.error_percent}), "/a/B.CRC,2,2.5");

  // Opened again: the value typed last and the mixed mode.
  ApproximationDialog d(nullptr, mode, profile);
  EXPECT_EQ(d.error_edit()->text(), "2.5");
  EXPECT_TRUE(d.mixed_button()->isChecked());
  d.error_edit()->setText("100.5");  // refused: the dialog stays open, nothing is written
  EXPECT_FALSE(d.accept_input());
  EXPECT_EQ(profile_string(profile, "APPR", "error", ""), "2.5");
  // The upper limit itself is allowed: 100 passes where 100.5 was refused.
  d.error_edit()->setText("100");
  d.symbolic_button()->setChecked(true);
  EXPECT_TRUE(d.accept_input());
  // Choosing the symbolic button must clear the flag left from the first round, not just leave it
  // alone.
  EXPECT_FALSE(mode.mixed);
  EXPECT_EQ(mode.error_percent, 100);
}

TEST(ApproximationDialogTest, CancelKeepsModeAndProfile) {
  TempDir dir;
  const auto profile = dir / "SYMTRA.INI";
  ASSERT_TRUE(write_profile_string(profile, "appr", "ERROR", "7"));  // found without regard to case
  AnalysisMode mode;
  ApproximationDialog d(nullptr, mode, profile);
  EXPECT_EQ(d.error_edit()->text(), "7");
  d.error_edit()->setText("1");
  d.mixed_button()->setChecked(true);
  click(d, "105");
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(mode.mixed);
  // The 7 on show came from the profile and never reached the mode, which keeps its starting
  // value.
  EXPECT_EQ(mode.error_percent, 0);
  EXPECT_EQ(profile_string(profile, "APPR", "error", ""), "7");
}

TEST(SetupDialogTest, OffersTheDefaultAndWritesThePath) {
  TempDir dir;
  const auto profile = dir / "SYMTRA.INI";
  {
    SetupDialog d(nullptr, profile);
    EXPECT_EQ(d.windowTitle(), "PSpice Setup");
    EXPECT_EQ(d.path_edit()->text(), "PSPICE.BAT");
    d.path_edit()->setText("C:\\SPICE\\PSPICE.BAT");
    // OK is 102 and Cancel 103 in this dialog, not 104 and 105 as in the others.
    click(d, "102");
  }
  EXPECT_EQ(profile_string(profile, "PSPICE", "PATH", ""), "C:\\SPICE\\PSPICE.BAT");
  {
    SetupDialog d(nullptr, profile);
    // The backslashes come back as typed, so the profile does not treat them as escapes.
    EXPECT_EQ(d.path_edit()->text(), "C:\\SPICE\\PSPICE.BAT");
    d.path_edit()->setText("/other");
    click(d, "103");
  }
  EXPECT_EQ(profile_string(profile, "PSPICE", "PATH", ""), "C:\\SPICE\\PSPICE.BAT");
}

}  // namespace
}  // namespace schematic
