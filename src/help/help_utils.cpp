/*
 * Builds, runs and destroys one modal dialog that serves three uses: picking a topic from the
 * index, picking one from the history, and copying the current topic's text. An entry point gets a
 * fresh dialog from LoadHelpUtils, rearranges it for its use and hands over to RunHelpUtils, which
 * waits until the form is hidden and returns its tag. The form's caption is the mode switch that
 * OK_Click reads, so it must be set before the dialog is shown. An empty tag means that nothing
 * was chosen. The pointer from LoadHelpUtils dangles once RunHelpUtils has returned.
 */
#include "help/help_utils.h"

#include <algorithm>
#include <new>

#include "platform/forms/toolkit.h"

namespace quorvex {

namespace {

constexpr const char* kSearchCaption = "Search";
constexpr const char* kHistoryCaption = "History";
constexpr const char* kCopyCaption = "Copy";
constexpr const char* kCantLoadDialog = "Out of memory.  Can't load dialog.";
constexpr int kCopyWidth = 63;
constexpr int kCopyButtonShift = 8;

void OK_Click(HelpUtils& u, ui::Toolkit& tk) {
  auto selected = [](const ui::ListBox& list) {
    // With no row selected the index is negative; the tag then becomes empty, which the callers
    // treat like Cancel.
    return list.listIndex() >= 0 ? list.list(list.listIndex()) : std::string();
  };
  if (u.form.caption == kSearchCaption) {
    u.form.tag = selected(*u.lstSearch);
  } else if (u.form.caption == kHistoryCaption) {
    u.form.tag = selected(*u.lstHistory);
  } else if (u.form.caption == kCopyCaption) {
    ui::TextBox& box = *u.txtCopyArea;
    // No selection means the whole text: for a text of 5 characters the selection becomes start 0,
    // length 5. The tag is not touched in this mode.
    if (box.selLength() == 0) {
      box.setSelStart(0);
      box.setSelLength(static_cast<int>(box.text().size()));
    }
    tk.setClipboardText(box.selText());
  }
  u.form.hide();
}

void Cancel_Click(HelpUtils& u) {
  u.form.tag.clear();
  u.form.hide();
}

// The design state: Search mode, 18 x 55, every control in the dialog colours.
void BuildHelpUtils(HelpUtils& u, const HelpEngine& e, ui::Toolkit& tk) {
  ui::Form& f = u.form;
  f.caption = kSearchCaption;
  f.border = ui::Border::kSingle;
  f.controlBox = true;
  f.minButton = f.maxButton = false;
  f.top = 3;
  f.left = 14;
  f.height = 18;
  f.width = 55;
  f.visible = false;

  // The pointers kept in HelpUtils refer to controls added to the form, and nothing here deletes
  // them. The two lists and the text box share row 2, column 1, as the two labels share row 1, so
  // only one of each group may be visible at a time.
  u.lblSelectTopic = &f.add<ui::Label>("lblSelectTopic", 1, 1, 1, 26);
  u.lblSelectTopic->caption = "Select topic to display:";
  u.lblSelectText = &f.add<ui::Label>("lblSelectText", 1, 1, 1, 38);
  u.lblSelectText->caption = "Select text to copy to the Clipboard:";
  u.lblSelectText->visible = false;
  u.lstSearch = &f.add<ui::ListBox>("lstSearch", 2, 1, 14, 37);
  u.lstSearch->sorted = true;
  u.lstSearch->tabIndex = 0;
  u.lstHistory = &f.add<ui::ListBox>("lstHistory", 2, 1, 14, 37);
  u.lstHistory->visible = false;
  u.lstHistory->tabIndex = 1;
  u.txtCopyArea = &f.add<ui::TextBox>("txtCopyArea", 2, 1, 14, 45);
  u.txtCopyArea->multiLine = true;
  u.txtCopyArea->scrollBars = ui::ScrollBars::kBoth;
  u.txtCopyArea->border = ui::Border::kSingle;
  u.txtCopyArea->visible = false;
  u.txtCopyArea->tabIndex = 2;
  u.cmdOK = &f.add<ui::CommandButton>("cmdOK", 2, 40, 3, 12);
  u.cmdOK->caption = "&OK";
  u.cmdOK->tabIndex = 3;
  u.cmdCancel = &f.add<ui::CommandButton>("cmdCancel", 5, 40, 3, 12);
  u.cmdCancel->caption = "&Cancel";
  u.cmdCancel->tabIndex = 4;
  f.defaultButton = u.cmdOK;
  f.cancelButton = u.cmdCancel;

  // The mask keeps the value within 0 to 15, so 23 would give 7. The buttons take the background
  // colour only; they are left out of the second loop.
  const auto back = static_cast<std::uint8_t>(e.DialogBackColor & 15);
  const auto fore = static_cast<std::uint8_t>(e.DialogForeColor & 15);
  for (ui::Control* c :
       {static_cast<ui::Control*>(&f), static_cast<ui::Control*>(u.txtCopyArea),
        static_cast<ui::Control*>(u.cmdOK), static_cast<ui::Control*>(u.cmdCancel),
        static_cast<ui::Control*>(u.lblSelectText), static_cast<ui::Control*>(u.lstSearch),
        static_cast<ui::Control*>(u.lstHistory), static_cast<ui::Control*>(u.lblSelectTopic)})
    c->backColor = back;
  for (ui::Control* c :
       {static_cast<ui::Control*>(&f), static_cast<ui::Control*>(u.txtCopyArea),
        static_cast<ui::Control*>(u.lblSelectText), static_cast<ui::Control*>(u.lstSearch),
        static_cast<ui::Control*>(u.lstHistory), static_cast<ui::Control*>(u.lblSelectTopic)})
    c->foreColor = fore;
  f.centre();

  // The handlers hold a reference to u, so the HelpUtils object must stay at its address.
  // LoadHelpUtils moves only the unique_ptr that owns it, which leaves these references valid.
  u.cmdOK->onClick = [&u, &tk] { OK_Click(u, tk); };
  u.cmdCancel->onClick = [&u] { Cancel_Click(u); };
  u.lstSearch->onDblClick = [&u, &tk] { OK_Click(u, tk); };
  u.lstHistory->onDblClick = [&u, &tk] { OK_Click(u, tk); };
}

// The dialog in its design state, or nullptr after saying that it cannot be loaded.
HelpUtils* LoadHelpUtils(HelpViewer& h) {
  try {
    h.utils.reset();
    // Built in a local pointer first: if memory runs out half way, the partial dialog is freed and
    // h.utils stays empty.
    auto u = std::make_unique<HelpUtils>(h.toolkit);
    BuildHelpUtils(*u, h.engine, h.toolkit);
    h.utils = std::move(u);
    h.utils->form.load();
    return h.utils.get();
  } catch (const std::bad_alloc&) {
    h.utils.reset();
    ui::MessageBox(h.toolkit, kCantLoadDialog, ui::kMbOk, std::string(kHelpTitle));
    return nullptr;
  }
}

// Shows the dialog modally, then unloads it; returns its tag.
std::string RunHelpUtils(HelpViewer& h) {
  h.utils->form.show(ui::ShowMode::kModal);
  // The tag is copied while the form still exists; the reset below destroys it.
  std::string tag = h.utils->form.tag;
  h.utils->form.unload();
  h.utils.reset();
  return tag;
}

void FocusHelpText(HelpViewer& h) {
  // A search can run while the help window is hidden, and then the focus is left alone.
  if (h.main.form.visible) h.main.pctBackground->setFocus();
}

}  // namespace

std::string CopyText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // Empty lines keep their CR, so "a", "", "b" gives "a\r\rb\r"; no lines at all give an empty
    // string.
    text += line;
    text += '\r';
  }
  return text;
}

