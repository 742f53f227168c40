// The set-up that the long runs share.
#include "formula/long_run.h"

#include <algorithm>

#include "formula/builtins.h"
#include "store/layouts.h"
#include "store/run_store.h"

namespace formula {

LongRun::LongRun(const store::Database& master, const LongRunSettings& settings)
    : store_(store::runstore(master))
    , ctx_(store_, builtintable())
{
    store::SysHeader& h = store_.sys_header;
    // The requested file is held between the store's own first and last price files; an earlier
    // request keeps the store's first file.
    if (settings.first_price_file)
        h.first_price_file = std::clamp(*settings.first_price_file, h.first_price_file, h.last_price_file);
    // Counted after first_price_file is set, because offsetkeyword uses stored_days to shift
    // analysis keywords.
    ctx_.stored_days = static_cast<int>(store::daysinstore(h));
    ctx_.Vemoinidir = settings.Vemoinidir;
    ctx_.sar_settings = settings.sar;
}

} // namespace formula
