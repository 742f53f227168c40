// The option-price, morning-paper and 株勝 conversions of the system-maintenance window.
#include "maintenance/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "ledger/rounding.h"
#include "maintenance/code_lists.h"
#include "maintenance/db_build.h"
#include "maintenance/user_text.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/database.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/stock_series.h"
#include "store/store_options.h"
#include "store/text_helpers.h"
#include "update/market_lists.h"

namespace maintenance {

namespace {

constexpr std::string_view kOptionCallMark = "コ";
constexpr std::string_view kOptionPutMark = "プ";
constexpr std::string_view kOptionMonthMark = "月";
// Once more than this many month changes have been counted, each later number line is dropped.
constexpr int kOptionMonthsKept = 4;
// A data line needs pieces 1 to 7, since piece 7 is written.
constexpr int kCyoukanPieces = 7;
// Piece 1 must have at least 15 characters; only what follows them is kept.
constexpr std::size_t kCyoukanFixedChars = 15;
// The code sits in field 10 of each export line.
constexpr int kKabukatuCodeField = 10;

std::vector<std::string> conversionLines(const std::filesystem::path& path)
{
    std::optional<std::vector<std::string>> lines = usertextlines(path);
    if (!lines)
        throw BuildRefused("ファイル（" + path.string() + "）が見つかりません。");
    return std::move(*lines);
}

// A whole number's decimal text: rounded to the nearest whole number, halves to even; no 16-bit limit.
std::string optionWhole(double value)
{
    const double whole = std::nearbyint(value);
    char buffer[64];
    // A value that rounds to zero is printed from 0.0, so -0.4 gives "0" and not "-0".
    std::snprintf(buffer, sizeof buffer, "%.0f", whole == 0 ? 0.0 : whole);
    return buffer;
}

bool endswith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

OptionFile readoptionfile(const std::filesystem::path& input)
{
    const std::vector<std::string> lines = conversionLines(input);
    const std::string name = input.filename().string();
    OptionFile file;
    std::string year;
    std::string month;
    std::string previous_month;
    // months counts how many times the month mark changes, not how many distinct months appear.
    int months = 0;
    bool roll = true;
    bool dated = false;
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string number = std::to_string(i + 1) + "行目";
        // A line of exactly 6 characters is the yymmdd date line: "240315" is parsed as
        // "24/03/15". The year and month are then read from the first 4 and the next 2 characters
        // of file.date.
        if (platform::char_count(line) == 6) {
            if (dated)
                throw BuildRefused("オプションファイル（" + name + "）に日付行が二つあります（" + number + "）。");
            const std::optional<double> date
                = platform::parsedate(line.substr(0, 2) + "/" + line.substr(2, 2) + "/" + line.substr(4, 2));
            if (!date)
                throw BuildRefused(
                    "オプションファイル（" + name + "）の日付行（" + number + "：" + line + "）が日付ではありません。");
            file.date = platform::formatdate8(*date);
            year = file.date.substr(0, 4);
            dated = true;
            continue;
        }
        // Before the date line, out starts empty.
        std::string out = file.date;
        bool first = true;
        bool dropped = false;
        const int n = store::splittext(line, platform::kFullBlank, pieces);
        for (int k = 1; k <= n && !dropped; ++k) {
            const std::string& piece = pieces[static_cast<std::size_t>(k)];
            if (piece.empty())
                continue;
            // A call or put mark sets the kind for every line after it, and the mark's own line is
            // dropped.
            if (piece == kOptionCallMark || piece == kOptionPutMark) {
                file.kind = piece == kOptionCallMark ? "0" : "1";
                dropped = true;
            } else if (endswith(piece, kOptionMonthMark)) {
                dropped = true;
                // "3月" gives 3, which is written "03"; the month line itself is dropped.
                const std::optional<double> value = listnumber(piece.substr(0, piece.find(kOptionMonthMark)));
                if (!value)
                    continue;
                char two[32];
                std::snprintf(two, sizeof two, "%02.0f", std::nearbyint(*value));
                month = two;
                if (month != previous_month) {
                    ++months;
                    previous_month = month;
                }
                // A month before the data date's month is in the next year; only once per file.
                if (dated && roll && month < file.date.substr(4, 2)) {
                    year = std::to_string(std::stoi(year) + 1);
                    roll = false;
                }
            } else if (const std::optional<double> value = listnumber(piece); !value || months > kOptionMonthsKept) {
                dropped = true;
            } else {
                // The first number writes the date, year and month, kind and value; the next ones
                // add only their value. Example: "20240315,202403,0,18000,25".
                out += first ? "," + year + month + "," + file.kind + "," + optionWhole(*value)
                             : "," + optionWhole(*value);
                first = false;
            }
        }
        // Before the date line, a line with no numbers stays empty and is passed over; after it,
        // such a line is kept as the date alone.
        if (dropped || out.empty())
            continue;
        if (!dated)
            throw BuildRefused(
                "オプションファイル（" + name + "）の日付行の前にデータ行があります（" + number + "）。");
        file.lines.push_back(std::move(out));
    }
    if (!dated)
        throw BuildRefused("オプションファイル（" + name + "）に日付行（yymmdd）がありません。");
    return file;
}

void writeoptionfile(
    const OptionFile& file, const std::filesystem::path& input, const std::filesystem::path& output_folder)
{
    // Kind "0" names the file C…, and any other kind names it P…. Both the call file and the put
    // file append to the same O<date>.txt.
    const std::string kind = file.kind == "0" ? "C" : "P";
    platform::write_text_lines(input.parent_path() / (kind + file.date + ".txt"), file.lines);
    std::filesystem::create_directories(output_folder);
    platform::append_text_lines(output_folder / ("O" + file.date + ".txt"), file.lines);
}

OptionPaths optionpaths(const std::filesystem::path& chosen)
{
    // The two lists are read from sibling folders of the chosen file's folder: base/x/f.txt gives
    // base/optionc/f.txt, base/optionp/f.txt and base/optionall.
    const std::filesystem::path base = chosen.parent_path().parent_path();
    const std::filesystem::path name = chosen.filename();
    return { base / "optionc" / name, base / "optionp" / name, base / "optionall" };
}

void optionconvert(const std::filesystem::path& chosen)
{
    const OptionPaths paths = optionpaths(chosen);
    // Both files are read before either is written, so a refused put file leaves no output.
    const OptionFile call = readoptionfile(paths.call);
    const OptionFile put = readoptionfile(paths.put);
    writeoptionfile(call, paths.call, paths.output_folder);
    writeoptionfile(put, paths.put, paths.output_folder);
}

PassedOver cyoukantrans(const std::filesystem::path& input)
{
    const std::vector<std::string> lines = conversionLines(input);
    if (lines.empty())
        throw BuildRefused("明日の朝刊ファイル（" + input.string() + "）が空です。");
    const std::string date = platform::mid_chars(lines[0], 3, 6);
    if (date.size() != 6 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw BuildRefused("明日の朝刊ファイルの１行目の３～８文字目（" + date + "）が日付（yymmdd）ではありません。");
    PassedOver skipped;
    std::vector<std::string> out { date };
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string digit = platform::mid_chars(line, 9, 1);
        const int n = store::splittextskip(line, " ", pieces);
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9' || n < kCyoukanPieces
            || platform::char_count(pieces[1]) < kCyoukanFixedChars) {
            skipped.push_back(std::to_string(i + 1) + "行目：" + line);
            continue;
        }
        // Character 9 selects the kind: "0" writes kind 1 and "6" writes kind 2. Other digits are
        // left out without being listed as skipped.
        if (digit != "0" && digit != "6")
            continue;
        // The output holds characters 12 to 15 without blanks, the kind, piece 1 after its first
        // 15 characters, pieces 2 to 5 and piece 7; piece 6 is not written.
        out.push_back(store::removeblanks(platform::mid_chars(line, 12, 4)) + "," + (digit == "0" ? "1" : "2") + ","
            + platform::mid_chars(pieces[1], kCyoukanFixedChars + 1) + "," + pieces[2] + "," + pieces[3] + ","
            + pieces[4] + "," + pieces[5] + "," + pieces[7]);
    }
    platform::append_text_lines(input.parent_path() / ("w" + date + ".txt"), out);
    return skipped;
}

