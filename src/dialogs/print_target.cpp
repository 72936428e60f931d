#include "dialogs/print_target.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/cp437.h"
#include "common/numeric_value.h"
#include "dialogs/error_box.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

constexpr int kFileOption = 3;
constexpr int kReplaceOption = 1;
// The tag of cmdPrintCancel that tells ShowPrintTarget the user confirmed.
constexpr const char* kConfirmedTag = "FALSE";

// A failing step of the dialog is skipped and the next one runs.
template <class F>
void Step(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

void DesignColours(ui::Control& c) {
  c.foreColor = kBlack;
  c.backColor = kWhite;
}

// Whether the printer takes `name` as one of its ports rather than as a file:
// LPT1 to LPT3 in any case, with or without the colon.
bool IsPortName(std::string_view name) {
  if (name.size() == 5 && name[4] == ':') name.remove_suffix(1);
  if (name.size() != 4 || name[3] < '1' || name[3] > '3') return false;
  for (int i = 0; i < 3; ++i) {
    if ((name[static_cast<std::size_t>(i)] & ~0x20) != "LPT"[i]) return false;
  }
  return true;
}

// The file the output would go to, as the printer opens it (the name is code
// page 437 inside the program and UTF-8 on disk). Taken as one path: nothing
// in it is expanded.
std::filesystem::path FilePathOf(const std::string& name) {
  return std::filesystem::path(Cp437ToUtf8Text(name));
}

// A file that Replace would overwrite: a regular file (or a link to one).
// Folders, devices and pipes are never offered for deletion, nor a file the
// printer's guard refuses (printing to it fails instead).
bool ExistingFile(const Printer& printer, const std::string& name) {
  if (name.empty() || IsPortName(name) || name.find('\0') != std::string::npos) return false;
  std::error_code ec;
  const std::filesystem::path path = FilePathOf(name);
  return std::filesystem::is_regular_file(path, ec) && printer.mayWrite(path.string());
}

void PrintTargetClick(CmnDlg& dlg, int index) {
  const bool file = index == kFileOption;
  dlg.txtPrintFile->enabled = file;
  dlg.pctPrintAppend->enabled = file;
}

void SelectAll(ui::TextBox& box) {
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.text().size()));
}

void PrintOKClick(CmnDlg& dlg) {
  ui::Toolkit& tk = dlg.form.toolkit();
  static constexpr const char* kPortNames[3] = {"LPT1:", "LPT2:", "LPT3"};
  int port = -1;
  for (int i = 0; i < 3; ++i) {
    if (dlg.optPrintTarget[i].value()) port = i;
  }
  if (port >= 0) {
    Step([&] { tk.printer().setDevice(kPortNames[port]); });
  } else {
    const std::string name = dlg.txtPrintFile->text();
    Step([&] { tk.printer().setDevice(name); });
    Step([&] {
      if (!dlg.optPrintAppend[kReplaceOption].value() || !ExistingFile(tk.printer(), name)) return;
      if (ui::MessageBox(tk, " Overwrite Existing File? ", ui::kMbYesNo,
                         std::string(" File Already Exist! ")) != ui::kIdYes) {
        return;
      }
      // A file that cannot be deleted (read-only folder, gone meanwhile) is
      // left as it is; the output is then appended to it.
      std::error_code ec;
      std::filesystem::remove(FilePathOf(name), ec);
    });
  }
  dlg.form.hide();
  dlg.cmdPrintCancel->tag = kConfirmedTag;
}

}  // namespace

int CopiesFromText(std::string_view text) {
  const double v = NumericValue(text);
  if (v > 10) return 10;
  if (!(v >= 1)) return 1;
  // Halfway values go to the even neighbour, whatever the rounding mode.
  double whole = std::floor(v);
  const double fraction = v - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return static_cast<int>(whole);
}

