// Internal to the server book: the address's own checks.
#pragma once

#include <string>

namespace quorvex::pgstore {

// Raises 5 (a Refusal) when `address` holds a password, or when libpq
// cannot read it; the message never shows the password.
void RefusePasswordInAddress(const std::string& address);

}  // namespace quorvex::pgstore
