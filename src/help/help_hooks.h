// How the other forms reach help: the help file registered at start-up, the
// topics the forms ask for by name, and the options the program runs with.
//
// The main form registers the file during its start-up (after the book is
// open) and closes the viewer at exit; its Help menu shows Contents,
// Navigational Keys and Using Help and runs the Search; F1 in an entry field
// shows the field's topic, on key release in the name, address, notes, date
// and reference fields and at once in the amount, rate and date-of-loan
// fields, in the monthly collection calculator and in the payoff planner.
#pragma once

#include <array>
#include <string_view>

#include "help/help_viewer.h"

namespace quorvex {

inline constexpr const char* kHelpFileName = "QUORVEX.HLP";

// The topics asked for by name; the help file must hold every one of them.
namespace help_topic {
inline constexpr std::string_view kContents = "Contents";
inline constexpr std::string_view kNavigationalKeys = "Navigational Keys";
inline constexpr std::string_view kUsingHelp = "Using Help";
inline constexpr std::string_view kCreditor = "Creditor";
inline constexpr std::string_view kDebtor = "Debtor";
inline constexpr std::string_view kNotes = "Notes";
inline constexpr std::string_view kDate = "Date";
inline constexpr std::string_view kReceipt = "Receipt";
inline constexpr std::string_view kReceiptMethod = "Receipt Method";
inline constexpr std::string_view kBeginningBalance = "Beginning Balance";
inline constexpr std::string_view kStartingDate = "Starting Date";
inline constexpr std::string_view kInterestRate = "Interest Rate";
inline constexpr std::string_view kPrincipal = "Principal";
inline constexpr std::string_view kTermInYears = "Term In Years";
inline constexpr std::string_view kTableValuesPrincipal = "Table Values - Principal";
inline constexpr std::string_view kTableValuesRate = "Table Values - Rate";
inline constexpr std::string_view kPayoffPlan = "Payoff Plan";
}  // namespace help_topic

inline constexpr std::array<std::string_view, 17> kTopicsAskedFor = {
    help_topic::kContents,
    help_topic::kNavigationalKeys,
    help_topic::kUsingHelp,
    help_topic::kCreditor,
    help_topic::kDebtor,
    help_topic::kNotes,
    help_topic::kDate,
    help_topic::kReceipt,
    help_topic::kReceiptMethod,
    help_topic::kBeginningBalance,
    help_topic::kStartingDate,
    help_topic::kInterestRate,
    help_topic::kPrincipal,
    help_topic::kTermInYears,
    help_topic::kTableValuesPrincipal,
    help_topic::kTableValuesRate,
    help_topic::kPayoffPlan,
};

// Registers kHelpFileName and, when that works, sets the program's options:
// black on cyan text, black on white dialogs, a white window and buttons,
// bright cyan links, Esc closes the window and closing it unloads it. A file
// that cannot be registered has been reported; the program goes on without help.
void RegisterHelpAtStartUp(HelpViewer& h);

}  // namespace quorvex
