// The stock slots: one master lookup by code, then the slot filled from the stock's record and company tables.
#include "chart/slots.h"

#include "chart/context.h"
#include "config/index_codes.h"
#include "platform/prompter.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace chart {

std::string secondstockcode(const std::string& remembered, const std::string& slot_code, bool blind_mode)
{
    return blind_mode ? store::removeblanks(slot_code) : store::removeblanks(remembered);
}

namespace {

enum class Blind { none, chart, second };

// The registered name up to its first half-width blank; a full-width blank belongs to the name.
std::string slotname(const std::string& field)
{
    std::size_t blank = field.find(' ');
    return blank == std::string::npos ? field : field.substr(0, blank);
}

// The entry of acc_table for a code, or -999.
int accentry(const store::Database& db, std::string code) { return store::findaccrecord(db, code); }

// The nine company values of fin_table for a code, or the values of a stock without an entry.
std::array<Currency, 9> finvalues(const store::Database& db, std::string code)
{
    const int fin = store::findfinrecord(db, code);
    if (fin == store::kNoValue)
        return { Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(3),
            Currency(1000) };
    const store::FinRec& f = db.fin_table[static_cast<std::size_t>(fin)];
    return { f.shares_outstanding, f.dividend_per_share, f.earnings_per_share, f.equity_per_share, f.equity_ratio,
        f.return_on_equity, f.return_on_assets, f.fiscal_month, f.unit_shares };
}

// Fills the slot from master element `position`; `lookup_code` is the code as the routine took it, which the
// unit and company tables are searched with (never the blind-mode code). `blind_mode` hides the chart and
// second stocks' names and codes.
int fill(
    store::Database& db, bool blind_mode, store::StockSlot& slot, int position, std::string lookup_code, Blind blind)
{
    const store::StockRec& rec = db.stock_table[static_cast<std::size_t>(position)];
    slot.index = position;
    slot.record = rec.data_record;
    slot.name = slotname(rec.name);
    slot.market = rec.market;
    slot.code = store::removeblanks(rec.code);
    slot.rank = rec.rank;
    if (blind != Blind::none && blind_mode) {
        slot.name = blind == Blind::chart ? "ブラインド１" : "ブラインド２";
        slot.code = blind == Blind::chart ? "10000" : "20000";
    }
    std::string code = lookup_code;
    int unit = store::findtradeunit(db, code);
    slot.unit = unit == store::kNoValue ? 1000 : db.unit_table[static_cast<std::size_t>(unit)].unit;
    slot.fin = finvalues(db, lookup_code);
    slot.acc = accentry(db, lookup_code);
    return rec.data_record;
}

// A code not found is reported to `report` unless it is null.
int select(store::Database& db, bool blind_mode, platform::Prompter* report, store::StockSlot& slot,
    std::string_view code, store::CodeMatch match, Blind blind)
{
    int position = store::findstockrecord(db, code, match);
    if (position == store::kNoValue) {
        if (report)
            reportcodenotfound(*report, code);
        return store::kNoValue;
    }
    return fill(db, blind_mode, slot, position, std::string(code), blind);
}

// Calls `refresh` with each of the chart, second and working slots that holds a stock, and that stock's code.
template <typename Refresh> void eachheldslot(store::Database& db, Refresh refresh)
{
    for (store::StockSlot* slot : { &db.cur_slot, &db.second_slot, &db.work_slot }) {
        if (slot->index >= 2 && slot->index <= db.stock_count
            && static_cast<std::size_t>(slot->index) < db.stock_table.size())
            refresh(*slot, db.stock_table[static_cast<std::size_t>(slot->index)].code);
    }
}

} // namespace

void reportcodenotfound(platform::Prompter& prompter, std::string_view code)
{
    prompter.message("銘柄コード：" + store::removeblanks(code) + "が見つかりません。", platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

int selectchartmeigara(const Context& c, std::string& code)
{
    code = store::removeblanks(code);
    return select(
        c.db, c.chart_window.blind_mode, &c.prompter, c.db.cur_slot, code, store::CodeMatch::Normalised, Blind::chart);
}

int selectchartmeigararaw(const Context& c, std::string_view code)
{
    return select(
        c.db, c.chart_window.blind_mode, &c.prompter, c.db.cur_slot, code, store::CodeMatch::Exact, Blind::chart);
}

int selectsecondmeigara(const Context& c, std::string& code)
{
    code = store::removeblanks(code);
    int record = select(
        c.db, c.chart_window.blind_mode, nullptr, c.db.second_slot, code, store::CodeMatch::Normalised, Blind::second);
    // The remembered second stock keeps the real code in blind mode too, so that it is found again.
    if (record != store::kNoValue)
        c.registry_values.SearchMeigaraCode2Default = code;
    return record;
}

int findworkmeigara(store::Database& db, std::string& code)
{
    code = store::removeblanks(code);
    return select(db, false, nullptr, db.work_slot, code, store::CodeMatch::Normalised, Blind::none);
}

int findworkmeigararaw(store::Database& db, std::string_view code)
{
    return select(db, false, nullptr, db.work_slot, code, store::CodeMatch::Exact, Blind::none);
}

void refreshaccslots(store::Database& db)
{
    eachheldslot(db, [&db](store::StockSlot& slot, const std::string& code) { slot.acc = accentry(db, code); });
}

void refreshfinslots(store::Database& db)
{
    eachheldslot(db, [&db](store::StockSlot& slot, const std::string& code) { slot.fin = finvalues(db, code); });
}

void checkindexcodes(store::Database& db, config::Settings& settings, std::string& commandline_code)
{
    std::string& key_second = settings.chartaction.key_second_Text;
    if (findworkmeigara(db, key_second) == store::kNoValue)
        key_second = config::kDowCode;
    std::string& correlation = settings.chartdisplay.correlation_meigaracode;
    if (findworkmeigara(db, correlation) == store::kNoValue)
        correlation = config::kDowCode;
    if (!commandline_code.empty() && findworkmeigara(db, commandline_code) == store::kNoValue)
        commandline_code.clear();
}

} // namespace chart
