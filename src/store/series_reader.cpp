// The series reader's open files.
#include "store/series_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/files.h"

namespace store {

namespace {

// Records read at once in a run in record order. A block per price file of a few records stays in the reading
// core's own cache until the next stocks are loaded from it; blocks of many records each would pass through the
// cache the cores share, and a run on several threads would spend its time waiting on memory.
constexpr std::uint64_t kReadAhead = 8;

} // namespace

SeriesReader::SeriesReader(std::filesystem::path random_dir)
    : random_dir_(std::move(random_dir))
{
}

std::filesystem::path SeriesReader::pricepath(int n) const { return random_dir_ / pricefilename(n); }

void SeriesReader::open(Open& o, const std::filesystem::path& path, std::size_t record_length, std::size_t entry_length)
{
    if (!platform::isfile(path))
        return;
    std::string header;
    try {
        o.file.open(path, record_length, platform::RecordFile::Mode::Read);
    } catch (const std::runtime_error&) {
        return; // a file that cannot be opened is read as a missing one
    }
    o.length = o.file.size_bytes();
    o.file.read_span(1, 1, header);
    o.record_length = record_length;
    o.records = o.length / record_length;
    o.present = true;
    for (std::size_t s = 1; s < o.dates.size(); ++s)
        std::memcpy(&o.dates[s], header.data() + (s - 1) * entry_length, sizeof(double));
}

SeriesReader::Open& SeriesReader::price(int n)
{
    auto [it, fresh] = prices_.try_emplace(n);
    if (fresh)
        open(it->second, pricepath(n), kPriceRecordLength, kDayHeaderLength);
    return it->second;
}

SeriesReader::Open& SeriesReader::margin(int n)
{
    auto [it, fresh] = margins_.try_emplace(n);
    if (fresh)
        open(it->second, random_dir_ / marginfilename(n), kMarginRecordLength, kMarginEntryLength);
    return it->second;
}

std::string_view SeriesReader::record(Open& o, int r)
{
    if (!o.present || r < 1 || o.records < static_cast<std::uint64_t>(r))
        return {};
    const auto wanted = static_cast<std::uint64_t>(r);
    const auto view = [&](const std::unique_ptr<char[]>& bytes, std::uint64_t first) {
        return std::string_view(
            bytes.get() + static_cast<std::size_t>(wanted - first) * o.record_length, o.record_length);
    };
    const std::uint64_t block_end = o.block_first + o.block_count;
    if (wanted >= o.block_first && wanted < block_end)
        return view(o.block, o.block_first);
    if (wanted == o.lone_record)
        return view(o.lone, wanted);
    // A record a little after the block, or after the record read by itself, carries a run in record order on
    // (stocks left out of a run skip a few): read the records ahead with it. Any other is read by itself, so that
    // a stock out of the run's order neither drops the block nor has the run read its records again.
    const auto ahead = [&](std::uint64_t end) { return end > 0 && wanted >= end && wanted - end < kReadAhead; };
    if (ahead(o.block_count > 0 ? block_end : 0) || ahead(o.lone_record > 0 ? o.lone_record + 1 : 0)) {
        const std::uint64_t count = std::min<std::uint64_t>(kReadAhead, o.records - wanted + 1);
        // The block keeps its largest size, so that it is made once per file and reader.
        const std::size_t size = static_cast<std::size_t>(count) * o.record_length;
        o.block_count = 0; // a read that fails leaves no block
        if (size > o.block_size) {
            o.block = std::make_unique_for_overwrite<char[]>(size);
            o.block_size = size;
        }
        o.file.read_span(wanted, static_cast<std::size_t>(count), o.block.get());
        o.block_first = wanted;
        o.block_count = count;
        return view(o.block, o.block_first);
    }
    if (!o.lone)
        o.lone = std::make_unique_for_overwrite<char[]>(o.record_length);
    o.lone_record = 0;
    o.file.read_span(wanted, 1, o.lone.get());
    o.lone_record = wanted;
    return view(o.lone, wanted);
}

const SeriesReader::Dates* SeriesReader::pricedates(int n)
{
    Open& o = price(n);
    return o.present ? &o.dates : nullptr;
}

std::string_view SeriesReader::pricerecord(int n, int r)
{
    Open& o = price(n);
    return record(o, r);
}

const SeriesReader::Dates* SeriesReader::margindates(int n)
{
    Open& o = margin(n);
    return o.present ? &o.dates : nullptr;
}

std::string_view SeriesReader::marginrecord(int n, int r)
{
    Open& o = margin(n);
    return record(o, r);
}

std::uint64_t SeriesReader::marginlength(int n)
{
    Open& o = margin(n);
    return o.present ? o.length : 0;
}

} // namespace store