std::vector<std::size_t> kabukatumatches(
    const std::vector<std::string_view>& codes, const std::vector<std::string>& exported)
{
    // Each export line's field 10 taken to its first 6 and to its first 4 characters, both keys in one table of
    // views into the lines that keeps the first line in export order: a code's entry is then the earlier of its
    // 6- and 4-character matches, the answer of reading the export from its start for each code, with one read.
    // Open addressing, at most half full, so that 16,000 keys cost no allocation each.
    constexpr std::size_t kFree = std::numeric_limits<std::size_t>::max();
    struct KabukatuSlot {
        std::string_view key;
        std::size_t line = kFree;
    };
    std::size_t capacity = 16;
    // The capacity is a power of two of at least four slots per line, and each line adds two keys,
    // so the table stays at most half full. Example: 3,000 lines give 16,384 slots.
    while (capacity < exported.size() * 4)
        capacity *= 2;
    std::vector<KabukatuSlot> slots(capacity);
    const std::size_t mask = capacity - 1;
    const std::hash<std::string_view> hash;
    // This is linear probing from the hash masked to the capacity. The search ends at the key or
    // at a free slot, and because the table is never full a free slot always exists.
    const auto slotof = [&](std::string_view key) -> KabukatuSlot& {
        std::size_t at = hash(key) & mask;
        while (slots[at].line != kFree && slots[at].key != key)
            at = (at + 1) & mask;
        return slots[at];
    };
    // An occupied key is left alone, so the earliest export line keeps it.
    const auto keep = [&](std::string_view key, std::size_t line) {
        KabukatuSlot& slot = slotof(key);
        if (slot.line == kFree)
            slot = { key, line };
    };
    for (std::size_t i = 0; i < exported.size(); ++i) {
        // Field 10 found by counting commas byte by byte: the fields before it are short, and a search call for
        // each of them costs more than the bytes it passes.
        const std::string_view line = exported[i];
        std::size_t at = 0;
        int commas = 0;
        // The loop stops after 9 commas, so at is the start of field 10. A line with fewer commas
        // has no code and is skipped.
        for (; at < line.size() && commas < kKabukatuCodeField - 1; ++at)
            commas += line[at] == ',' ? 1 : 0;
        if (commas < kKabukatuCodeField - 1)
            continue;
        std::string_view field = line.substr(at);
        field = field.substr(0, field.find(','));
        // Offsets are counted in characters: field "1301AB" gives the keys "1301AB" and "1301". In
        // a field of 4 characters or fewer, both keys are the same.
        const std::size_t four = platform::char_offset(field, 4);
        const std::string_view rest = field.substr(four);
        keep(field.substr(0, four + platform::char_offset(rest, 2)), i);
        keep(field.substr(0, four), i);
    }
    std::vector<std::size_t> matches;
    matches.reserve(codes.size());
    for (const std::string_view code : codes) {
        const KabukatuSlot& slot = slotof(code);
        // exported.size() marks a code that has no match, and the caller tests for it.
        matches.push_back(slot.line != kFree ? slot.line : exported.size());
    }
    return matches;
}

