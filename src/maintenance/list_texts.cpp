// The master list texts of the system folder.
#include "maintenance/list_texts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "maintenance/db_build.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "update/market_lists.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// These positions index both `lines` and kListTextFiles, so each name here must stand at the same
// place in both.
enum ListTextFile : std::size_t { kAll, kAllId, kNy, kNa, kOther, kNewYork, kNasdaq, kSample, kNotSample };
// Kind 4 and kind 5 fill the two kind lists, and writecodelisttext writes one of them as every
// line's kind.
constexpr int kListTextNewYorkKind = 4;
constexpr int kListTextNasdaqKind = 5;

// The index entry's master record, or nothing when its position lies outside the master.
const store::StockRec* listtextrecord(const store::Database& db, const store::IndexRec& e)
{
    // Only elements 2 up to the smaller of stock_count and the table's last element count. For
    // example, stock_index 1 or stock_index stock_count + 1 gives nothing.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    if (e.stock_index < 2 || e.stock_index > count)
        return nullptr;
    return &db.stock_table[static_cast<std::size_t>(e.stock_index)];
}

std::string listtextline(const store::IndexRec& e, const store::StockRec& s, int kind)
{
    return update::stockinfoline({ .code = store::removeblanks(e.code),
        .market = s.market,
        .name = store::firstword(s.name),
        .company = store::firstword(e.name),
        .reading = store::firstword(e.reading),
        .industry = s.industry,
        .kind = kind,
        .rank = s.rank });
}

// An empty list is reported as 100 rather than divided by.
int listtextpercent(std::size_t done, std::size_t all) { return all == 0 ? 100 : static_cast<int>(done * 100 / all); }

std::vector<store::IndexRec> listtextentries(const store::Database& db)
{
    // The copy starts at element 1 and holds at most as many entries as the table has after
    // element 0.
    const int count = std::clamp(db.index_count, 0, static_cast<int>(db.index_table.size()) - 1);
    return { db.index_table.begin() + 1, db.index_table.begin() + 1 + count };
}

} // namespace

bool issamplestock(std::string_view code)
{
    return std::find(sample_stock_codes.begin(), sample_stock_codes.end(), code) != sample_stock_codes.end();
}

void writelisttexts(
    const store::Database& db, const fs::path& system_dir, double today, bool code_order, update::RunDisplay& display)
{
    std::vector<store::IndexRec> entries = listtextentries(db);
    // Without code_order the entries keep the index's own order, and the repeat check below only
    // catches equal codes that sit next to each other.
    if (code_order)
        std::stable_sort(entries.begin(), entries.end(),
            [](const store::IndexRec& a, const store::IndexRec& b) { return a.code < b.code; });

    std::array<std::vector<std::string>, kListTextFiles.size()> lines;
    for (auto& file : lines)
        file = { platform::formatdate8(today) };
    std::string previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const store::IndexRec& e = entries[i];
        std::string code = store::removeblanks(e.code);
        display.line(code, listtextpercent(i + 1, entries.size()));
        // previous is updated before the deleted-list check, so a repeat of a deleted code is
        // skipped as a repeat too.
        const bool repeated = code == previous;
        previous = code;
        if (repeated || store::isdeletedcode(db, code))
            continue;
        const store::StockRec* s = listtextrecord(db, e);
        if (!s)
            continue;
        const std::string line = listtextline(e, *s, s->kind);
        // Markets 1–3 map to kNy, kNa and kOther by offset. Other markets get no market list.
        if (s->market >= 1 && s->market <= 3)
            lines[kNy + static_cast<std::size_t>(s->market - 1)].push_back(line);
        if (s->kind == kListTextNewYorkKind)
            lines[kNewYork].push_back(line);
        else if (s->kind == kListTextNasdaqKind)
            lines[kNasdaq].push_back(line);
        lines[kAll].push_back(line);
        // The ID list is the same line with the stock's data record number appended as a last
        // field.
        lines[kAllId].push_back(line + "," + std::to_string(s->data_record));
        // Every written stock goes to exactly one of the sample and non-sample lists.
        lines[issamplestock(code) ? kSample : kNotSample].push_back(line);
    }

    // All files go through one transaction in system_dir, so a throw before the commit leaves
    // every list as it was.
    platform::FileTransaction transaction(system_dir);
    for (std::size_t k = 0; k < kListTextFiles.size(); ++k)
        transaction.write(system_dir / kListTextFiles[k], update::textfilebytes(lines[k]));
    transaction.commit();
}

void writecodelisttext(const store::Database& db, const fs::path& system_dir, double today, const fs::path& code_file,
    bool nasdaq, update::RunDisplay& display)
{
    // Each line of the code file is converted from CP932 to UTF-8 before its blanks are removed
    // and it is compared.
    std::vector<std::string> codes = platform::split_lines(readsource(code_file, "コードファイル"));
    for (std::string& code : codes)
        code = platform::cp932_to_utf8(code);
    const std::vector<store::IndexRec> entries = listtextentries(db);
    std::vector<std::string> lines { platform::formatdate8(today) };
    for (std::size_t n = 0; n < codes.size(); ++n) {
        const std::string code = store::removeblanks(codes[n]);
        display.line(code, listtextpercent(n + 1, codes.size()));
        if (code.empty())
            continue;
        // The search is linear over the index, and the first entry whose blank-free code matches
        // is taken. Codes absent from the index, or whose record lies outside the master, are
        // dropped silently.
        const auto e = std::find_if(entries.begin(), entries.end(),
            [&code](const store::IndexRec& entry) { return store::removeblanks(entry.code) == code; });
        if (e == entries.end())
            continue;
        if (const store::StockRec* s = listtextrecord(db, *e))
            lines.push_back(listtextline(*e, *s, nasdaq ? kListTextNasdaqKind : kListTextNewYorkKind));
    }
    // Only the chosen list is rewritten, atomically and outside any transaction. It starts with
    // the date line even when no code matched.
    platform::write_file_atomically(system_dir / (nasdaq ? update::kNasdaqNationalListFile : update::kNewYorkListFile),
        update::textfilebytes(lines));
}

} // namespace maintenance
