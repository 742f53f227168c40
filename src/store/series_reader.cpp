// The series reader's open files.
#include "store/series_reader.h"

#include "platform/files.h"

namespace store {

namespace {

bool readrecord(const platform::RecordFile& file, int r, std::string& record)
{
    if (r < 1 || file.record_count() < static_cast<std::uint64_t>(r))
        return false;
    file.read_span(static_cast<std::uint64_t>(r), 1, record);
    return true;
}

} // namespace

SeriesReader::SeriesReader(std::filesystem::path random_dir)
    : random_dir_(std::move(random_dir))
{
}

std::filesystem::path SeriesReader::pricepath(int n) const { return random_dir_ / pricefilename(n); }

SeriesReader::Open& SeriesReader::price(int n)
{
    auto [it, fresh] = prices_.try_emplace(n);
    Open& o = it->second;
    if (fresh && platform::isfile(pricepath(n))) {
        o.file.open(pricepath(n), kPriceRecordLength, platform::RecordFile::Mode::Read);
        o.present = true;
        platform::Record header = o.file.read(1);
        for (int s = 1; s <= kDaysPerFile; ++s)
            o.dates[static_cast<std::size_t>(s)] = header.f64(static_cast<std::size_t>(s - 1) * kDayHeaderLength);
    }
    return o;
}

SeriesReader::Open& SeriesReader::margin(int n)
{
    auto [it, fresh] = margins_.try_emplace(n);
    Open& o = it->second;
    const std::filesystem::path path = random_dir_ / marginfilename(n);
    if (fresh && platform::isfile(path)) {
        o.file.open(path, kMarginRecordLength, platform::RecordFile::Mode::Read);
        o.present = true;
        platform::Record header = o.file.read(1);
        for (int s = 1; s <= kSlotsPerMarginFile; ++s)
            o.dates[static_cast<std::size_t>(s)] = header.f64(static_cast<std::size_t>(s - 1) * kMarginEntryLength);
    }
    return o;
}

const SeriesReader::Dates* SeriesReader::pricedates(int n)
{
    Open& o = price(n);
    return o.present ? &o.dates : nullptr;
}

bool SeriesReader::pricerecord(int n, int r, std::string& record)
{
    Open& o = price(n);
    return o.present && readrecord(o.file, r, record);
}

const SeriesReader::Dates* SeriesReader::margindates(int n)
{
    Open& o = margin(n);
    return o.present ? &o.dates : nullptr;
}

bool SeriesReader::marginrecord(int n, int r, std::string& record)
{
    Open& o = margin(n);
    return o.present && readrecord(o.file, r, record);
}

std::uint64_t SeriesReader::marginlength(int n)
{
    Open& o = margin(n);
    return o.present ? o.file.size_bytes() : 0;
}

} // namespace store
