// The maintenance windows' input fields: look-ups by code and by date in the window's own store.
#include "maintenance/fields.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/text.h"
#include "store/date_lookups.h"
#include "store/industries.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace {

// A field handler's contract is that a failure of the files it reads ends in the silent emptying of its fields: the
// one place where the fields catch what the load documents (a price or margin file that cannot be read, a record
// that is not a stock's, price files without a day). A fault of the program (an index out of range, a failed
// allocation) is no such failure and goes on to the window's trap. False when `step` failed.
template <typename Step> bool completed(Step&& step)
{
    try {
        step();
        return true;
    } catch (const platform::FileError&) {
        return false;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void emptyrows(FieldTexts& f)
{
    for (std::string& t : f.kabudata1)
        t.clear();
    for (std::string& t : f.kabudata2)
        t.clear();
}

void emptyinformation(FieldTexts& f)
{
    f.Label11.clear();
    f.Text3.clear();
    f.Text4.clear();
    f.Text5.clear();
    f.gyousyucombo = kNoSelection;
    f.jyoujyoucombo = kNoSelection;
}

const store::StockRec& stockat(const store::Database& db, int position)
{
    return db.stock_table.at(static_cast<std::size_t>(position));
}

// Looks the code field's text up and keeps the stock found (or −999) as the field's stock.
int lookupcode(const FieldContext& ctx, FieldState& state, std::string_view code)
{
    const int position = store::findstockrecord(ctx.db, code);
    state.stock = {};
    if (position == store::kNoValue) {
        state.correction_record = store::kNoValue;
        return position;
    }
    const store::StockRec& s = stockat(ctx.db, position);
    state.correction_record = s.data_record;
    state.stock = { position, s.code, store::firstword(s.name) };
    return position;
}

} // namespace

void emptycodefields(FieldTexts& f)
{
    f.Text1.clear();
    f.Text2.clear();
    f.Label3_0.clear();
    f.Label3_1.clear();
    emptyrows(f);
}

// The stock's daily bars up to today into the window's own store, which then holds that stock in its chart slot.
void loadfieldbars(const FieldContext& ctx, FieldState& state)
{
    store::StockLoad load;
    load.record = state.correction_record;
    load.index = state.stock.position;
    load.span = store::SeriesSpan::Daily;
    load.parts = store::kDailyOnly;
    store::StockSeries series;
    store::loadstockseries(ctx.db, ctx.options, load, platform::dateonly(ctx.clock.now_local()), series);
    store::Database& own = state.bars;
    own.sys_header = ctx.db.sys_header;
    own.chart = std::move(series);
    own.cur_slot = {};
    own.cur_slot.index = state.stock.position;
    own.cur_slot.record = state.correction_record;
    own.cur_slot.code = state.stock.code;
    own.cur_slot.name = state.stock.name;
    own.cur_slot.market = stockat(ctx.db, state.stock.position).market;
}

const Keyword* findkeyword(std::string_view text)
{
    for (const Keyword& k : kKeywords)
        if (k.text == text)
            return &k;
    return nullptr;
}

void Text1_LostFocus(const FieldContext& ctx, FieldTexts& f, FieldState& state, bool keywords)
{
    if (const Keyword* k = keywords ? findkeyword(f.Text1) : nullptr) {
        f.Label3_0 = k->caption;
        f.Label3_1.clear();
        f.Text2.clear();
        emptyrows(f);
        return;
    }
    bool found = false;
    const bool ok = completed([&] {
        f.Text1 = platform::ascii_upper(f.Text1);
        if (lookupcode(ctx, state, f.Text1) == store::kNoValue)
            return;
        std::string code = state.stock.code;
        std::string name, reading;
        store::lookupstockname(ctx.db, code, name, reading);
        f.Label3_0 = name;
        f.Label3_1 = reading;
        f.Text2.clear();
        emptyrows(f);
        loadfieldbars(ctx, state);
        found = true;
    });
    if (!ok || !found)
        emptycodefields(f);
}

bool Text1_Picked(const FieldContext& ctx, FieldTexts& f, FieldState& state, std::string_view picked)
{
    bool found = false;
    if (!picked.empty()) {
        f.Text1 = picked;
        completed([&] { found = lookupcode(ctx, state, f.Text1) != store::kNoValue; });
    }
    f.Label3_0.clear();
    f.Label3_1.clear();
    if (!found)
        f.Text1.clear();
    return found;
}

void Text2_LostFocus(const FieldContext& ctx, FieldTexts& f, FieldState& state)
{
    const std::optional<double> date = platform::parsedate(f.Text2);
    bool found = false;
    if (date)
        completed([&] {
            state.correction_day = store::finddayindex(state.bars, *date, ctx.prompter);
            if (state.correction_day == store::kNoValue)
                return;
            const store::Bar& bar = state.bars.chart.daily_bars.at(static_cast<std::size_t>(state.correction_day));
            f.kabudata1 = { bar.open.to_string(), bar.high.to_string(), bar.low.to_string(), bar.close.to_string(),
                bar.volume.to_string() };
            if (!state.lastentryrestored)
                for (std::string& t : f.kabudata2)
                    t.clear();
            f.Text2 = platform::formatdate(bar.date);
            found = true;
        });
    if (!found) {
        f.Text2.clear();
        emptyrows(f);
    }
}

void Text2_Emptied(FieldTexts& f, bool lastentryrestored)
{
    for (std::string& t : f.kabudata1)
        t.clear();
    if (lastentryrestored)
        return;
    f.Text2.clear();
    for (std::string& t : f.kabudata2)
        t.clear();
}

bool Text2_Picked(FieldTexts& f, std::string_view picked)
{
    const std::optional<double> date = picked.empty() ? std::nullopt : platform::parsedate(picked);
    if (!date)
        return false;
    f.Text2 = platform::formatdate(*date);
    return true;
}

void kabudata2_LostFocus(FieldTexts& f, int index)
{
    if (index < 0 || index >= kPriceBoxes)
        return;
    std::string& text = f.kabudata2[static_cast<std::size_t>(index)];
    platform::Currency value;
    if (!platform::Currency::parse(text, value))
        text.clear();
}

int industryposition(int industry)
{
    if (industry == store::kNoIndustry)
        return kIndustryItems - 1;
    // The list's position counted from 0, rounded half to even as the division leaves it.
    return static_cast<int>(std::nearbyint(industry / 10.0 - 1));
}

int kindposition(int kind, int market) { return kind == 0 ? market - 1 : kind - 1; }

void Text3_LostFocus(const FieldContext& ctx, FieldTexts& f)
{
    bool found = false;
    completed([&] {
        f.Text3 = platform::ascii_upper(f.Text3);
        const int position = store::findstockrecord(ctx.db, f.Text3);
        if (position == store::kNoValue)
            return;
        const store::StockRec& s = stockat(ctx.db, position);
        const int industry = industryposition(s.industry);
        const int kind = kindposition(s.kind, s.market);
        if (industry < kNoSelection || industry >= kIndustryItems || kind < kNoSelection || kind >= kKindItems)
            return;
        std::string code = s.code;
        std::string name, reading;
        store::lookupstockname(ctx.db, code, name, reading);
        f.Label11 = store::firstword(s.name);
        f.Text5 = name;
        f.Text4 = reading;
        f.gyousyucombo = industry;
        f.jyoujyoucombo = kind;
        found = true;
    });
    if (!found)
        emptyinformation(f);
}

void Text3_Emptied(FieldTexts& f) { emptyinformation(f); }

bool Text3_Picked(const FieldContext& ctx, FieldTexts& f, std::string_view picked)
{
    bool found = false;
    if (!picked.empty()) {
        f.Text3 = picked;
        completed([&] { found = store::findstockrecord(ctx.db, f.Text3) != store::kNoValue; });
    }
    if (!found) {
        f.Text3.clear();
        f.Label11.clear();
    }
    return found;
}

} // namespace maintenance
