// The market, kind and industry list files.
#include "maintenance/list_files.h"

#include <algorithm>
#include <string>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "store/industries.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// These are positions in kListFiles: 0–2 for the markets, 3 for every stock, 4–7 for the kinds,
// 8–17 for the industries and 18 for the stocks without industry.
constexpr std::size_t kListAllStocks = 3;
constexpr std::size_t kListFirstKind = 4;
constexpr std::size_t kListFirstIndustry = 8;
constexpr std::size_t kListNoIndustry = 18;
constexpr int kListMarkets = 3;
constexpr int kListKinds = 4;
constexpr int kListIndustryStep = 10;
constexpr int kListLastIndustry = 100;
constexpr int kListUnregistered = 110;

// The files a stock goes to, by its record.
std::vector<std::size_t> listsof(const store::StockRec& s)
{
    // Each stock goes to its market file, its kind file, the all-stocks file and its industry
    // file. For example, market 2, kind 3 and industry 40 give files 1, 6, 3 and 8 + 40/10 − 1 =
    // 11.
    std::vector<std::size_t> files;
    if (s.market >= 1 && s.market <= kListMarkets)
        files.push_back(static_cast<std::size_t>(s.market - 1));
    if (s.kind >= 1 && s.kind <= kListKinds)
        files.push_back(kListFirstKind + static_cast<std::size_t>(s.kind - 1));
    files.push_back(kListAllStocks);
    // Only multiples of 10 from 10 to 100 have an industry file. A code such as 45 matches neither
    // branch and goes to no industry file.
    if (s.industry >= kListIndustryStep && s.industry <= kListLastIndustry && s.industry % kListIndustryStep == 0)
        files.push_back(kListFirstIndustry + static_cast<std::size_t>(s.industry / kListIndustryStep - 1));
    else if (s.industry == 0 || s.industry == store::kNoIndustry || s.industry == kListUnregistered)
        files.push_back(kListNoIndustry);
    return files;
}

} // namespace

std::vector<fs::path> writelistfiles(
    const store::Database& db, const fs::path& program_dir, double today, update::RunDisplay* display)
{
    // index_count is clamped to the table, so a count that is negative or too large cannot read
    // past either end. Element 0 is skipped.
    const int count = std::clamp(db.index_count, 0, static_cast<int>(db.index_table.size()) - 1);
    std::vector<store::IndexRec> entries(db.index_table.begin() + 1, db.index_table.begin() + 1 + count);
    // The stable sort keeps equal codes in index order, so the first of a run of equal codes is
    // the one written.
    std::stable_sort(entries.begin(), entries.end(),
        [](const store::IndexRec& a, const store::IndexRec& b) { return a.code < b.code; });

    std::array<std::vector<std::string>, kListFiles.size()> lines;
    const std::string date_line = "D:" + platform::formatdate(today);
    for (std::size_t k = 0; k < kListFiles.size(); ++k)
        lines[k] = { "T:" + std::string(kListFiles[k].title), date_line };
    std::string previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const store::IndexRec& e = entries[i];
        std::string code = store::removeblanks(e.code);
        // Progress is reached only inside the loop, so entries.size() is never zero here.
        if (display)
            display->line(code, static_cast<int>((i + 1) * 100 / entries.size()));
        // Once the entries are sorted, equal codes sit side by side, so comparing with the
        // previous code drops every repeat. previous is updated only for codes that are not
        // repeats.
        if (code == previous)
            continue;
        previous = code;
        if (store::isdeletedcode(db, code))
            continue;
        const int position = store::findstockrecord(db, code);
        if (position == store::kNoValue)
            continue;
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
        // Each name is cut to its first word before it goes into the stock-information line.
        const std::string line = update::stockinfoline({ .code = code,
            .market = s.market,
            .name = store::firstword(s.name),
            .company = store::firstword(e.name),
            .reading = store::firstword(e.reading),
            .industry = s.industry,
            .kind = s.kind,
            .rank = s.rank });
        for (const std::size_t k : listsof(s))
            lines[k].push_back(line);
    }

    const fs::path folder = program_dir / kListFolder;
    fs::create_directories(folder);
    std::vector<fs::path> written;
    // Journalled in the program folder, which the start-up puts back after a run cut short.
    platform::FileTransaction transaction(program_dir);
    for (std::size_t k = 0; k < kListFiles.size(); ++k) {
        written.push_back(folder / std::string(kListFiles[k].file));
        transaction.write(written.back(), update::textfilebytes(lines[k]));
    }
    transaction.commit();
    return written;
}

} // namespace maintenance
