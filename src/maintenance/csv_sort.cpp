// The CSV text sort and the full-data index.
#include "maintenance/csv_sort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>

#include "maintenance/db_build.h"
#include "maintenance/list_texts.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/search.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCsvSortFields = 20;
constexpr std::size_t kCsvSortColumnChars = 50;

int csvsortpercent(std::size_t done, std::size_t all)
{
    return all == 0 ? 100 : static_cast<int>(std::min<std::size_t>(done * 100 / all, 100));
}

// The first field of a line.
std::string csvfirstfield(std::string_view line) { return std::string(line.substr(0, line.find(','))); }

// The deleted list's blank-free codes in the rows' order (blank-padded), sorted once: isdeletedcode's rule without
// its walk of the whole list per row. Two blank-free texts are equal in that order only when they are one text.
std::vector<std::string> csvdeletedcodes(const store::Database& db)
{
    std::vector<std::string> codes;
    const int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= n; ++i)
        codes.push_back(store::removeblanks(db.deleted_table[static_cast<std::size_t>(i)].code));
    std::sort(codes.begin(), codes.end(),
        [](const std::string& a, const std::string& b) { return store::compareblankpadded(a, b) < 0; });
    return codes;
}

// The field without blanks (removeblanks' rule), made in `scratch` only when it holds a blank to remove.
std::string_view csvblankfree(std::string_view field, std::string& scratch)
{
    if (field.find(' ') == std::string_view::npos && field.find(platform::kFullBlank) == std::string_view::npos)
        return field;
    scratch = store::removeblanks(field);
    return scratch;
}

// True when every byte is below 0x80.
bool csvisascii(std::string_view bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// A field cut to its first 50 characters.
std::string_view csvcutfield(std::string_view field)
{
    return field.substr(0, platform::char_offset(field, kCsvSortColumnChars));
}

// The output line of an ASCII row in one pass, with its line end: its first `columns` fields joined by ",", each
// cut to 50 bytes (one byte is one character) with its blanks dropped; missing fields are left empty.
void csvappendasciirow(std::string& out, std::string_view line, std::size_t columns)
{
    const std::size_t at = out.size();
    out.resize(at + line.size() + columns + 2);
    char* w = out.data() + at;
    const char* p = line.data();
    const char* const end = p + line.size();
    bool more = true;
    for (std::size_t j = 0; j < columns; ++j) {
        if (j > 0)
            *w++ = ',';
        if (!more)
            continue;
        const char* const cut = p + std::min<std::size_t>(static_cast<std::size_t>(end - p), kCsvSortColumnChars);
        // Each byte is stored and kept only when it is no blank and inside the cut: no branch on what it holds.
        for (; p < end && *p != ','; ++p) {
            *w = *p;
            w += static_cast<int>(*p != ' ') & static_cast<int>(p < cut);
        }
        more = p < end;
        if (more)
            ++p;
    }
    *w++ = '\r';
    *w++ = '\n';
    out.resize(static_cast<std::size_t>(w - out.data()));
}

} // namespace

std::string csvrowkey(std::string_view code)
{
    const std::string text = store::removeblanks(code);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return text;
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, std::nearbyint(value), std::chars_format::fixed);
    std::string key(digits, written.ptr);
    return key == "-0" ? "0" : key;
}

namespace {

// csvrowkey(code) as a view: the code itself when it holds no blank and does not read wholly as a finite number
// (most codes), else the key made into `made`.
std::string_view csvkeyview(std::string_view code, std::deque<std::string>& made)
{
    std::string scratch;
    if (csvblankfree(code, scratch).size() == code.size()) {
        double value = 0;
        const auto [stop, error] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (code.empty() || error != std::errc() || stop != code.data() + code.size() || !std::isfinite(value))
            return code;
    }
    return made.emplace_back(csvrowkey(code));
}

} // namespace

