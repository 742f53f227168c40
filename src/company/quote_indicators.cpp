// The quote-and-indicator lines of a Japanese quote page, and vemo.fin rebuilt from the indicator lines.
#include "company/quote_indicators.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "chart/slots.h"
#include "company/indicators.h"
#include "platform/currency.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/company_files.h"
#include "store/text_helpers.h"
#include "update/history_pages.h"
#include "update/intraday_quotes.h"
#include "update/quote_loops.h"

namespace company {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

// What a price field holds when the page shows no trade for it.
constexpr std::string_view kQuoteNoTrade = "---";

// One stock's price texts as the page gives them (blanks and "," removed); empty for a label the page lacks.
struct QuoteTexts {
    std::string open, high, low, last, volume;
    bool no_trade_time = false;
};

// The label of the trade row: the trade time, then the last price.
constexpr std::string_view kTradeLabel = "取引値";
// The labels whose next cell is the value.
struct QuoteValueLabel {
    std::string_view label;
    std::string QuoteTexts::*value;
};
constexpr std::array<QuoteValueLabel, 4> kQuoteValueLabels { {
    { "出来高", &QuoteTexts::volume },
    { "始値", &QuoteTexts::open },
    { "高値", &QuoteTexts::high },
    { "安値", &QuoteTexts::low },
} };

// The labels as the page's Shift_JIS bytes, made once: the trade label, then the value labels.
const std::array<std::string, kQuoteValueLabels.size() + 1>& quotelabels()
{
    static const std::array<std::string, kQuoteValueLabels.size() + 1> labels = [] {
        std::array<std::string, kQuoteValueLabels.size() + 1> made;
        made[0] = platform::utf8_to_cp932(kTradeLabel);
        for (std::size_t i = 0; i < kQuoteValueLabels.size(); ++i)
            made[i + 1] = platform::utf8_to_cp932(kQuoteValueLabels[i].label);
        return made;
    }();
    return labels;
}

// A cell's text: the piece up to its first "<", as UTF-8 without blanks and ",".
std::string quotecell(const std::vector<std::string_view>& pieces, std::size_t p)
{
    if (p >= pieces.size())
        return {};
    const std::string_view piece = pieces[p];
    return store::removechar(store::removeblanks(platform::cp932_to_utf8(piece.substr(0, piece.find('<')))), ",");
}

void readquotelabel(QuoteTexts& q, const std::vector<std::string_view>& pieces, std::size_t p)
{
    const auto& labels = quotelabels();
    const auto label = std::find_if(
        labels.begin(), labels.end(), [&pieces, p](const std::string& l) { return pieces[p].starts_with(l); });
    if (label == labels.end())
        return;
    if (label == labels.begin()) {
        // A trade time shows a time or a date; without one the stock has not traded today.
        q.no_trade_time = quotecell(pieces, p + 1).find_first_of("/:") == std::string::npos;
        q.last = quotecell(pieces, p + 2);
        return;
    }
    q.*kQuoteValueLabels[static_cast<std::size_t>(label - labels.begin()) - 1].value = quotecell(pieces, p + 1);
}

bool isnumber(const std::string& text) { return update::numericvalue(text).has_value(); }

// A price that is no number: "---" (or, for an index entry's last price, any text) reads as 0; else unusable.
bool numberor0(std::string& text, bool any_text_is_0)
{
    if (isnumber(text))
        return true;
    if (text != kQuoteNoTrade && !any_text_is_0)
        return false;
    text = "0";
    return true;
}

// The checks of a found stock, in the page's order; false: the stock gives no line.
bool usablequote(QuoteTexts& q, std::string_view code, bool index_entry)
{
    if (update::isnikkeicode(code))
        q.volume = "0";
    for (std::string* price : { &q.open, &q.high, &q.low })
        if (!numberor0(*price, false))
            return false;
    if (!numberor0(q.last, index_entry))
        return false;
    if (!isnumber(q.volume)) {
        if (q.volume != kQuoteNoTrade)
            return false;
        q.open = q.high = q.low = q.last = q.volume = "0";
    }
    if (q.no_trade_time)
        for (const std::string* value : { &q.open, &q.high, &q.low, &q.last, &q.volume })
            if (*update::numericvalue(*value) == Currency(0))
                return false;
    return true;
}

bool pricesmismatch(const QuoteTexts& q)
{
    const Currency open = *update::numericvalue(q.open);
    const Currency high = *update::numericvalue(q.high);
    const Currency low = *update::numericvalue(q.low);
    const Currency last = *update::numericvalue(q.last);
    return high < open || high < low || high < last || low > open || low > last;
}

std::string listentry(const std::vector<std::string>& list, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : std::string();
}

// The copy of a work file as it stands, or no copy when there is no file.
void savecopy(const fs::path& from, const fs::path& to)
{
    if (platform::isfile(from))
        platform::copy_file_atomically(from, to);
    else
        fs::remove(to);
}

} // namespace

