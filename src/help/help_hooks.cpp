/*
 * Registers the help file and sets the viewer's options only on success.
 */
#include "help/help_hooks.h"

#include <string>

namespace quorvex {

void RegisterHelpAtStartUp(HelpViewer& h) {
  bool ok = false;
  HelpRegister(h, kHelpFileName, ok);
  if (ok) HelpSetOptions(h, 3, 0, 7, 0, 7, 11, 3);
}

}  // namespace quorvex