void BuildPrintPanel(CmnDlg& dlg) {
  ui::Form& form = dlg.form;

  auto& panel = form.add<ui::PictureBox>("pctFilePrint", 0, 0, 11, 62);
  panel.border = ui::Border::kSingle;
  panel.visible = false;
  panel.tabStop = false;
  DesignColours(panel);
  dlg.pctFilePrint = &panel;

  auto& frame = panel.add<ui::Frame>("fraPrintTarget", 1, 1, 8, 43);
  frame.caption = "Print Target";
  frame.tabStop = false;
  DesignColours(frame);
  dlg.fraPrintTarget = &frame;

  static constexpr const char* kTargetCaptions[4] = {"LPT&1", "LPT&2", "LPT&3", "&File:"};
  for (int i = 0; i < 4; ++i) {
    auto& opt = dlg.optPrintTarget.add(i, frame, i, 1, 1, 9);
    opt.caption = kTargetCaptions[i];
    opt.tabIndex = i;
    DesignColours(opt);
  }
  dlg.optPrintTarget[0].setValue(true);

  auto& file = frame.add<ui::TextBox>("txtPrintFile", 2, 11, 3, 29);
  file.border = ui::Border::kSingle;
  file.enabled = false;
  file.tabIndex = 4;
  DesignColours(file);
  dlg.txtPrintFile = &file;

  auto& append = frame.add<ui::PictureBox>("pctPrintAppend", 5, 0, 1, 41);
  append.border = ui::Border::kNone;
  append.enabled = false;
  append.tabStop = false;
  DesignColours(append);
  dlg.pctPrintAppend = &append;

  auto& appendLabel = append.add<ui::Label>("lblPrintAppend", 0, 1, 1, 16);
  appendLabel.caption = "If file exists:";
  DesignColours(appendLabel);
  dlg.lblPrintAppend = &appendLabel;

  static constexpr const char* kAppendCaptions[2] = {"A&ppend", "&Replace"};
  for (int i = 0; i < 2; ++i) {
    auto& opt = dlg.optPrintAppend.add(i, append, 0, i == 0 ? 17 : 29, 1, 11);
    opt.caption = kAppendCaptions[i];
    opt.tabIndex = 5 + i;
    DesignColours(opt);
  }
  dlg.optPrintAppend[kReplaceOption].setValue(true);

  auto& ok = panel.add<ui::CommandButton>("cmdPrintOK", 1, 46, 3, 13);
  ok.caption = "&OK";
  ok.tabIndex = 7;
  DesignColours(ok);
  dlg.cmdPrintOK = &ok;

  auto& cancel = panel.add<ui::CommandButton>("cmdPrintCancel", 4, 46, 3, 13);
  cancel.caption = "&Cancel";
  cancel.tag.clear();
  cancel.tabIndex = 8;
  DesignColours(cancel);
  dlg.cmdPrintCancel = &cancel;

  // Just before the copies box, so that its access key leads there.
  auto& copiesLabel = panel.add<ui::Label>("lblPrintCopies", 8, 46, 1, 7);
  copiesLabel.caption = "&Copies:";
  copiesLabel.tabIndex = 9;
  DesignColours(copiesLabel);
  dlg.lblPrintCopies = &copiesLabel;

  auto& copies = panel.add<ui::TextBox>("txtPrintCopies", 8, 54, 1, 5);
  copies.border = ui::Border::kSingle;
  copies.tabIndex = 10;
  DesignColours(copies);
  dlg.txtPrintCopies = &copies;

  CmnDlg* d = &dlg;
  dlg.optPrintTarget.onClick = [d](int index) { PrintTargetClick(*d, index); };
  file.onGotFocus = [d] { SelectAll(*d->txtPrintFile); };
  copies.onGotFocus = [d] { SelectAll(*d->txtPrintCopies); };
  cancel.onClick = [d] { d->form.hide(); };
  ok.onClick = [d] { PrintOKClick(*d); };
}

void ShowPrintTarget(Dialogs& d, int& copies, int foreColor, int backColor, bool& cancelled) {
  cancelled = true;
  CmnDlg* dlg = nullptr;
  int loadError = 0;
  try {
    dlg = &FrmCmnDlg(d);
  } catch (...) {
    loadError = CurrentErrorCode();
  }
  if (dlg == nullptr) {
    Step([&] {
      UnloadCmnDlg(d);
      if (loadError == kErrOutOfMemory) {
        ui::MessageBox(d.toolkit, kCantLoadDialog, ui::kMbOk, std::string("FindPrint"));
      } else {
        // Without its form the dialog cannot run at all: say why nothing happens.
        ShowErrorBox(d.toolkit, loadError, kErrorSeparator);
      }
    });
    return;
  }
  ui::Form& form = dlg->form;
  ui::PictureBox& panel = *dlg->pctFilePrint;

  Step([&] { form.caption = "Print"; });
  Step([&] {
    std::string text = copies == 0 ? std::string("1") : std::to_string(copies);
    if (copies > 0) text.insert(0, 1, ' ');
    dlg->txtPrintCopies->setText(std::move(text));
  });
  Step([&] {
    form.defaultButton = dlg->cmdPrintOK;
    form.cancelButton = dlg->cmdPrintCancel;
  });
  Step([&] {
    panel.border = ui::Border::kNone;
    panel.visible = true;
  });
  Step([&] {
    form.width = panel.width + 2;
    form.height = panel.height + 2;
    form.left = (d.toolkit.screenCols() - form.width) / 2;
    form.top = (d.toolkit.screenRows() - form.height) / 2 - 2;
  });
  Step([&] {
    if (foreColor < 0 || foreColor > 15 || backColor < 0 || backColor > 15) {
      throw RuntimeError(kErrIllegalFunctionCall, "a text-mode colour is 0 to 15");
    }
    const auto fore = static_cast<std::uint8_t>(foreColor);
    const auto back = static_cast<std::uint8_t>(backColor);
    ui::Control* coloured[] = {&form,
                               &panel,
                               dlg->lblPrintCopies,
                               dlg->txtPrintCopies,
                               dlg->txtPrintFile,
                               dlg->fraPrintTarget,
                               &dlg->optPrintTarget[0],
                               &dlg->optPrintTarget[1],
                               &dlg->optPrintTarget[2],
                               &dlg->optPrintTarget[3],
                               &dlg->optPrintAppend[0],
                               &dlg->optPrintAppend[1],
                               dlg->lblPrintAppend};
    for (ui::Control* c : coloured) {
      c->foreColor = fore;
      c->backColor = back;
    }
    dlg->cmdPrintOK->backColor = back;
    dlg->cmdPrintCancel->backColor = back;
  });

  Step([&] { form.show(ui::ShowMode::kModal); });

  if (dlg->cmdPrintCancel->tag == kConfirmedTag) {
    cancelled = false;
    copies = CopiesFromText(dlg->txtPrintCopies->text());
    dlg->cmdPrintCancel->tag.clear();
  }
  UnloadCmnDlg(d);
}

void EndUnfinishedDocument(Printer& printer) {
  if (!printer.isOpen()) return;
  try {
    printer.endDoc();
  } catch (...) {
  }
}

}  // namespace quorvex