QuoteDataReport kabugetquotedata(
    update::DownloadState& state, int index_count, const store::StoreOptions& options, int first, int last)
{
    QuoteDataReport report;
    state.pricemismatch = false;
    const fs::path yahoo = options.program_dir / update::kYahooFolder;
    const fs::path quotes = yahoo / update::kYahooHtmFile;
    const fs::path indicators = options.program_dir / kIndicatorWorkFile;
    fs::create_directories(yahoo);
    const std::string page = platform::read_file_bytes(yahoo / update::kQuoteDataFile).value_or(std::string());
    // The page is read as its first kIndicatorPageLines lines at most: a page of millions of line ends would
    // otherwise keep a view of each.
    std::vector<std::string_view> lines;
    for (const std::string_view line : platform::LineViews(page)) {
        if (lines.size() == kIndicatorPageLines)
            break;
        lines.push_back(line);
    }

    savecopy(quotes, options.program_dir / kQuoteSaveFile);
    savecopy(indicators, options.program_dir / kIndicatorSaveFile);
    const int quotelines_before = state.quotelinecount;

    std::vector<std::string> quote_lines, indicator_lines;
    const int end = std::min(last, state.kabugetcount);
    for (int i = std::max(first, 1); i <= end; ++i) {
        const std::string code = store::removeblanks(listentry(state.kabugetcode, i));
        QuoteTexts q;
        const IndicatorFind find = zaimufind(lines, state.kabugetlinepos, code,
            [&q](const std::vector<std::string_view>& pieces, std::size_t p) { readquotelabel(q, pieces, p); });
        state.kabugetlinepos = find.next_line;
        if (!find.found) {
            report.not_found.push_back(code);
            continue;
        }
        if (!usablequote(q, code, i <= index_count)) {
            report.bad.push_back(code);
            continue;
        }
        if (pricesmismatch(q))
            state.pricemismatch = true;
        const std::string volume = update::historyvolume(update::numericvalue(q.volume)->to_double() / 1000.0);
        quote_lines.push_back(code + "," + listentry(state.kabugetmarket, i) + "," + listentry(state.kabugetname, i)
            + "," + q.open + "," + q.high + "," + q.low + "," + q.last + "," + volume + ","
            + listentry(state.kabugetindustry, i));
        indicator_lines.push_back(indicatorline(code, find.values));
        ++state.quotelinecount;
    }

    // The two files take the call's lines together; a mismatch takes them back through the same journal.
    try {
        platform::FileTransaction transaction(options.system_dir);
        for (const auto& [file, added] : { std::pair { &quotes, &quote_lines }, { &indicators, &indicator_lines } }) {
            if (added->empty())
                continue;
            transaction.keeplength(*file);
            platform::append_text_lines(*file, *added);
        }
        if (state.pricemismatch) {
            transaction.rollback();
            state.quotelinecount = quotelines_before;
            report.undone = true;
            return report;
        }
        transaction.commit();
    } catch (...) {
        state.quotelinecount = quotelines_before;
        throw;
    }
    report.written = static_cast<int>(quote_lines.size());
    return report;
}

FinBuildReport kabugetfinbuild(store::Database& db, const store::StoreOptions& options)
{
    FinBuildReport report;
    const fs::path fin = options.system_dir / store::kFinFileName;
    store::FinHeader header = db.fin_header;
    std::vector<store::FinRec> table = db.fin_table;
    platform::FileTransaction transaction(options.system_dir);
    transaction.keep(fin);
    report.entries = finfilemake(db, options.system_dir, options.program_dir, report.skipped);
    if (report.entries == 0) {
        // An empty work file would leave every stock without its indicators.
        transaction.rollback();
        db.fin_header = std::move(header);
        db.fin_table = std::move(table);
        return report;
    }
    transaction.commit();
    store::loadfinfile(db, options.system_dir);
    chart::refreshfinslots(db);
    report.rebuilt = true;
    return report;
}

} // namespace company
