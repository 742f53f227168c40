// The trend-line loaders and writers.
#include "store/trend_lines.h"

#include <algorithm>
#include <stdexcept>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"

namespace store {

namespace {

// Resets the list to kTrendLinesPerStock + 1 empty entries (element 0 unused) and the count to 0
// before any early return, so a missing file or an r below 1 leaves an empty list rather than the
// previous stock's lines.
void load(const std::filesystem::path& system_dir, int r, std::vector<TrendLine>& lines, int& count)
{
    lines.assign(static_cast<std::size_t>(kTrendLinesPerStock) + 1, TrendLine {});
    count = 0;
    const std::filesystem::path path = system_dir / "vemo.lin";
    if (r < 1 || !platform::isfile(path))
        return;
    platform::RecordFile file(path, kTrendRecordLength, platform::RecordFile::Mode::Read);
    platform::Record record = file.read(static_cast<std::uint64_t>(r));
    for (int i = 1; i <= kTrendLinesPerStock; ++i) {
        TrendLine line = decodetrendline(record, i);
        // A zero start date marks an unused entry. The count becomes the index of the last used
        // one, so empty entries below it are counted in: with entries 1 and 3 used, count is 3.
        if (line.start_date == 0)
            continue;
        lines[static_cast<std::size_t>(i)] = line;
        count = i;
    }
}

void save(const std::filesystem::path& system_dir, int r, const std::vector<TrendLine>& lines,
    std::vector<TrendLine>& memory, int& count)
{
    const std::filesystem::path path = system_dir / "vemo.lin";
    if (r < 1)
        throw std::runtime_error("トレンドラインの記録番号がありません：" + path.string());
    // Only the newest entries are kept. With 12 lines and 10 per stock, keep is 10 and first is 2,
    // so lines[2..11] fill entries 1..10.
    const std::size_t keep = std::min(lines.size(), static_cast<std::size_t>(kTrendLinesPerStock));
    const std::size_t first = lines.size() - keep;
    platform::Record record(kTrendRecordLength);
    for (std::size_t i = 0; i < keep; ++i)
        encodetrendline(record, static_cast<int>(i) + 1, lines[first + i]);
    // The record is written before memory is touched, so when opening or writing throws, the lists
    // and count stay as they were.
    platform::RecordFile file(path, kTrendRecordLength, platform::RecordFile::Mode::ReadWrite);
    file.write(static_cast<std::uint64_t>(r), record);
    // Built 1-based like load()'s vector; element 0 stays empty.
    std::vector<TrendLine> kept(static_cast<std::size_t>(kTrendLinesPerStock) + 1, TrendLine {});
    for (std::size_t i = 0; i < keep; ++i)
        kept[i + 1] = lines[first + i];
    memory = std::move(kept);
    count = static_cast<int>(keep);
}

} // namespace

void loadtrendlines(Database& db, const std::filesystem::path& system_dir, int r)
{
    load(system_dir, r, db.trend_lines, db.trend_line_count);
}

void loadtrendlinessecond(Database& db, const std::filesystem::path& system_dir, int r)
{
    load(system_dir, r, db.second_trend_lines, db.second_trend_line_count);
}

std::vector<TrendLine> trendlist(const std::vector<TrendLine>& lines, int count)
{
    std::vector<TrendLine> list;
    // Stops at count or at the vector's end, whichever comes first; element 0 is skipped.
    for (int i = 1; i <= count && i < static_cast<int>(lines.size()); ++i)
        list.push_back(lines[static_cast<std::size_t>(i)]);
    return list;
}

void savetrendline(Database& db, const std::filesystem::path& system_dir, int r, const std::vector<TrendLine>& lines)
{
    save(system_dir, r, lines, db.trend_lines, db.trend_line_count);
}

void savesecondtrendline(
    Database& db, const std::filesystem::path& system_dir, int r, const std::vector<TrendLine>& lines)
{
    save(system_dir, r, lines, db.second_trend_lines, db.second_trend_line_count);
}

} // namespace store