CsvSortTexts csvsorttexts(
    const store::Database& db, const fs::path& input, const CsvSortFiles& kind, update::RunDisplay& display)
{
    const std::string bytes = readsource(input, "ソートするＣＳＶファイル");
    const std::vector<std::string_view> raw = platform::split_line_views(bytes);
    // An ASCII text is its own UTF-8 and CP932 both, and so is every text cut from it: it is converted neither way.
    // Otherwise one conversion of the whole text gives the lines' own conversions: CP932 keeps no state from one
    // character to the next, no character holds a line-end byte, and a lead byte before a line end is replaced alone
    // either way.
    const bool ascii = csvisascii(bytes);
    const std::string converted = ascii ? std::string() : platform::cp932_to_utf8(bytes);
    const std::vector<std::string_view> converted_lines
        = ascii || converted == bytes ? std::vector<std::string_view>() : platform::split_line_views(converted);
    const std::vector<std::string_view>& lines = converted_lines.empty() ? raw : converted_lines;
    const std::size_t count = lines.empty() ? 0 : lines.size() - 1;
    const std::size_t columns = std::min(kind.columns, kCsvSortFields);
    // The rows stay where they are in the text: only their keys are kept, and their positions are sorted. A key
    // that is not its code as it stands is kept in `made` (a deque: its texts never move).
    std::vector<std::string_view> keys(count + 1);
    std::deque<std::string> made;
    std::string header;
    std::string scratch;
    std::size_t read = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        read += raw[k].size() + 2;
        if (k == 0) {
            header = csvfirstfield(lines[k]);
            continue;
        }
        const std::string_view code = csvcutfield(lines[k].substr(0, lines[k].find(',')));
        keys[k] = csvkeyview(code, made);
        display.line(csvblankfree(code, scratch), csvsortpercent(read, bytes.size()));
    }
    const std::vector<int> order = store::rowtableorder(keys, static_cast<int>(count));

    const std::vector<std::string> deleted = csvdeletedcodes(db);
    std::string sorted;
    sorted.reserve((ascii ? bytes.size() : converted.size()) + count * kind.columns + 2);
    sorted += header + "\r\n";
    // Where each written line ends in `sorted`, and whether it is a sample stock's.
    std::vector<std::size_t> ends { sorted.size() };
    std::vector<bool> sample;
    std::string_view previous;
    // The rows come in key order, so one walk through the deleted codes, in the same order, meets each key's code.
    std::size_t next_deleted = 0;
    for (std::size_t r = 1; r <= count; ++r) {
        const auto row = static_cast<std::size_t>(order[r]);
        // Before the first row the previous key is the empty text, so a row without a code is never written.
        const std::string_view key = keys[row];
        const bool repeated = key == previous;
        previous = key;
        if (repeated)
            continue;
        while (next_deleted < deleted.size() && store::compareblankpadded(deleted[next_deleted], key) < 0)
            ++next_deleted;
        if (next_deleted < deleted.size() && deleted[next_deleted] == key)
            continue;
        // The row's first `columns` fields, each cut to its first 50 characters; missing ones are left empty.
        std::string_view rest = lines[row];
        if (ascii) {
            csvappendasciirow(sorted, rest, kind.columns);
            ends.push_back(sorted.size());
            sample.push_back(issamplestock(key));
            continue;
        }
        bool more = true;
        for (std::size_t j = 0; j < kind.columns; ++j) {
            if (j > 0)
                sorted += ',';
            if (!more || j >= columns)
                continue;
            const std::size_t comma = rest.find(',');
            sorted += csvblankfree(csvcutfield(rest.substr(0, comma)), scratch);
            more = comma != std::string_view::npos;
            if (more)
                rest.remove_prefix(comma + 1);
        }
        sorted += "\r\n";
        ends.push_back(sorted.size());
        sample.push_back(issamplestock(key));
    }
    if (!ascii) {
        // The converted lines are the same lines, each still followed by its CR LF: only where they end moves.
        sorted = platform::utf8_to_cp932(sorted);
        const std::vector<std::string_view> out = platform::split_line_views(sorted);
        for (std::size_t k = 0; k < out.size() && k < ends.size(); ++k)
            ends[k] = static_cast<std::size_t>(out[k].data() - sorted.data()) + out[k].size() + 2;
    }

    // The sample-first text is the sorted text's lines again, the header and the sample stocks' first; the others
    // follow in runs of neighbouring lines, each copied at once.
    std::string sample_first;
    sample_first.reserve(sorted.size());
    const auto append = [&](std::size_t from, std::size_t to) { // lines from..to - 1 (line 0 the header)
        const std::size_t start = from == 0 ? 0 : ends[from - 1];
        sample_first.append(sorted, start, ends[to - 1] - start);
    };
    append(0, 1);
    for (std::size_t k = 0; k < sample.size(); ++k)
        if (sample[k])
            append(k + 1, k + 2);
    for (std::size_t k = 0; k < sample.size();) {
        if (sample[k]) {
            ++k;
            continue;
        }
        std::size_t run = k;
        while (run < sample.size() && !sample[run])
            ++run;
        append(k + 1, run + 1);
        k = run;
    }
    return { std::move(sorted), std::move(sample_first) };
}

