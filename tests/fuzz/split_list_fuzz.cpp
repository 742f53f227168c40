// Fuzz target: the split list 株式分割.txt against a master, the split marks of days, weeks and months, and
// the list written back and read again. Input: 株式分割.txt, vemo.sys.
#include "fuzz_support.h"
#include "platform/date.h"
#include "platform/window_services.h"
#include "store/master.h"
#include "store/split_list.h"

// The input is cut into two parts, written into a fresh scratch folder as the split list and as
// the master vemo.sys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("株式分割.txt", files[0]);
    fuzzing::Scratch::put("vemo.sys", files[1]);
    store::StoreOptions options;
    // Both folders name the scratch folder, so loadsysfile reads the vemo.sys written just above.
    options.system_dir = options.random_dir = dir;
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    // The outcome is not checked: a refused master still leads on to reading the split list.
    store::loadsysfile(
        db, [&] { return options; }, prompter, windows);
    store::loadsplitlist(db, dir);
    // Records start at index 1, and the size bound keeps a split_count larger than the table from
    // indexing past its end; the inner loop bounds each record's count the same way.
    for (int index = 1; index <= db.split_count && index < static_cast<int>(db.split_table.size()); ++index) {
        const store::SplitRec& rec = db.split_table[static_cast<std::size_t>(index)];
        for (int j = 1; j <= rec.count && j < static_cast<int>(rec.splits.size()); ++j) {
            double date = rec.splits[static_cast<std::size_t>(j)].date;
            // Each split date is probed as itself, the day after it and 40 days before it.
            for (double d : { date, date + 1, date - 40 }) {
                store::issplitday(db, d, index);
                store::issplitweek(db, d, index);
                store::issplitmonth(db, d, index);
            }
        }
    }
    store::issplitday(db, platform::makedate(2020, 1, 6), store::kNoValue);
    store::savesplitlist(db, dir);
    store::Database again;
    // The second database gets only the stock table and its count before the written list is read
    // back.
    again.stock_table = db.stock_table;
    again.stock_count = db.stock_count;
    store::loadsplitlist(again, dir);
    return 0;
}
