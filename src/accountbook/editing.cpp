#include "accountbook/program.h"
#include "accountbook/vemo.h"

namespace quorvex {

void MonitorRecordChange(Program& p) { p.vemo.LblCheck->caption = RecordCountText(p); }

void WireRecordHandlers(Program&) {}

}  // namespace quorvex
