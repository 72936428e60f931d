// The screen is kept from turn to turn and only what changed is drawn again:
// whatever code changes between two turns, the screen must be the one a
// toolkit shows that draws the same forms for the first time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex::ui {
namespace {

// Two forms with a control of every kind, the second one over the first.
struct Scene {
  // Builds the same forms in the same state each time, so that two Scenes differ only in what is
  // done to them afterwards. Nothing calls refresh here: when the first drawing happens is what
  // the tests vary.
  Scene() {
    main.top = 1;
    main.left = 2;
    main.height = 20;
    main.width = 70;
    main.caption = "Accounts";
    main.minButton = main.maxButton = true;
    MenuTitle file;
    file.name = "MnuFile";
    file.caption = "&File";
    // `file` is a local that ends with the constructor, so a later change to the menu has to go
    // through `main.menu.titles[0]`, as the menu entries of kChanges do.
    main.menu.titles = {file};
    label = &main.add<Label>("lblName", 0, 1, 1, 12);
    label->caption = "&Name:";
    name = &main.add<TextBox>("txtName", 0, 14, 1, 30);
    name->setText("Abbott Lumber");
    ok = &main.add<CommandButton>("cmdOK", 16, 2, 2, 10);
    ok->caption = "&OK";
    // The check box and both options are added to the frame, not to the form, so the changes that
    // hide or disable the frame test its children as well.
    frame = &main.add<Frame>("fraPay", 2, 1, 6, 24);
    frame->caption = "Payment";
    check = &frame->add<CheckBox>("chkPaid", 0, 1, 1, 16);
    check->caption = "&Paid";
    cash = &frame->add<OptionButton>("optCash", 1, 1, 1, 16);
    cash->caption = "Cash";
    card = &frame->add<OptionButton>("optCard", 2, 1, 1, 16);
    card->caption = "Card";
    cash->setValue(true);
    list = &main.add<ListBox>("lstTowns", 2, 30, 6, 20);
    // Six towns are more than the four rows inside a list box 6 rows high, which is what gives the
    // ListScrolled change something to scroll: with 2 as the top index, Canton to Flint are in
    // view.
    for (const char* town : {"Akron", "Boston", "Canton", "Dayton", "Erie", "Flint"})
      list->addItem(town);
    combo = &main.add<ComboBox>("cboTerm", 9, 1, 1, 16);
    combo->addItem("1 year");
    combo->addItem("2 years");
    bar = &main.add<ScrollBar>("hscMonth", 11, 1, 1, 20);
    bar->min = 1;
    bar->max = 12;
    bar->setValue(3);
    picture = &main.add<PictureBox>("pctLog", 9, 30, 5, 30);
    picture->border = Border::kSingle;
    picture->print("Receipt 1  $100.00");
    row = &rows.add(0, main, 14, 30, 1, 20);
    row->caption = "First row";
    rows.load(1).visible = true;
    // Element 1 gets a row of its own, 15, just below element 0 on row 14, so that unloading it
    // has to clear a row that nothing else of the array covers.
    rows[1].top = 15;
    rows[1].caption = "Second row";
    // The note takes rows 12 to 17 and columns 40 to 69, wholly within the main form's rows 1 to
    // 20 and columns 2 to 71. Hiding, minimizing or unloading it must therefore bring back parts
    // of the main form.
    note.top = 12;
    note.left = 40;
    note.height = 6;
    note.width = 30;
    note.caption = "Note";
    auto& text = note.add<Label>("lblNote", 0, 0, 2, 26);
    text.caption = "A form in front";
    main.show();
    note.show();
    name->setFocus();
  }
  // The order of these members matters: the screen is built on the clock, the toolkit on both and
  // the forms on the toolkit. Destruction runs the other way, so the forms go while their toolkit
  // still exists. The pointers below refer to controls added to `main` and are not deleted here.
  ManualClock clock;
  HeadlessBackend screen{clock};
  Toolkit tk{screen, clock};
  Form main{tk, "frmMain"}, note{tk, "frmNote"};
  ControlArray<Label> rows{"lblRow"};
  Label* label;
  TextBox* name;
  CommandButton* ok;
  Frame* frame;
  CheckBox* check;
  OptionButton *cash, *card;
  ListBox* list;
  ComboBox* combo;
  ScrollBar* bar;
  PictureBox* picture;
  Label* row;
};

// One row of the table. `apply` is run on two different Scenes, so it must reach the controls
// through its argument and do the same thing both times.
struct Change {
  const char* name;
  std::function<void(Scene&)> apply;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change; without it a failure would print the parameter as raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

// Each entry runs as a test of its own on new Scenes, so changes do not add up and their order is
// free. Plain assignments stand beside method calls because the kept screen has to follow both.
const Change kChanges[] = {
    {"LabelCaption", [](Scene& s) { s.label->caption = "N&umber:"; }},
    {"LabelAlignment", [](Scene& s) { s.label->alignment = Alignment::kRight; }},
    {"TextBoxText", [](Scene& s) { s.name->setText("Miller & Sons"); }},
    {"TextBoxSelection", [](Scene& s) { s.name->setSelLength(6); }},
    {"TextBoxColours", [](Scene& s) { s.name->foreColor = kRed; }},
    {"TextBoxBorder", [](Scene& s) { s.name->border = Border::kSingle; }},
    {"ButtonCaption", [](Scene& s) { s.ok->caption = "&Store"; }},
    {"FocusOnTheButton", [](Scene& s) { s.ok->setFocus(); }},
    {"FrameHidden", [](Scene& s) { s.frame->visible = false; }},
    {"FrameDisabled", [](Scene& s) { s.frame->enabled = false; }},
    {"FrameChangedWhileHidden",
     [](Scene& s) {
       // The refresh in the middle draws the screen without the frame. Without it, hiding and
       // showing would cancel out before a drawing, and the changes to the children would not be
       // made while the frame is off the screen.
       s.frame->visible = false;
       s.tk.refresh();
       s.check->setValue(1);
       s.cash->caption = "Money";
       s.frame->visible = true;
     }},
    {"FormDisabled", [](Scene& s) { s.main.enabled = false; }},
    {"CheckBoxChecked", [](Scene& s) { s.check->setValue(1); }},
    {"OtherOptionChosen", [](Scene& s) { s.card->setValue(true); }},
    {"ControlMoved", [](Scene& s) { s.label->left += 3; }},
    {"ControlOntoTheBorder", [](Scene& s) { s.label->onBorder = true; }},
    {"ListItemsAndSelection",
     [](Scene& s) {
       // Inserting at 0 moves the other towns down by one, so index 3 now selects Canton instead
       // of Dayton.
       s.list->addItem("Gary", 0);
       s.list->setListIndex(3);
     }},
    {"ListScrolled", [](Scene& s) { s.list->setTopIndex(2); }},
    {"ComboText", [](Scene& s) { s.combo->setText("7 years"); }},
    {"ScrollBarValue", [](Scene& s) { s.bar->setValue(11); }},
    {"ScrollBarLimits", [](Scene& s) { s.bar->max = 40; }},
    {"PicturePrinted", [](Scene& s) { s.picture->print("Receipt 2  $50.00"); }},
    {"PictureCleared", [](Scene& s) { s.picture->cls(); }},
    {"FormCanvasPrinted", [](Scene& s) { s.main.print("printed on the form"); }},
    {"ArrayElementUnloaded", [](Scene& s) { s.rows.unload(1); }},
    {"ArrayElementLoaded",
     [](Scene& s) {
       Label& l = s.rows.load(2);
       l.top = 16;
       l.visible = true;
     }},
    {"FormMoved", [](Scene& s) { s.main.left = 6; }},
    {"FormNarrower", [](Scene& s) { s.main.width = 40; }},
    {"FormCaption", [](Scene& s) { s.main.caption = "Debtors"; }},
    {"FormMaximized", [](Scene& s) { s.main.windowState = WindowState::kMaximized; }},
    {"FrontFormMinimized", [](Scene& s) { s.note.windowState = WindowState::kMinimized; }},
    {"FrontFormHidden", [](Scene& s) { s.note.hide(); }},
    {"FrontFormUnloaded", [](Scene& s) { s.note.unload(); }},
    {"MainFormToTheFront", [](Scene& s) { s.main.show(); }},
    {"MenuTitleCaption", [](Scene& s) { s.main.menu.titles[0].caption = "&Report"; }},
    {"MenuGone", [](Scene& s) { s.main.menu.titles[0].visible = false; }},
    {"DesktopPrinted", [](Scene& s) { s.tk.printAt(25, 1, "Loading"); }},
    {"DesktopFill", [](Scene& s) { s.tk.setDesktop(176, kWhite, kBlue); }},
    {"HighlightColour",
     [](Scene& s) {
       // Setting 16 is the background of the selected item. The Scene selects none, so the new
       // colour would not show in the list without the selection made next.
       s.tk.setColorSetting(16, kMagenta);
       s.list->setListIndex(1);
     }},
    {"DarkBackgrounds", [](Scene& s) { s.tk.setColorSetting(15, 0); }},
};

class KeptFrameTest : public ::testing::TestWithParam<Change> {};

TEST_P(KeptFrameTest, ShowsWhatAFirstDrawingShows) {
  // The kept frame: drawn, changed, drawn again.
  Scene kept;
  // This drawing has to come before the change: it fills the kept screen that the second refresh
  // then only updates.
  kept.tk.refresh();
  GetParam().apply(kept);
  kept.tk.refresh();
  // The same forms with the same change, drawn once.
  Scene fresh;
  GetParam().apply(fresh);
  fresh.tk.refresh();
  EXPECT_EQ(kept.screen.screenText(), fresh.screen.screenText());
  // The text comparison above prints a readable difference; this one also covers the colours of
  // the cells. The cursor is compared separately below.
  EXPECT_TRUE(kept.screen.screen() == fresh.screen.screen()) << "the colours differ";
  EXPECT_EQ(kept.screen.cursor().visible, fresh.screen.cursor().visible);
  EXPECT_EQ(kept.screen.cursor().col, fresh.screen.cursor().col);
  EXPECT_EQ(kept.screen.cursor().row, fresh.screen.cursor().row);
}

// The name of the change ends the test's name, as in
// Changes/KeptFrameTest.ShowsWhatAFirstDrawingShows/LabelCaption. GoogleTest therefore needs the
// names in kChanges to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, KeptFrameTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A turn that changes nothing hands the backend nothing, and one that
// changes something hands it the frame.
TEST(KeptFrame, IsPresentedOnlyWhenItChanged) {
  Scene s;
  s.tk.refresh();
  // Counted after the first refresh, so that the first drawing does not enter the comparison.
  const int presents = s.screen.presents();
  s.tk.run();  // a turn and the closing drawing, with no input
  EXPECT_EQ(s.screen.presents(), presents);
  // The run draws twice, in its turn and at its close, but the count goes up by one: the second
  // drawing finds nothing new.
  s.label->caption = "Changed:";
  s.tk.run();
  EXPECT_EQ(s.screen.presents(), presents + 1);
  EXPECT_TRUE(s.screen.shows("Changed:"));
  s.tk.refresh();  // refresh presents even so
  EXPECT_EQ(s.screen.presents(), presents + 2);
}

}  // namespace
}  // namespace quorvex::ui
