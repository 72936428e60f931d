// The main form's record fields: one table binds each column of
// AccountRecord to the control of Vemo that shows it, with the entry rule
// the control follows and its help topic. Showing, collecting and clearing
// an account, the texts the ledger and the statement read from the form,
// the fields' tab order and the wiring of the name fields are walks of it,
// so a column cannot be left out of one of them: the table must hold every
// column, in record order, and the tab order every field that takes the
// focus, once (checked when it is compiled).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "book/account_record.h"
#include "book/account_texts.h"
#include "common/entry_rules.h"
#include "platform/forms/forms.h"

namespace quorvex {

struct Program;
struct Vemo;

// The rule a field is entered by.
enum class FieldRule {
  kName,         // free text: names, addresses, the notes
  kAmount,       // an amount or the rate, by `VemoField::amount`
  kDate,         // the starting date: DateKey, DateTextWhenLeft
  kReceiptDate,  // a receipt's date: the same, and after the date before it
  kReference,    // a receipt's reference: ReferenceTextOnEntry, no filter
  kComputed,     // a total: the caption the balance computation writes
};

// One column on the form. Its control is one of: a text box (the text), a
// label (the caption), a control array whose element n shows slot n.
struct VemoField {
  AccountColumn column;
  ui::TextBox* Vemo::*box = nullptr;
  ui::Label* Vemo::*caption = nullptr;
  ui::ControlArray<ui::TextBox> Vemo::*cells = nullptr;
  FieldRule rule = FieldRule::kName;
  std::optional<AmountRule> amount;  // for kAmount
  std::string_view helpTopic;        // what F1 shows; none for the totals
  // The label whose access key leads to the field (the label stands just
  // before it in the tab order); the grid's are its row-number labels.
  ui::Label* Vemo::*accessLabel = nullptr;
};

// Every column's field, in record order.
std::span<const VemoField> VemoFields();
const VemoField& VemoFieldOf(AccountColumn column);

// Copies RecordBuffer into the controls, every column in full (trailing
// blanks included), in record order. Leaves RecordChanged, the focus and
// LblCheck alone.
void ShowRecord(Program& p);

// Copies the controls into RecordBuffer, each text cut or padded to its
// column's width.
void CollectRecord(Program& p);

// Empties every field: the texts, the three totals' captions, all 36 slots.
void ClearRecordFields(Vemo& v);

// The fields' texts as they stand on the form, uncut.
AccountTexts VemoTexts(const Vemo& v);

// The fields in tab order, each after its access label: StartBalance,
// InterestRate, StartDate; the receipts, each group of twelve after its
// row-number label, each receipt's amount, reference and date; the debtor
// fields; the creditor fields.
void ForEachFieldInTabOrder(Vemo& v, const std::function<void(ui::Control&)>& visit);

}  // namespace quorvex
