// The one-day correction and the clearing up to a date, on the price and margin files in place.
#include "maintenance/day_correction.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/margin_files.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "update/day_rewrite.h"

namespace maintenance {

namespace {

constexpr std::array<std::string_view, kPriceBoxes> kBoxNames { "始値", "高値", "安値", "終値", "出来高" };

void tell(const FieldContext& ctx, std::string_view text)
{
    ctx.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

// The code field's stock, when the field names the stock its look-up found: a keyword, no look-up yet, or a code
// typed since names none, and nothing may be written then.
bool stocknamed(const FieldTexts& f, const FieldState& state, bool keywords)
{
    if (keywords && findkeyword(f.Text1))
        return false;
    if (state.correction_record <= 0 || state.stock.position == store::kNoValue || state.stock.code.empty())
        return false;
    return store::removeblanks(state.stock.code) == store::removeblanks(f.Text1);
}

// The stored day of the date field: its price file and slot, found by its date among the days the files hold.
std::optional<update::DaySlot> storedday(const FieldContext& ctx, const std::string& text, double& date)
{
    const std::optional<double> parsed = platform::parsedate(text);
    if (!parsed)
        return std::nullopt;
    date = platform::dateonly(*parsed);
    const std::map<double, update::DaySlot> days = update::storeddays(ctx.options);
    const auto at = days.find(date);
    if (at == days.end())
        return std::nullopt;
    return at->second;
}

// The window's own bars of the stock read again after a write, so that the stored values shown are the files'.
void rereadbars(const FieldContext& ctx, FieldState& state)
{
    try {
        loadfieldbars(ctx, state);
    } catch (const std::runtime_error&) {
        state.bars.chart = {};
    }
}

// The code field's stock and the date field's stored day, or a message saying which is missing.
std::optional<update::DaySlot> chosenday(
    const FieldContext& ctx, const FieldTexts& f, const FieldState& state, bool keywords, double& date)
{
    if (!stocknamed(f, state, keywords)) {
        tell(ctx, kNoStockCode);
        return std::nullopt;
    }
    std::optional<update::DaySlot> day = storedday(ctx, f.Text2, date);
    if (!day)
        tell(ctx, "日付：" + f.Text2 + "が見つかりません。");
    return day;
}

// Price file n opened for in-place writes when it is there and holds the record; nothing otherwise (no file is
// created). `held` gives the records it holds.
std::optional<platform::RecordFile> pricefile(const FieldContext& ctx, int n, int record, std::uint64_t& held)
{
    held = 0;
    const std::filesystem::path path = ctx.options.random_dir / store::pricefilename(n);
    if (!platform::isfile(path))
        return std::nullopt;
    platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::ReadWrite);
    held = file.record_count();
    if (held < static_cast<std::uint64_t>(record))
        return std::nullopt;
    return file;
}

// The byte range of record `record` (1-based) in a file of `length`-byte records.
std::pair<std::uint64_t, std::uint64_t> recordrange(int record, std::size_t length)
{
    return { static_cast<std::uint64_t>(record - 1) * length, length };
}

// Slots 1 to `last` of the stock's record in price file n become days without data, the old record journalled in
// `tx` first.
void clearprices(const FieldContext& ctx, platform::FileTransaction& tx, int n, int record, int last)
{
    std::uint64_t held = 0;
    std::optional<platform::RecordFile> file = pricefile(ctx, n, record, held);
    if (!file)
        return;
    platform::Record r = file->read(static_cast<std::uint64_t>(record));
    for (int slot = 1; slot <= last; ++slot)
        store::encodepriceday(
            store::emptyday(), r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
    const auto [offset, length] = recordrange(record, store::kPriceRecordLength);
    tx.keeprange(file->path(), offset, length);
    file->write(static_cast<std::uint64_t>(record), r);
}

// The balances of the slots that `clear` picks in the stock's record of margin file n become 0, the old record
// journalled in `tx` first.
template <typename Pick>
void clearmargins(const FieldContext& ctx, platform::FileTransaction& tx, int n, int record, Pick clear)
{
    const std::filesystem::path path = ctx.options.random_dir / store::marginfilename(n);
    if (!platform::isfile(path))
        return;
    const store::SlotDates dates = store::marginslotdates(ctx.options, n);
    platform::RecordFile file(path, store::kMarginRecordLength, platform::RecordFile::Mode::ReadWrite);
    if (file.record_count() < static_cast<std::uint64_t>(record))
        return;
    platform::Record r = file.read(static_cast<std::uint64_t>(record));
    for (int slot = 1; slot <= store::kSlotsPerMarginFile; ++slot)
        if (clear(slot, dates[static_cast<std::size_t>(slot)])) {
            const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
            r.set_cy(at, platform::Currency(0));
            r.set_cy(at + store::kMarginEntryLength / 2, platform::Currency(0));
        }
    const auto [offset, length] = recordrange(record, store::kMarginRecordLength);
    tx.keeprange(path, offset, length);
    file.write(static_cast<std::uint64_t>(record), r);
}

// The stock's margin weeks up to `date`: through the slot dated `date` where one is, else every used slot dated
// before it. A used slot is cleared by its date, never by its place, so that slots not in date order lose no week
// after the day; an unused one (date 0) by its place. `at` names the file being written, for a failure.
void clearmarginweeks(
    const FieldContext& ctx, platform::FileTransaction& tx, FieldState& state, double date, std::string& at)
{
    const store::SysHeader& h = state.bars.sys_header;
    const int record = state.correction_record;
    const int slot = store::findmarginslot(state.bars, ctx.options, date, store::kNoValue);
    if (slot != store::kNoValue) {
        const int found = state.bars.margin_file_found;
        for (int n = store::firstmarginfile(h); n <= found; ++n) {
            at = store::marginfilename(n);
            clearmargins(
                ctx, tx, n, record, [&](int s, double d) { return d != 0 ? d <= date : n < found || s <= slot; });
        }
        return;
    }
    for (int n = store::firstmarginfile(h); n <= h.last_margin_file; ++n) {
        at = store::marginfilename(n);
        clearmargins(ctx, tx, n, record, [&](int, double d) { return d != 0 && d < date; });
    }
}

// The typed values refused: a negative price, or a volume below −1 (−1 marks a day without data). The message, or
// nothing when they may be stored.
std::optional<std::string> refusedvalues(const std::array<platform::Currency, kPriceBoxes>& values)
{
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i] < platform::Currency(0))
            return std::string(kBoxNames[i]) + "にマイナスの値は設定できません：" + values[i].to_string();
    if (values[4] < platform::Currency(-1))
        return "出来高は−1（データなし）以上の値を設定して下さい：" + values[4].to_string();
    return std::nullopt;
}

// True when the prices do not make a day's bar: the high below the low, or the open or close outside them.
bool oddbar(const std::array<platform::Currency, kPriceBoxes>& v)
{
    const platform::Currency high = v[1];
    const platform::Currency low = v[2];
    return high < low || v[0] > high || v[0] < low || v[3] > high || v[3] < low;
}

bool writecorrection(
    const FieldContext& ctx, FieldTexts& f, FieldState& state, PreviousCorrection& previous, bool keywords)
{
    state.lastentryrestored = false;
    std::array<platform::Currency, kPriceBoxes> values;
    bool complete = !f.Text1.empty() && !f.Text2.empty();
    for (std::size_t i = 0; i < values.size(); ++i)
        complete = complete && platform::Currency::parse(f.kabudata2[i], values[i]);
    if (!complete) {
        tell(ctx, kFieldsMissing);
        return false;
    }
    if (const std::optional<std::string> refused = refusedvalues(values)) {
        tell(ctx, *refused);
        return false;
    }
    double date = 0;
    const std::optional<update::DaySlot> day = chosenday(ctx, f, state, keywords, date);
    if (!day)
        return false;
    if (oddbar(values)) {
        const std::string question = "高値が安値より低いか、始値・終値が高値と安値の間にありません。\r\n（始値 "
            + values[0].to_string() + "、高値 " + values[1].to_string() + "、安値 " + values[2].to_string() + "、終値 "
            + values[3].to_string() + "）\r\nこのまま修正してもいいですか？";
        if (ctx.prompter.message(
                question, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 })
            != platform::Answer::Yes)
            return false;
    }
    const int record = state.correction_record;
    std::uint64_t held = 0;
    std::optional<platform::RecordFile> file = pricefile(ctx, day->file, record, held);
    if (!file) {
        tell(ctx,
            store::pricefilename(day->file) + "に銘柄のレコードがありません（" + std::to_string(held)
                + "レコード、銘柄のレコードは" + std::to_string(record) + "）。");
        return false;
    }
    platform::Record r = file->read(static_cast<std::uint64_t>(record));
    store::Bar bar;
    bar.open = values[0];
    bar.high = values[1];
    bar.low = values[2];
    bar.close = values[3];
    bar.volume = values[4];
    store::encodepriceday(bar, r.bytes().data() + static_cast<std::size_t>(day->slot - 1) * store::kPriceDayLength);
    {
        // Journalled, so that a kill or a failed write leaves the day as it was.
        platform::FileTransaction tx(ctx.options.system_dir);
        const auto [offset, length] = recordrange(record, store::kPriceRecordLength);
        tx.keeprange(file->path(), offset, length);
        file->write(static_cast<std::uint64_t>(record), r);
        file->close();
        tx.commit();
    }
    previous = { f.Label3_1, f.Label3_0, f.Text1, f.Text2, f.kabudata2 };
    rereadbars(ctx, state);
    emptycodefields(f);
    return true;
}

