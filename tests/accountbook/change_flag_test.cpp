// The change flag's rule: which keys going down count as an edit of the
// shown account (every typed character does; the sessions of
// editing_test.cpp show the flag through the change question).
#include "accountbook/change_flag.h"

#include <gtest/gtest.h>

#include "platform/screen/input_event.h"

namespace quorvex {
namespace {

TEST(ChangeFlagRule, KeysGoingDownThatEditTheAccount) {
  constexpr int kNone = 0, kSh = shift::kShift, kCtrl = shift::kCtrl, kAlt = shift::kAlt;
  struct Case {
    const char* what;
    FieldRule rule;
    int keyCode, shift;
    bool edits;
  };
  const Case cases[] = {
      // Outside the date cells only the edits without a character.
      {"delete", FieldRule::kName, key::kDelete, kNone, true},
      {"cut", FieldRule::kAmount, key::kDelete, kSh, true},
      {"paste", FieldRule::kReference, key::kInsert, kSh, true},
      {"insert alone", FieldRule::kName, key::kInsert, kNone, false},
      {"ctrl+delete", FieldRule::kDate, key::kDelete, kCtrl, false},
      {"alt+shift+insert", FieldRule::kAmount, key::kInsert, kSh | kAlt, false},
      {"backspace goes down", FieldRule::kName, key::kBackspace, kNone, false},
      {"a letter goes down", FieldRule::kName, 'A', kNone, false},
      {"arrow", FieldRule::kAmount, key::kLeft, kNone, false},
      {"page down", FieldRule::kName, key::kPageDown, kNone, false},
      {"help", FieldRule::kReference, key::kF1, kNone, false},
      // In a receipt date cell every key but the walk and help.
      {"date up", FieldRule::kReceiptDate, key::kUp, kNone, false},
      {"date down", FieldRule::kReceiptDate, key::kDown, kNone, false},
      {"date help", FieldRule::kReceiptDate, key::kF1, kNone, false},
      {"date left", FieldRule::kReceiptDate, key::kLeft, kNone, true},
      {"date home", FieldRule::kReceiptDate, key::kHome, kNone, true},
      {"date letter", FieldRule::kReceiptDate, 'A', kNone, true},
      {"date ctrl+delete", FieldRule::kReceiptDate, key::kDelete, kCtrl, true},
      {"date delete", FieldRule::kReceiptDate, key::kDelete, kNone, true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(KeyDownEditsAccount(k.rule, k.keyCode, k.shift), k.edits) << k.what;
}

TEST(ChangeFlagRule, EditsWithoutACharacterAreDeleteCutAndPastePlain) {
  struct Case {
    int keyCode, shift;
    bool edits;
  };
  for (const Case& k : {Case{key::kDelete, 0, true}, Case{key::kDelete, shift::kShift, true},
                        Case{key::kInsert, shift::kShift, true}, Case{key::kInsert, 0, false},
                        Case{key::kDelete, shift::kAlt, false},
                        Case{key::kInsert, shift::kShift | shift::kCtrl, false},
                        Case{key::kBackspace, 0, false}, Case{key::kUp, 0, false}})
    EXPECT_EQ(EditsWithoutCharacter(k.keyCode, k.shift), k.edits) << k.keyCode << " " << k.shift;
}

}  // namespace
}  // namespace quorvex
