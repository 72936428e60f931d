// How the tests name a control: "CusName", or "Payment(3)" for a member of a
// control array.
#pragma once

#include <string>

#include "platform/forms/control.h"

namespace quorvex::testing {

inline std::string ControlName(const ui::Control& c) {
  return c.index() < 0 ? c.name() : c.name() + "(" + std::to_string(c.index()) + ")";
}

}  // namespace quorvex::testing
