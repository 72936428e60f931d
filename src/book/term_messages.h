// What the program says, word for word and blank for blank, when an account
// lacks a term its receipts are worked out from: the main form when a
// receipt cell is entered too early, the payoff planner when it is asked to
// plan without them. Shown with OK and no title.
#pragma once

#include <string_view>

namespace quorvex {

inline constexpr std::string_view kNeedBalanceMessage = " Please enter a starting Balance ";
inline constexpr std::string_view kNeedRateMessage = " Please enter the Interest Rate ";
inline constexpr std::string_view kNeedDateMessage = " Please enter a starting Date ";

}  // namespace quorvex
