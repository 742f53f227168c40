// The files a run of trading days writes, byte for byte: each price file and the backup copy of the newest one
// against bytes worked out here from the stored files and the day's lines alone, and the deleted list's counters
// against the stocks that lack the day. The days fill the newest file's last slots and open the next file, over two
// weeks and a month's end, with a day skipped, stocks without a line, days without trading, an index line, a new
// listing and a stock registered after the newest file was made (its record lies past that file's end).
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/price_files.h"
#include "store/text_helpers.h"
#include "support/fixed_clock.h"
#include "update/day_append.h"
#include "update/day_rewrite.h"
#include "update/market.h"
#include "update/update_helpers.h"
#include "update/update_run.h"

namespace day_files_bytes_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using testing_support::read_bytes;

namespace {

// One stock line of a day: nothing for a stock without a line; a volume of "-" or "0" for a day without trading.
struct Line {
    std::string code;
    double open = 0, high = 0, low = 0, close = 0;
    std::string volume;
};

std::string text(double value)
{
    std::string s = std::to_string(value);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string stockline(const Line& l)
{
    return l.code + ",1,\"" + l.code + " CO\"," + text(l.open) + "," + text(l.high) + "," + text(l.low) + ","
        + text(l.close) + "," + l.volume;
}

char* dayat(std::string& bytes, int record, int slot)
{
    return bytes.data() + static_cast<std::size_t>(record - 1) * store::kPriceRecordLength
        + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength;
}

// The price files of the folder as the days should leave them, worked out from the files as they were and the lines.
class ExpectedPrices {
public:
    ExpectedPrices(const fs::path& data, int first_file, int last_file, int records)
        : first_file_(first_file)
        , records_(records)
    {
        for (int n = first_file; n <= last_file; ++n)
            files_[n] = read_bytes(data / store::pricefilename(n));
    }

    // A new file: record 1 (the day headers) zeros, then an empty record for every stock of the master.
    void newfile(int n)
    {
        std::string bytes(store::kPriceRecordLength, '\0');
        for (int r = 2; r <= records_; ++r)
            bytes += store::emptypricerecord();
        files_[n] = bytes;
    }
    // A stock registered by the day: the next record, made empty in every price file from the day's on.
    int newlisting(int file)
    {
        const int record = ++records_;
        for (auto& [n, bytes] : files_)
            if (n >= file)
                lengthen(bytes, record);
        return record;
    }
    void header(int file, int slot, double date)
    {
        platform::Record h(store::kDayHeaderLength);
        h.set_f64(0, date);
        h.set_cy(8, Currency(slot));
        files_[file].replace(static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength, h.bytes().size(), h.bytes());
    }
    void day(int file, int slot, int record, const Line& l)
    {
        std::string& bytes = files_[file];
        lengthen(bytes, record);
        store::Bar bar;
        bar.open = Currency::from_double(l.open);
        bar.high = Currency::from_double(l.high);
        bar.low = Currency::from_double(l.low);
        bar.close = Currency::from_double(l.close);
        const bool traded = l.volume != "-" && l.volume != "0";
        const bool zero = l.open == 0 && l.high == 0 && l.low == 0 && l.close == 0;
        if (traded) {
            bar.volume = Currency::from_double(std::stod(l.volume));
        } else {
            const bool index = l.code == "^DJI" || l.code == "^GSPC" || l.code == "^IXIC";
            if (!index || zero) {
                const store::Bar before = previous(file, slot, record);
                bar.open = before.open;
                bar.high = before.high;
                bar.low = before.low;
                bar.close = before.close;
            }
            bar.volume = Currency(0);
        }
        store::encodepriceday(bar, dayat(bytes, record, slot));
    }
    const std::string& operator[](int file) { return files_[file]; }
    int records() const { return records_; }
    // True when the record holds a price on the slot (a record past the file's end holds none).
    bool hasprice(int file, int slot, int record)
    {
        std::string& bytes = files_[file];
        if (static_cast<std::size_t>(record) * store::kPriceRecordLength > bytes.size())
            return false;
        return store::decodepriceday(dayat(bytes, record, slot)).hasdata();
    }

private:
    // Empty records up to `record`, as a file is lengthened to a stock's record.
    static void lengthen(std::string& bytes, int record)
    {
        while (bytes.size() < static_cast<std::size_t>(record) * store::kPriceRecordLength)
            bytes += store::emptypricerecord();
    }
    store::Bar previous(int file, int slot, int record)
    {
        if (slot > 1)
            return store::decodepriceday(dayat(files_[file], record, slot - 1));
        auto before = files_.find(file - 1);
        if (file - 1 < first_file_ || before == files_.end()
            || before->second.size() < static_cast<std::size_t>(record) * store::kPriceRecordLength)
            return store::Bar {};
        return store::decodepriceday(dayat(before->second, record, store::kDaysPerFile));
    }

    int first_file_;
    int records_;
    std::map<int, std::string> files_;
};

// 196 weekdays stored from Monday 2024/01/01 (the newest, Monday 2024/09/30, is slot 96 of file 2); LATE was
// registered after both files were made, so neither holds its record.
class DayFilesBytesTest : public ::testing::Test, protected DayRun {
protected:
    void SetUp() override
    {
        builder.days(kStored, platform::makedate(2024, 1, 1));
        for (const char* code : { "A", "B", "C", "^DJI" })
            builder.stock(code, std::string(code) + " CO");
        builder.stock("LATE", "LATE CO").since_file(3);
        market.emplace(builder);
        paths.systemsave_dir = *market / "backup";
        paths.meisai_file = market->data() / "vemo.trn";
        clock.set_local(2024, 10, 10, 12);
    }

    FileReport apply(double date, const std::vector<Line>& lines)
    {
        std::vector<std::string> text { platform::formatdate8(date) };
        for (const Line& l : lines)
            text.push_back(stockline(l));
        const fs::path file = *market / "in" / "day.txt";
        writeupdatefile(file, text);
        UpdateSteps steps = programsteps();
        steps.indexcsvupdate = [](UpdateRun&, std::string_view) {};
        return runfile(file, steps, {}, 3);
    }

    static constexpr int kStored = 196;
};

} // namespace

TEST_F(DayFilesBytesTest, EachDayWritesThePriceFilesTheBackupAndTheDeletedListAsWorkedOut)
{
    // Tuesday 10/1, Wednesday 10/2 and Friday 10/4 (Thursday skipped), then Monday 10/7 and Tuesday 10/8: slots
    // 97–100 of file 2 and slot 1 of file 3.
    const std::vector<double> dates { platform::makedate(2024, 10, 1), platform::makedate(2024, 10, 2),
        platform::makedate(2024, 10, 4), platform::makedate(2024, 10, 7), platform::makedate(2024, 10, 8) };
    const std::vector<std::vector<Line>> days {
        { { "A", 20, 21, 19, 20.5, "1500" }, { "B", 0, 0, 0, 0, "-" }, { "LATE", 5, 6, 4, 5.5, "300" },
            { "^DJI", 100, 110, 90, 105, "-" } },
        { { "A", 21, 22, 20, 21.5, "1600" }, { "B", 30, 31, 29, 30.5, "700" }, { "C", 0, 0, 0, 0, "0" },
            { "NEW", 7, 8, 6, 7.5, "900" }, { "LATE", 0, 0, 0, 0, "-" }, { "^DJI", 0, 0, 0, 0, "-" } },
        { { "A", 22, 23, 21, 22.5, "1700" }, { "C", 40, 41, 39, 40.5, "800" }, { "NEW", 8, 9, 7, 8.5, "950" } },
        { { "A", 0, 0, 0, 0, "-" }, { "B", 31, 32, 30, 31.5, "710" }, { "NEW", 9, 10, 8, 9.5, "990" },
            { "LATE", 6, 7, 5, 6.5, "310" } },
        { { "A", 23, 24, 22, 23.5, "1800" }, { "B", 0, 0, 0, 0, "-" }, { "NEW", 0, 0, 0, 0, "0" },
            { "LATE", 7, 8, 6, 7.5, "320" }, { "^DJI", 101, 111, 91, 106, "1" } },
    };
    last_data_date = builder.date(kStored);
    ExpectedPrices expected(market->data(), 1, 2, builder.stock_count());
    std::map<std::string, int> record { { "NEW", 0 } };
    for (const char* code : { "A", "B", "C", "^DJI", "LATE" })
        record[code] = builder.record_of(code);
    std::map<std::string, int> lacking; // the deleted list's counter of each stock, as the days raise it
    int file = 2;
    int slot = kStored % store::kDaysPerFile;
    for (std::size_t d = 0; d < dates.size(); ++d) {
        SCOPED_TRACE("day " + platform::formatdate(dates[d]));
        if (++slot > store::kDaysPerFile) {
            ++file;
            slot = 1;
            expected.newfile(file);
        }
        const std::string before = expected[file];
        expected.header(file, slot, dates[d]);
        for (const Line& l : days[d]) {
            if (l.code == "NEW" && record["NEW"] == 0)
                record["NEW"] = expected.newlisting(file);
            expected.day(file, slot, record[l.code], l);
        }
        const FileReport r = apply(dates[d], days[d]);
        ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;

        for (int n = 1; n <= file; ++n)
            EXPECT_TRUE(read_bytes(market->data() / store::pricefilename(n)) == expected[n])
                << store::pricefilename(n) << " differs";
        EXPECT_TRUE(read_bytes(paths.systemsave_dir / store::pricefilename(file)) == before)
            << "the backup holds the newest file as it was before the day";
        EXPECT_FALSE(fs::exists(market->data() / store::pricefilename(file + 1)));

        for (const auto& [code, rec] : record)
            if (rec != 0 && !expected.hasprice(file, slot, rec))
                ++lacking[code];
        store::Database list;
        store::loaddelfile(list, market->data());
        std::map<std::string, int> counters;
        for (int i = 1; i <= list.deleted_header.count; ++i) {
            const store::DelAddRec& e = list.deleted_table[static_cast<std::size_t>(i)];
            counters[store::removeblanks(e.code)] = e.counter;
        }
        EXPECT_EQ(counters, lacking);
    }
    EXPECT_EQ(fs::file_size(market->data() / store::pricefilename(3)),
        static_cast<std::uintmax_t>(expected.records()) * store::kPriceRecordLength);
    EXPECT_TRUE(read_bytes(paths.systemsave_dir / store::pricefilename(3)).substr(0, store::kPriceRecordLength)
        == std::string(store::kPriceRecordLength, '\0'))
        << "the new file's backup has no day header";
}

// A file of many equal records is written from the head and one record, whatever the count.
TEST(RepeatedFile, HoldsTheHeadAndEachCopyInOrder)
{
    testing_support::TempDir dir;
    const std::string piece = "0123456789";
    for (std::size_t count :
        { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 1023 }, std::size_t { 1024 }, std::size_t { 5000 } }) {
        SCOPED_TRACE(count);
        const fs::path path = dir.path() / ("f" + std::to_string(count));
        platform::create_repeated_file(path, "HEAD", piece, count);
        std::string want = "HEAD";
        for (std::size_t i = 0; i < count; ++i)
            want += piece;
        EXPECT_TRUE(read_bytes(path) == want);
    }
    EXPECT_THROW(platform::create_repeated_file(dir.path() / "f1", "X", piece, 1), platform::FileError)
        << "a file already there is never written over";
}

} // namespace day_files_bytes_test
