// The ranking CSV exports: the kind export R<yyyymmdd>_<kind>.csv and the market export R/F/S/O<yyyymmdd>.csv.
#include "analysis/ranking_csv.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/text_helpers.h"

namespace analysis {

// Lists the six choices 0 to 5 in the order of kRankKindAll to kRankKindLast; csv_command_Click
// shows it in the prompter's input box, and rankcsvkind turns the typed answer into one of these
// kinds.
const char* const kRankCsvPrompt = "ランキング情報を出力する銘柄種別を数字で選択してください。\r\n"
                                   "０：全銘柄\r\n"
                                   "１：ＮＹ市場\r\n"
                                   "２：ＮＡ市場\r\n"
                                   "３：他市場\r\n"
                                   "４：ニューヨーク銘柄\r\n"
                                   "５：ナスダックナショナルマーケット銘柄";

namespace {

constexpr std::string_view kFailureTitle = "ポルカナ（株価ランキング）";
constexpr std::size_t kNameWidth = 16; // bytes of a stored name
constexpr std::size_t kNameCut = 8; // characters kept of a name without a blank
constexpr int kShortMin = -32768;
constexpr int kShortMax = 32767;

// Full-width digits, signs and point as their ASCII forms; other characters unchanged.
std::string halfwidthnumber(std::string_view text)
{
    // kWide[k] and kNarrow[k] are the same symbol, so a match at index k emits that single byte;
    // for example "１２．５" becomes "12.5".
    static constexpr std::string_view kWide[]
        = { "０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "＋", "－", "．" };
    static constexpr char kNarrow[] = "0123456789+-.";
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // Each wide form is compared at the current byte position. A match moves past all of its
        // bytes; otherwise one byte is copied, so any other text passes through unchanged, one
        // byte at a time.
        for (std::size_t k = 0; k < std::size(kWide); ++k)
            if (text.substr(i, kWide[k].size()) == kWide[k]) {
                out += kNarrow[k];
                i += kWide[k].size();
                replaced = true;
                break;
            }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// A decimal number with an optional sign, point and exponent, and nothing else.
std::optional<double> decimalnumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    // The character check refuses forms that strtod would also accept, such as "inf", "nan" or
    // hexadecimal, because no letter but e or E passes it.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must consume every character. "1e" and "+-" pass the character check, but strtod
    // stops early or reads nothing, so they give nothing. An overflow to infinity also gives
    // nothing.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Kinds 1 to 3 compare the listing (market) code, and 4 and 5 compare the kind code with 1 or 2.
// Kind 0, and any other number, keeps every stock.
bool matcheskind(const store::StockRec& stock, int stockkind)
{
    switch (stockkind) {
    case 1:
    case 2:
    case 3:
        return stock.market == stockkind;
    case 4:
        return stock.kind == 1;
    case 5:
        return stock.kind == 2;
    default:
        return true;
    }
}

// A ranking the exports may read: one loaded, and not refused for a larger master.
bool exportable(const store::Database& db)
{
    // The ranking's stock count must be positive and strictly below the master's stock count. A
    // count of 0 or less means no ranking is loaded.
    return db.rank_header.stock_count > 0 && db.rank_header.stock_count < db.stock_count;
}

std::string joinfields(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += fields[i];
    }
    return line;
}

// Uses the same market-to-table mapping as showrankfile. Any other market gives null, which
// rankmarketlines turns into no export.
const std::vector<store::RankRec>* markettable(const store::Database& db, int market)
{
    switch (market) {
    case kRankAll:
        return &db.rank_table;
    case kRankNy:
        return &db.rank_ny;
    case kRankNa:
        return &db.rank_na;
    case kRankOther:
        return &db.rank_other;
    default:
        return nullptr;
    }
}

CsvOutcome writecsv(const std::filesystem::path& path, const std::optional<std::vector<std::string>>& lines,
    platform::Prompter& prompter)
{
    if (!lines)
        return CsvOutcome::Nothing;
    // Only a std::runtime_error from the writer becomes a message box and Failed; any other
    // exception passes to the caller.
    try {
        platform::write_text_lines(path, *lines);
    } catch (const std::runtime_error& e) {
        prompter.message("ランキングのＣＳＶファイルを書き込めませんでした。\r\n" + platform::failuretext(e),
            kFailureTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return CsvOutcome::Failed;
    }
    return CsvOutcome::Written;
}

} // namespace

std::optional<int> rankcsvkind(std::optional<std::string> answer)
{
    if (!answer || answer->empty())
        return std::nullopt;
    // After removeblanks and narrowing, "３" becomes "3" and so kind 3. An answer that is no
    // number, such as "abc", gives kind 0.
    std::string text = halfwidthnumber(store::removeblanks(*answer));
    std::optional<double> value = decimalnumber(text);
    if (!value)
        return kRankKindAll;
    // For example, "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(*value); // halves to even
    // The 16-bit limits are checked on the double before the cast, so a huge answer such as "1e10"
    // cannot overflow int; it simply gives 0.
    if (rounded < kShortMin || rounded > kShortMax)
        return kRankKindAll;
    const int kind = static_cast<int>(rounded);
    return kind >= kRankKindAll && kind <= kRankKindLast ? kind : kRankKindAll;
}

std::string csvtextfield(std::string_view text)
{
    std::string field(text);
    // The apostrophe is added before the quoting test, so when both apply it ends up inside the
    // quotes: -1,2 is written as '-1,2 wrapped in quotes.
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    // Every quote is doubled, so a"b is written as "a""b".
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string rankexportname(const std::string& name)
{
    // A stored "ABC CORP" exports as "ABC". Without a blank, the length is counted in CP932 bytes
    // against the 16-byte field, but the cut keeps eight characters.
    const std::size_t blank = name.find(' ');
    if (blank != std::string::npos)
        return name.substr(0, blank);
    // Without a blank the name filled its field, or its padding was already taken off in memory.
    if (platform::cp932_length(name) >= kNameWidth)
        return platform::left_chars(name, kNameCut);
    return name;
}

std::string rankkindfilename(double rank_date, int stockkind)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + std::string when optimising.
    std::string name = "R";
    name.append(platform::formatdate8(rank_date)).append("_").append(std::to_string(stockkind)).append(".csv");
    return name;
}

std::optional<std::string> rankmarketfilename(double rank_date, int market)
{
    static constexpr const char* kLetters[] = { "R", "F", "S", "O" };
    // The bounds check keeps the index into kLetters within 0 to 3: all markets gives R, NY gives
    // F, NA gives S and the other markets give O.
    if (market < kRankAll || market > kRankOther)
        return std::nullopt;
    return kLetters[market] + platform::formatdate8(rank_date) + ".csv";
}

std::optional<std::vector<std::string>> rankkindlines(
    const store::Database& db, const RankItems& items, int stockkind, int maxrows)
{
    // When nothing is loaded, no file is written at all, rather than one holding only a header.
    if (!exportable(db))
        return std::nullopt;
    std::vector<std::string> header { "銘柄コード", "銘柄名", "上場コード", "上場種別コード" };
    // Items are numbered 1 to 7, and element 0 of each RankItems array is unused. Captions are
    // escaped because they come from settings.
    for (int k = 1; k <= store::kRankItems; ++k)
        header.push_back(csvtextfield(items.caption[static_cast<std::size_t>(k)]));
    header.emplace_back("順位");
    std::vector<std::string> lines { joinfields(header) };

    // Slot 0 of rank_table is unused, so the table holds size - 1 entries. The all-markets count
    // is clipped to that, which keeps positions 1 to count inside the table.
    const int count = std::min(db.rank_market_counts[3], static_cast<int>(db.rank_table.size()) - 1);
    int written = 0;
    // Skipped stocks do not count toward maxrows. A maxrows of 0 or less yields the header alone.
    for (int p = 1; p <= count && written < maxrows; ++p) {
        const store::RankRec& e = db.rank_table[static_cast<std::size_t>(p)];
        const int found = store::findstockrecord(db, e.code);
        if (found == store::kNoValue)
            continue;
        const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(found)];
        // The code is written as stored, whereas the market export removes its blanks.
        std::string code = e.code;
        if (store::isdeletedcode(db, code) || !matcheskind(stock, stockkind))
            continue;
        std::vector<std::string> fields { csvtextfield(code), csvtextfield(rankexportname(e.name)),
            std::to_string(stock.market), std::to_string(stock.kind) };
        for (int k = 1; k <= store::kRankItems; ++k)
            fields.push_back(rankvaluetext(e.values[static_cast<std::size_t>(k)]));
        // The rank column is the row's position among the written rows, not its position in
        // rank_table. For example, after two skipped stocks, table position 5 is written as rank
        // 3.
        fields.push_back(std::to_string(++written));
        lines.push_back(joinfields(fields));
    }
    return lines;
}

std::optional<std::vector<std::string>> rankmarketlines(const store::Database& db, const RankItems& items)
{
    const std::vector<store::RankRec>* table = markettable(db, db.rank_market);
    if (!table || !exportable(db))
        return std::nullopt;
    // The market's count is clipped to the table's entries, slot 0 being unused. An empty market
    // gives no file rather than one holding only a header.
    const int count = std::min(rankmarketcount(db, db.rank_market), static_cast<int>(table->size()) - 1);
    if (count <= 0)
        return std::nullopt;
    std::vector<std::string> header { "順位", "銘柄コード", "銘柄名" };
    for (int k = 1; k <= store::kRankItems; ++k)
        header.push_back(csvtextfield(items.caption[static_cast<std::size_t>(k)]));
    std::vector<std::string> lines { joinfields(header) };
    for (int p = 1; p <= count; ++p) {
        const store::RankRec& e = (*table)[static_cast<std::size_t>(p)];
        // Here the position column is the entry's position in the market table, unlike the kind
        // export, which renumbers.
        std::vector<std::string> fields { std::to_string(p), csvtextfield(store::removeblanks(e.code)),
            csvtextfield(rankexportname(e.name)) };
        // An item without a formula gets an empty cell, which keeps the number of fields equal to
        // the header's.
        for (int k = 1; k <= store::kRankItems; ++k)
            fields.push_back(items.formula[static_cast<std::size_t>(k)].empty()
                    ? std::string()
                    : rankvaluetext(e.values[static_cast<std::size_t>(k)]));
        lines.push_back(joinfields(fields));
    }
    return lines;
}

CsvOutcome setrankcsvfile(const store::Database& db, const RankItems& items, int maxrows,
    const std::filesystem::path& system_dir, int stockkind, platform::Prompter& prompter)
{
    // An out-of-range kind becomes 0 for both the file name and the filter, so the two always
    // agree.
    if (stockkind < kRankKindAll || stockkind > kRankKindLast)
        stockkind = kRankKindAll;
    // The file name is built even when there are no lines; writecsv then returns Nothing before
    // touching any file.
    return writecsv(system_dir / rankkindfilename(db.rank_header.date, stockkind),
        rankkindlines(db, items, stockkind, maxrows), prompter);
}

CsvOutcome setrankselectcsvfile(const store::Database& db, const RankItems& items,
    const std::filesystem::path& system_dir, platform::Prompter& prompter)
{
    const std::optional<std::string> name = rankmarketfilename(db.rank_header.date, db.rank_market);
    if (!name)
        return CsvOutcome::Nothing;
    return writecsv(system_dir / *name, rankmarketlines(db, items), prompter);
}

} // namespace analysis
