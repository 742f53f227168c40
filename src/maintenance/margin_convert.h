// What the maintenance windows say after a margin report conversion.
#pragma once

#include "platform/prompter.h"
#include "update/margin_report.h"

namespace maintenance {

// Says the end of a conversion, titled platform::kProductTitle: a failure's message (critical), the report without a
// table (exclamation), and, when `say_done`, "変換が終了しました。" after a conversion that wrote its file. True for
// that conversion.
bool saycreditoutcome(platform::Prompter& prompter, const update::CreditOutcome& outcome, bool say_done);

} // namespace maintenance
