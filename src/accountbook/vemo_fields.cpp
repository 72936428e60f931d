/*
 * Binds each column of the account record to one control of the form in a table built at compile
 * time, and moves an account's texts by walking that table. Showing, collecting, clearing and
 * reading the texts are the same loop with a different step for a text box, a caption and a
 * control array. The tab order is a second list holding only columns, looked up in the table when
 * it is walked. Two static assertions check both lists, and the walks rely on them instead of
 * testing at run time. The form's control pointers must be set before any walk that takes a form
 * or the program.
 */
#include "accountbook/vemo_fields.h"

#include <array>
#include <cstddef>

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "help/help_hooks.h"

namespace quorvex {

namespace {

using C = AccountColumn;

// Leaves caption and cells null, so the walks take only their text box branch for this column.
constexpr VemoField Text(C column, ui::TextBox* Vemo::*box, FieldRule rule, std::string_view topic,
                         std::optional<AmountRule> amount = {},
                         ui::Label* Vemo::*accessLabel = nullptr) {
  VemoField f{};
  f.column = column;
  f.box = box;
  f.rule = rule;
  f.amount = amount;
  f.helpTopic = topic;
  f.accessLabel = accessLabel;
  return f;
}

// Takes no access label: the tab walk gets the grid's labels from kReceiptRowLabels, one for each
// group of rows.
constexpr VemoField Cells(C column, ui::ControlArray<ui::TextBox> Vemo::*cells, FieldRule rule,
                          std::string_view topic, std::optional<AmountRule> amount = {}) {
  VemoField f{};
  f.column = column;
  f.cells = cells;
  f.rule = rule;
  f.amount = amount;
  f.helpTopic = topic;
  return f;
}

// Sets neither a help topic nor an amount rule, and the column must stay out of kTabOrder or the
// build stops.
constexpr VemoField Caption(C column, ui::Label* Vemo::*caption) {
  VemoField f{};
  f.column = column;
  f.caption = caption;
  f.rule = FieldRule::kComputed;
  return f;
}

namespace topic = help_topic;
constexpr auto kName = FieldRule::kName;

// clang-format off
constexpr std::array<VemoField, kAccountColumnCount> kFields = {{
    Text(C::CusName, &Vemo::CusName, kName, topic::kCreditor, {}, &Vemo::Label20),
    Text(C::Addr, &Vemo::Addr, kName, topic::kCreditor),
    Text(C::City, &Vemo::City, kName, topic::kCreditor),
    Text(C::State, &Vemo::State, kName, topic::kCreditor),
    Text(C::Zip, &Vemo::Zip, kName, topic::kCreditor),
    Text(C::StartBalance, &Vemo::StartBalance, FieldRule::kAmount, topic::kBeginningBalance,
         kStartBalanceRule, &Vemo::Label1),
    Text(C::InterestRate, &Vemo::InterestRate, FieldRule::kAmount, topic::kInterestRate,
         kInterestRateRule),
    Text(C::StartDate, &Vemo::StartDate, FieldRule::kDate, topic::kStartingDate),
    Cells(C::Payment, &Vemo::Payment, FieldRule::kAmount, topic::kReceipt, kPaymentRule),
    Cells(C::Date, &Vemo::Date, FieldRule::kReceiptDate, topic::kDate),
    Caption(C::CurrentBal, &Vemo::CurrentBal),
    Caption(C::Interest, &Vemo::Interest),
    Caption(C::Principal, &Vemo::Principal),
    Text(C::DebtorName, &Vemo::DebtorName, kName, topic::kDebtor, {}, &Vemo::Label8),
    Text(C::DebtorAddr, &Vemo::DebtorAddr, kName, topic::kDebtor),
    Text(C::DebtorCity, &Vemo::DebtorCity, kName, topic::kDebtor),
    Text(C::DebtorState, &Vemo::DebtorState, kName, topic::kDebtor),
    Text(C::DebtorZip, &Vemo::DebtorZip, kName, topic::kDebtor),
    Text(C::DebtorNotes, &Vemo::DebtorNotes, kName, topic::kNotes),
    Cells(C::CkNum, &Vemo::CkNum, FieldRule::kReference, topic::kReceiptMethod),
}};
// clang-format on

// The order Tab visits the fields in; the receipt columns next to each
// other, walked receipt by receipt.
constexpr C kTabOrder[] = {
    C::StartBalance, C::InterestRate, C::StartDate,  C::Payment,     C::CkNum,     C::Date,
    C::DebtorName,   C::DebtorAddr,   C::DebtorCity, C::DebtorState, C::DebtorZip, C::DebtorNotes,
    C::CusName,      C::Addr,         C::City,       C::State,       C::Zip};

// Every column once, in record order, each with exactly one control; a
// slot column on a control array, every other one not.
constexpr bool FieldsAreComplete() {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const VemoField& f = kFields[i];
    // The column's value must equal its index, because VemoFieldOf finds a field by indexing with
    // that value instead of searching.
    if (f.column != static_cast<C>(i)) return false;
    // Each comparison counts as 0 or 1, so a sum of 1 means exactly one member pointer is set.
    const int controls = (f.box != nullptr) + (f.caption != nullptr) + (f.cells != nullptr);
    if (controls != 1) return false;
    const bool slotted = f.column == C::Payment || f.column == C::Date || f.column == C::CkNum;
    if (slotted != (f.cells != nullptr)) return false;
    if ((f.rule == FieldRule::kAmount) != f.amount.has_value()) return false;
    if ((f.rule == FieldRule::kComputed) != (f.caption != nullptr)) return false;
  }
  return true;
}
static_assert(FieldsAreComplete(), "every column of the record, in order, with one control");

// Every field that takes the focus once, no caption, the cells side by side.
constexpr bool TabOrderIsComplete() {
  for (const VemoField& f : kFields) {
    int seen = 0;
    for (C c : kTabOrder) seen += c == f.column;
    // A column listed twice gives 2 and one left out gives 0; both fail for a field that takes the
    // focus, while a caption must give 0.
    if (seen != (f.caption ? 0 : 1)) return false;
  }
  // The array columns must form one unbroken run. Payment, CkNum and Date set inCells, DebtorName
  // then sets cellsDone, and an array column after that would fail. With two runs the tab walk
  // would go through all the receipts twice, row labels included.
  bool inCells = false, cellsDone = false;
  for (C c : kTabOrder) {
    const bool cells = kFields[static_cast<std::size_t>(c)].cells != nullptr;
    if (cells && cellsDone) return false;
    if (!cells && inCells) cellsDone = true;
    inCells = cells;
  }
  return true;
}
static_assert(TabOrderIsComplete(), "every field that takes the focus once, in the tab order");

}  // namespace