void writecsvsorttexts(const fs::path& program_dir, const CsvSortFiles& kind, const CsvSortTexts& texts)
{
    std::vector<std::pair<fs::path, std::string_view>> written { { program_dir / kind.sorted, texts.sorted },
        { program_dir / kind.sample_first, texts.sample_first } };
    if (!kind.update_copy.empty())
        written.emplace_back(program_dir / kind.update_copy, texts.sample_first);
    platform::FileTransaction transaction(program_dir);
    transaction.write(written);
    transaction.remove(program_dir / kind.sample);
    transaction.remove(program_dir / kind.others);
    transaction.commit();
}

void csvtextsort(const store::Database& db, const fs::path& program_dir, const fs::path& input,
    const CsvSortFiles& kind, update::RunDisplay& display)
{
    writecsvsorttexts(program_dir, kind, csvsorttexts(db, input, kind, display));
}

void fulldataindex(const fs::path& program_dir, update::RunDisplay& display)
{
    const fs::path f_file = program_dir / kFiftySoundSort.sample_first;
    const std::string f_bytes = readsource(f_file, "５０音順データ");
    const std::string g_bytes = readsource(program_dir / kStockdatSort.sample_first, "ｓｔｏｃｋｄａｔ形式データ");
    const std::vector<std::string_view> f = platform::split_line_views(f_bytes);
    const std::vector<std::string_view> g = platform::split_line_views(g_bytes);

    std::vector<std::string> out;
    std::size_t fi = 0;
    std::size_t gi = 0;
    std::size_t f_read = 0;
    std::string_view f_line;
    std::string_view g_line;
    const auto readf = [&] {
        f_line = f[fi++];
        f_read += f_line.size() + 2;
    };
    const auto readg = [&] { g_line = g[gi++]; };
    const auto equal = [&] { return csvfirstfield(f_line) == csvfirstfield(g_line); };
    const auto write = [&] { out.push_back(platform::cp932_to_utf8(f_line)); };
    bool first = true;
    bool ended = false;
    while (!ended && fi < f.size() && gi < g.size()) {
        readf();
        readg();
        display.line(platform::cp932_to_utf8(csvfirstfield(f_line)), csvsortpercent(f_read, f_bytes.size()));
        if (first || equal()) {
            first = false;
            write();
            continue;
        }
        // The file with the lower key moves on until the keys meet, or a file ends the walk.
        for (;;) {
            if (csvfirstfield(g_line) > csvfirstfield(f_line)) {
                if (fi >= f.size()) {
                    ended = true;
                    break;
                }
                readf();
            } else {
                if (gi >= g.size()) {
                    ended = true;
                    break;
                }
                readg();
            }
            const bool met = equal();
            if (met)
                write();
            if (fi >= f.size() || gi >= g.size()) {
                ended = true;
                break;
            }
            if (met)
                break;
        }
    }
    platform::write_text_lines(program_dir / kFullIndexFile, out);
}

} // namespace maintenance
