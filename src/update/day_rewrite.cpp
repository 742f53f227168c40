// The rewrite of a stored day: each stock line's slot of that day, new listings, and the master written at the end.
#include "update/day_rewrite.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/series_reader.h"
#include "store/text_helpers.h"
#include "update/day_append.h"
#include "update/day_prices.h"
#include "update/update_file.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRewriteCaption = "ポルカナ（ランダム株価更新）";

void rewrite(UpdateRun& run)
{
    UpdateContext& c = run.context();
    run.caption(kRewriteCaption);
    const std::vector<std::string> lines = readdatedlines(run.file().path);
    store::loadaddfile(c.db, c.options.system_dir);
    const store::SysHeader h = store::diskheader(c.options.system_dir);
    const std::map<double, DaySlot> days = storeddays(c.options.random_dir, h);

    // The driver's transaction, or one of the step's own when it is called outside the driver.
    std::optional<platform::FileTransaction> own;
    platform::FileTransaction& tx = run.transaction() ? *run.transaction() : own.emplace(c.options.system_dir);
    c.state.appended_stock_list.clear();
    // New and reused records are made blank in every price file, so no day before or after the rewritten one
    // shows another stock's prices and a later day finds the record in the newest file.
    StockLines stocks(run, tx, h.first_price_file, platform::dateonly(c.clock.now_local()));
    stocks.writenochangelog();
    const std::uintmax_t length = std::max<std::uintmax_t>(fs::file_size(run.file().path), 1);
    std::uintmax_t read = 0;
    DaySlot target;
    std::optional<DayPriceFile> day; // the target day's file, opened once while the target stays in it
    for (const std::string& line : lines) {
        read += platform::cp932_length(line) + 2;
        const int percent = static_cast<int>(std::min<std::uintmax_t>(read * 100 / length, 100));
        if (isdateline(line)) {
            run.line("", percent);
            const double date = *datelinedate(line);
            const auto found = days.find(date);
            if (found == days.end()) {
                c.prompter.message("日付：" + platform::formatdate(date) + "が見つかりません。",
                    platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
                break;
            }
            target = found->second;
            continue;
        }
        if (line.empty())
            continue;
        const std::vector<std::string> parts = store::splitfields(line, ",");
        run.line(parts.front(), percent);
        const std::optional<int> record = stocks.stocklineregister(line);
        if (!record)
            continue;
        if (!day || day->file() != target.file)
            day.emplace(c.db, c.options, target.file, &tx);
        day->store(*record, target.slot, DayLine { parts[0], parts[3], parts[4], parts[5], parts[6], parts[7] });
    }
    day.reset();
    run.line("", 100);
    stocks.appendedmastermerge();
    if (own)
        own->commit();
}

} // namespace

std::map<double, DaySlot> storeddays(const fs::path& random_dir, const store::SysHeader& h)
{
    std::map<double, DaySlot> days;
    store::SeriesReader reader(random_dir);
    for (int f = std::max(h.first_price_file, 1); f <= h.last_price_file; ++f) {
        const store::SeriesReader::Dates* dates = reader.pricedates(f);
        if (!dates)
            continue;
        const int slots = store::daysinfile(h, f);
        for (int s = 1; s <= slots; ++s) {
            const double date = (*dates)[static_cast<std::size_t>(s)];
            if (date != 0)
                days.emplace(date, DaySlot { f, s });
        }
    }
    return days;
}

std::map<double, DaySlot> storeddays(const store::StoreOptions& options)
{
    if (!platform::isfile(options.system_dir / store::kSysFileName))
        return {};
    return storeddays(options.random_dir, store::diskheader(options.system_dir));
}

void randomrewrite(UpdateRun& run) { rewrite(run); }

} // namespace update