// The span points at a table with static lifetime, so callers may keep it.
std::span<const VemoField> VemoFields() { return kFields; }

const VemoField& VemoFieldOf(AccountColumn column) {
  // A value outside the table makes at() throw std::out_of_range.
  return kFields.at(static_cast<std::size_t>(column));
}

void ShowRecord(Program& p) {
  Vemo& v = p.vemo;
  const AccountRecord& r = p.book.RecordBuffer;
  for (const VemoField& f : kFields) {
    if (f.box) (v.*f.box)->setText(r.get(f.column));
    if (f.caption) (v.*f.caption)->caption = r.get(f.column);
    if (f.cells)
      for (int i = 0; i < kReceiptSlots; ++i) (v.*f.cells)[i].setText(r.getSlot(f.column, i));
  }
}

// The captions are copied back too, so the totals in the buffer become whatever the form shows,
// not a fresh computation.
void CollectRecord(Program& p) {
  const Vemo& v = p.vemo;
  AccountRecord& r = p.book.RecordBuffer;
  for (const VemoField& f : kFields) {
    if (f.box) r.set(f.column, (v.*f.box)->text());
    if (f.caption) r.set(f.column, (v.*f.caption)->caption);
    if (f.cells)
      for (int i = 0; i < kReceiptSlots; ++i) r.setSlot(f.column, i, (v.*f.cells)[i].text());
  }
}

// RecordBuffer is not touched: it keeps the old account until CollectRecord or something else
// writes it.
void ClearRecordFields(Vemo& v) {
  for (const VemoField& f : kFields) {
    if (f.box) (v.*f.box)->setText("");
    if (f.caption) (v.*f.caption)->caption.clear();
    if (f.cells)
      for (int i = 0; i < kReceiptSlots; ++i) (v.*f.cells)[i].setText("");
  }
}

// Walks like CollectRecord but fills a separate object, so reading the form this way leaves
// RecordBuffer as it was.
AccountTexts VemoTexts(const Vemo& v) {
  AccountTexts texts;
  for (const VemoField& f : kFields) {
    if (f.box) texts.set(f.column, (v.*f.box)->text());
    if (f.caption) texts.set(f.column, (v.*f.caption)->caption);
    if (f.cells)
      for (int i = 0; i < kReceiptSlots; ++i) texts.setSlot(f.column, i, (v.*f.cells)[i].text());
  }
  return texts;
}

void ForEachFieldInTabOrder(Vemo& v, const std::function<void(ui::Control&)>& visit) {
  const std::size_t n = std::size(kTabOrder);
  // The header has no increment because the step varies: a text box moves k by one, a run of array
  // columns moves it past the whole run.
  for (std::size_t k = 0; k < n;) {
    const VemoField& f = VemoFieldOf(kTabOrder[k]);
    if (f.box) {
      if (f.accessLabel) visit(*(v.*f.accessLabel));
      visit(*(v.*f.box));
      ++k;
      continue;
    }
    // The receipt columns that follow each other: receipt by receipt.
    std::size_t end = k;
    while (end < n && VemoFieldOf(kTabOrder[end]).cells) ++end;
    // Receipts are the outer loop and columns the inner one. With k = 3 and end = 6 the visits go
    // Payment 0, CkNum 0, Date 0, Payment 1 and so on.
    for (int i = 0; i < kReceiptSlots; ++i) {
      // Slots 0, 12 and 24 give label indexes 0, 1 and 2, so more slots or fewer rows in a group
      // would need more entries in kReceiptRowLabels.
      if (i % kReceiptRows == 0) visit(*(v.*kReceiptRowLabels[i / kReceiptRows]));
      for (std::size_t j = k; j < end; ++j) visit((v.*VemoFieldOf(kTabOrder[j]).cells)[i]);
    }
    // Always moves forward: captions are barred from kTabOrder, so an entry without a box has
    // cells and end is past k.
    k = end;
  }
}

}  // namespace quorvex