bool clearupto(const FieldContext& ctx, FieldTexts& f, FieldState& state)
{
    if (f.Text1.empty() || f.Text2.empty()) {
        tell(ctx, kFieldsMissing);
        return false;
    }
    double date = 0;
    const std::optional<update::DaySlot> day = chosenday(ctx, f, state, true, date);
    if (!day)
        return false;
    const std::string question = "『" + state.stock.name + "(" + store::removeblanks(state.stock.code) + ")』の"
        + f.Text2 + "日以前の\r\nデータを全てクリアしてもいいですか？";
    const platform::Answer answer = ctx.prompter.message(
        question, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 });
    if (answer != platform::Answer::Yes) {
        emptycodefields(f);
        return false;
    }
    const store::SysHeader disk = store::diskheader(ctx.options.system_dir);
    // Every file in one transaction: a kill or a failed write leaves all of them as they were.
    std::string at;
    try {
        platform::FileTransaction tx(ctx.options.system_dir);
        for (int n = disk.first_price_file; n <= day->file; ++n) {
            at = store::pricefilename(n);
            clearprices(ctx, tx, n, state.correction_record, n == day->file ? day->slot : store::kDaysPerFile);
        }
        clearmarginweeks(ctx, tx, state, date, at);
        at.clear();
        tx.commit();
    } catch (const std::runtime_error& e) {
        tell(ctx,
            "株価データクリアを中止しました（" + (at.empty() ? std::string("書き込みの確定") : at)
                + "で失敗）。ファイルは変更していません。\r\n" + platform::failuretext(e));
        return false;
    }
    rereadbars(ctx, state);
    emptycodefields(f);
    return true;
}

} // namespace

bool correctday(const FieldContext& ctx, FieldTexts& f, FieldState& state, PreviousCorrection& previous, bool keywords)
{
    try {
        return writecorrection(ctx, f, state, previous, keywords);
    } catch (const std::runtime_error& e) {
        // A file that cannot be read or written: the message names it, the transaction put the day back, and the
        // fields keep their texts.
        tell(ctx,
            std::string("株価を修正できませんでした。ファイルは変更していません。\r\n") + platform::failuretext(e));
        return false;
    }
}

void copystoredvalues(FieldTexts& f) { f.kabudata2 = f.kabudata1; }

void restorepreviouscorrection(FieldTexts& f, FieldState& state, const PreviousCorrection& previous)
{
    state.lastentryrestored = true;
    f.Label3_1 = previous.Label3_1;
    f.Label3_0 = previous.Label3_0;
    f.Text1 = previous.Text1;
    f.Text2 = previous.Text2;
    f.kabudata2 = previous.kabudata2;
}

bool cleardaysupto(const FieldContext& ctx, FieldTexts& f, FieldState& state)
{
    try {
        return clearupto(ctx, f, state);
    } catch (const std::runtime_error& e) {
        tell(ctx, platform::failuretext(e));
        return false;
    }
}

} // namespace maintenance
