// The trend-line loaders.
#include "store/trend_lines.h"

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"

namespace store {

namespace {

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
        if (line.start_date == 0)
            continue;
        lines[static_cast<std::size_t>(i)] = line;
        count = i;
    }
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

} // namespace store