std::vector<std::string> kabukatutrans(
    const store::Database& db, const store::StoreOptions& options, const std::filesystem::path& list)
{
    struct KabukatuMarket {
        std::string_view list;
        std::string_view prefix;
        std::string_view market;
    };
    // The list's file name selects the export file's prefix and the output's market label; any
    // other name is refused.
    static constexpr KabukatuMarket kMarkets[] {
        { update::kNyListFile, "W", "ＮＹ市場" },
        { update::kNaListFile, "W", "ＮＡ市場" },
        { update::kOtherMarketListFile, "N", "他市場" },
    };
    const std::string name = list.filename().string();
    const auto market = std::find_if(
        std::begin(kMarkets), std::end(kMarkets), [&name](const KabukatuMarket& m) { return m.list == name; });
    if (market == std::end(kMarkets))
        throw BuildRefused(std::string(kKabukatuListText));
    const std::vector<std::string> lines = conversionLines(list);
    const std::string head = lines.empty() ? std::string() : lines[0];
    const std::optional<double> list_date = platform::parsedate(platform::left_chars(head, 8));
    if (!list_date || platform::left_chars(head, 8).size() != 8)
        throw BuildRefused("銘柄リスト（" + name + "）の１行目が日付（yyyymmdd）で始まっていません。");
    // The output's name holds line 1 whole: it must stay a file name in the list's folder.
    if (head.find('/') != std::string::npos || head.find('\\') != std::string::npos)
        throw BuildRefused("銘柄リスト（" + name + "）の１行目（" + head + "）はファイル名に使えません。");
    const std::filesystem::path folder = list.parent_path();
    const std::vector<std::string> exported
        = conversionLines(folder / (std::string(market->prefix) + platform::mid_chars(head, 3, 6)));

    // Field 1 of each line, the text before its first ",", as a view into the lines.
    std::vector<std::string_view> codes;
    codes.reserve(lines.size());
    for (const std::string& line : lines)
        codes.push_back(std::string_view(line).substr(0, line.find(',')));
    const std::vector<std::size_t> matches = kabukatumatches(codes, exported);

    std::vector<std::string> parts;

    std::vector<std::string> out { head };
    std::vector<std::string> missing;
    store::SeriesReader reader(options.random_dir);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A list line with no export match is left out without being reported.
        if (matches[i] == exported.size())
            continue;
        const int n = store::splittext(lines[i], ",", parts);
        const std::string& code = parts[1];
        // A code missing from the master is reported with its blanks removed and is not written.
        const int index = store::findstockrecord(db, code);
        if (index == store::kNoValue) {
            missing.push_back(store::removeblanks(code));
            continue;
        }
        store::StockLoad load;
        load.record = db.stock_table[static_cast<std::size_t>(index)].data_record;
        load.index = index;
        load.span = store::SeriesSpan::Daily;
        double close = 0;
        // The close comes from the daily bar at daily_count of the series loaded at the list's
        // date. Without one, close stays 0 and the scale is 1.
        if (load.record >= 2) {
            store::StockSeries series;
            store::loadstockseries(db, options, load, *list_date, series, &reader);
            if (series.daily_count >= 1 && series.daily_count < static_cast<int>(series.daily_bars.size()))
                close = series.daily_bars[static_cast<std::size_t>(series.daily_count)].close.to_double();
        }
        // Example: a close of 25,000 gives a scale of 100, so an export value of "12.5" is written
        // as 1250.
        const double scale = close > 1'000'000 ? 10'000 : close > 10'000 ? 100 : 1;
        const std::vector<std::string> row = store::splitfields(exported[matches[i]], ",");
        std::string text = store::removeblanks(code) + "," + (n >= 2 ? parts[2] : "") + "," + (n >= 3 ? parts[3] : "");
        for (std::size_t field = 1; field <= 4; ++field) {
            const std::optional<double> value = listnumber(row[field]);
            // Export fields 1 to 4 are scaled; a field that is not a number is copied as it
            // stands, and field 6 follows unchanged.
            text += "," + (scale == 1 || !value ? row[field] : ledger::numbertext(*value * scale));
        }
        out.push_back(text + "," + row[6]);
    }
    platform::append_text_lines(folder / (std::string(market->market) + head + ".txt"), out);
    return missing;
}

} // namespace maintenance