void HelpSearch(HelpViewer& h) {
  HelpEngine& e = h.engine;
  if (!e.registered()) {
    bool ok = false;
    // The path goes in as a copy because HelpRegister takes a reference and assigns HelpFilePath
    // itself.
    if (!e.HelpFilePath.empty()) HelpRegister(h, std::string(e.HelpFilePath), ok);
    if (!ok) {
      ui::MessageBox(h.toolkit, kSearchNeedsRegistration, ui::kMbOk, std::string(kHelpTitle));
      return;
    }
  }
  HelpUtils* u = LoadHelpUtils(h);
  if (!u) return;
  // Topics are numbered from 1, so entry 0 is skipped. The list sorts itself, so row 0 is chosen
  // only after all names are in.
  for (std::size_t i = 1; i < e.TopicIndex.size(); ++i) u->lstSearch->addItem(e.TopicIndex[i].name);
  if (u->lstSearch->listCount() > 0) u->lstSearch->setListIndex(0);
  const std::string tag = RunHelpUtils(h);
  FocusHelpText(h);
  if (!tag.empty()) HelpShowTopic(h, tag);
}

void ShowHelpHistory(HelpViewer& h) {
  HelpUtils* u = LoadHelpUtils(h);
  if (!u) return;
  const std::vector<std::string>& history = h.engine.TopicHistory;
  // With A, B, C in the history the list reads C, B, A, and row 1 selects B.
  for (auto it = history.rbegin(); it != history.rend(); ++it) u->lstHistory->addItem(*it);
  u->form.caption = kHistoryCaption;
  // The topic shown before the current one; the button needs three in the history.
  if (u->lstHistory->listCount() > 0)
    u->lstHistory->setListIndex(std::min(1, u->lstHistory->listCount() - 1));
  u->lstHistory->visible = true;
  u->lstSearch->visible = false;
  const std::string tag = RunHelpUtils(h);
  FocusHelpText(h);
  if (!tag.empty()) HelpShowTopic(h, tag);
}

void ShowHelpCopy(HelpViewer& h) {
  HelpUtils* u = LoadHelpUtils(h);
  if (!u) return;
  ui::Form& f = u->form;
  // The new width must be set before the position is worked out below, which reads f.width.
  f.width = kCopyWidth;
  f.caption = kCopyCaption;
  u->txtCopyArea->visible = true;
  u->lstSearch->visible = false;
  u->lstHistory->visible = false;
  u->cmdOK->caption = kCopyCaption;
  // The button moves from column 40 to 48 and, being 12 wide, ends at column 59, inside the width
  // of 63.
  u->cmdOK->left += kCopyButtonShift;
  u->cmdCancel->left = u->cmdOK->left;
  u->lblSelectTopic->visible = false;
  u->lblSelectText->visible = true;
  // Centred by the help window's size, so the text stands where it stood;
  // but never past the screen's edge, where a small help window would put
  // the dialog's buttons out of sight.
  const ui::Form& window = h.main.form;
  const int cols = h.toolkit.screenCols(), rows = h.toolkit.screenRows();
  // On 80 columns a help window 66 wide gives 7, while one 30 wide gives 25, which is cut to 80 -
  // 63 = 17. The inner max keeps the upper limit from falling below 0, since std::clamp needs
  // ordered limits.
  f.left = std::clamp((cols - window.width) / 2, 0, std::max(cols - f.width, 0));
  f.top = std::clamp((rows - window.height) / 2, 0, std::max(rows - f.height, 0));
  u->txtCopyArea->setText(CopyText(h.engine.TopicLines));
  RunHelpUtils(h);
  FocusHelpText(h);
}

}  // namespace quorvex
