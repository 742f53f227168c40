// The margin update: the file checked whole, then its week's slot header and each stock's entry written.
#include "maintenance/margin_update.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "maintenance/margin_week.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/margin_files.h"
#include "store/text_helpers.h"
#include "update/day_rewrite.h"
#include "update/update_helpers.h"

namespace maintenance {

namespace {

// One stock's balances, checked and looked up, waiting for the write.
struct MarginUpdateEntry {
    int record = 0;
    platform::Currency sell;
    platform::Currency buy;
};

// The last line of every refusal of a file: nothing of it was written.
constexpr std::string_view kMarginNotUpdated = "信用データは更新しませんでした。";

void marginupdatefailure(platform::Prompter& prompter, std::string_view text)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
}

std::string marginlinetext(std::size_t number, std::string_view line)
{
    return std::to_string(number) + "行目「" + std::string(line) + "」";
}

// The file's lines and the week its date line names, with the stored days and the offset that gave it (a later
// date line is weighed by them); nothing after a failure message.
struct MarginWeekFile {
    std::vector<std::string> lines;
    double week = 0;
    std::map<double, update::DaySlot> stored;
    int days = 0;
};

std::optional<MarginWeekFile> readmarginweek(
    const store::StoreOptions& options, platform::Prompter& prompter, const std::filesystem::path& file, int days)
{
    std::optional<std::vector<std::string>> read;
    try {
        read = file.empty() ? std::nullopt : platform::read_any_text_lines(file);
    } catch (const platform::UndecodedText& e) {
        // UTF-16, or text of neither CP932 nor UTF-8: its codes would match no stock.
        marginupdatefailure(prompter,
            std::string(kMarginUpdateMissingText) + "\r\n" + e.what() + "\r\n" + std::string(kMarginNotUpdated));
        return std::nullopt;
    }
    if (!read) {
        marginupdatefailure(prompter, kMarginUpdateMissingText);
        return std::nullopt;
    }
    const std::vector<std::string>& lines = *read;
    if (lines.empty() || !ismargindateline(lines.front())) {
        prompter.message(kMarginUpdateNoSlotText, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return std::nullopt;
    }
    const std::optional<double> date = margindateline(lines.front());
    if (!date) {
        marginupdatefailure(prompter,
            std::string(kMarginUpdateMissingText) + "\r\n" + marginlinetext(1, lines.front())
                + "は日付ではありません。");
        return std::nullopt;
    }
    std::map<double, update::DaySlot> stored = update::storeddays(options);
    const std::optional<double> week = marginweekdate(stored, *date, days);
    if (!week) {
        marginupdatefailure(prompter,
            std::string(kMarginUpdateMissingText) + "\r\n" + platform::formatdate(*date)
                + "の週にあたる取引日がデータベースにありません。");
        return std::nullopt;
    }
    return MarginWeekFile { std::move(*read), *week, std::move(stored), days };
}

// A later date line of another week (or of none): the update writes the first line's week alone, so the lines after
// it would go into the wrong week.
bool otherweekline(const MarginWeekFile& file, std::string_view line)
{
    const std::optional<double> date = margindateline(line);
    if (!date)
        return false;
    const std::optional<double> week = marginweekdate(file.stored, *date, file.days);
    return !week || *week != file.week;
}

// Every data line checked and its stock looked up; the codes the master does not hold go to outcome.missing.
// Nothing after a failure message for a faulty line. Throws update::RunStopped on a stop.
std::optional<std::vector<MarginUpdateEntry>> checkmarginlines(const store::Database& db, platform::Prompter& prompter,
    update::RunDisplay& display, const MarginWeekFile& file, MarginUpdateOutcome& outcome)
{
    const std::vector<std::string>& lines = file.lines;
    std::vector<MarginUpdateEntry> entries;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (ismargindateline(line)) {
            if (i > 0 && otherweekline(file, line)) {
                marginupdatefailure(prompter,
                    std::string(kMarginUpdateMissingText) + "\r\n" + marginlinetext(i + 1, line)
                        + std::string(kMarginOtherWeekFault) + "\r\n" + std::string(kMarginNotUpdated));
                return std::nullopt;
            }
            continue;
        }
        fields.assign(1, std::string());
        const int count = store::splittext(line, ",", fields);
        const std::string code = count >= 1 ? fields[1] : std::string();
        display.line(code, static_cast<int>((i + 1) * 100 / lines.size()));
        std::string fault;
        MarginUpdateEntry entry;
        if (count > kMarginLineFields)
            fault = "は項目が" + std::to_string(kMarginLineFields) + "個を超えています。";
        else if (count < 4)
            fault = "は項目が足りません（銘柄コード、銘柄名、売り残、買い残）。";
        else if (!marginbalance(fields[3], entry.sell) || !marginbalance(fields[4], entry.buy))
            fault = kMarginBalanceFault;
        if (!fault.empty()) {
            marginupdatefailure(prompter,
                std::string(kMarginUpdateMissingText) + "\r\n" + marginlinetext(i + 1, line) + fault + "\r\n"
                    + std::string(kMarginNotUpdated));
            return std::nullopt;
        }
        const int position = store::findstockrecord(db, code);
        if (position == store::kNoValue) {
            if (std::find(outcome.missing.begin(), outcome.missing.end(), code) == outcome.missing.end())
                outcome.missing.push_back(code);
            continue;
        }
        entry.record = db.stock_table[static_cast<std::size_t>(position)].data_record;
        entries.push_back(entry);
    }
    return entries;
}

// Where a week's entries went: the margin file and slot, and the entries written so far.
struct MarginWrite {
    int slot = store::kNoValue;
    int file_number = 0;
    std::size_t done = 0;
};

// The week's slot found or made, its header and every entry written in `tx`, which the caller commits. False
// when no slot can be had. Throws as the files' writes throw, `written` telling how far it got.
bool writemarginweek(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& tx,
    double week, const std::vector<MarginUpdateEntry>& entries, MarginWrite& written)
{
    int& slot = written.slot;
    slot = store::findmarginslot(db, options, week, store::kNoValue);
    if (slot == store::kNoValue) {
        // A new slot may make the newest file again, or the next file and the newest file's number in vemo.sys.
        const int newest = db.sys_header.last_margin_file;
        tx.keeplength(options.random_dir / store::marginfilename(newest));
        const std::filesystem::path next = options.random_dir / store::marginfilename(newest + 1);
        if (platform::isfile(next))
            tx.keep(next);
        else
            tx.keeplength(next);
        tx.keeprange(options.system_dir / store::kSysFileName, 0, store::kSysRecordLength);
        slot = store::makemarginslot(db, options, week, store::kNoValue);
    }
    if (slot == store::kNoValue)
        return false;
    written.file_number = db.margin_file_found;
    const std::filesystem::path path = options.random_dir / store::marginfilename(written.file_number);
    const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges { { at, store::kMarginEntryLength } };
    for (const MarginUpdateEntry& e : entries)
        ranges.emplace_back(
            static_cast<std::uint64_t>(e.record - 1) * store::kMarginRecordLength + at, store::kMarginEntryLength);
    tx.keepranges(path, ranges);
    update::writemarginslotheader(options, written.file_number, slot, week);
    platform::RecordFile margins(path, store::kMarginRecordLength, platform::RecordFile::Mode::ReadWrite);
    platform::Record record(store::kMarginRecordLength);
    for (const MarginUpdateEntry& e : entries) {
        margins.read(static_cast<std::uint64_t>(e.record), record);
        record.set_cy(at, e.sell);
        record.set_cy(at + 8, e.buy);
        margins.write(static_cast<std::uint64_t>(e.record), record);
        ++written.done;
    }
    return true;
}

} // namespace

bool marginbalance(std::string_view text, platform::Currency& balance)
{
    platform::Currency read;
    if (!platform::Currency::parse(text, read) || read.raw() < 0)
        return false;
    balance = read;
    return true;
}

MarginUpdateOutcome applymarginupdate(store::Database& db, const store::StoreOptions& options,
    platform::Prompter& prompter, update::RunDisplay& display, const std::filesystem::path& file, int days)
{
    MarginUpdateOutcome outcome;
    const std::optional<MarginWeekFile> read = readmarginweek(options, prompter, file, days);
    if (!read)
        return outcome;
    const double week = read->week;

    // Every line is checked before anything is written.
    std::vector<MarginUpdateEntry> entries;
    try {
        std::optional<std::vector<MarginUpdateEntry>> checked = checkmarginlines(db, prompter, display, *read, outcome);
        if (!checked)
            return outcome;
        entries = std::move(*checked);
    } catch (const update::RunStopped&) {
        prompter.message("信用データの更新を中止しました。信用データは変更していません。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Information, 1 });
        outcome.end = MarginUpdateEnd::Stopped;
        return outcome;
    }

    // The slot, its header and every entry in one transaction: a kill or a failed write leaves the margin files and
    // vemo.sys as they were. The header in memory goes back with them.
    const store::SysHeader header_before = db.sys_header;
    const int found_before = db.margin_file_found;
    MarginWrite written;
    try {
        platform::FileTransaction tx(options.system_dir);
        if (!writemarginweek(db, options, tx, week, entries, written)) {
            prompter.message(kMarginUpdateNoSlotText, platform::kProductTitle,
                { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
            return outcome;
        }
        tx.commit();
    } catch (const std::exception& e) {
        // The update's trap: whatever ends the writing, a fault included, takes the files and the header back.
        db.sys_header = header_before;
        db.margin_file_found = found_before;
        marginupdatefailure(prompter,
            std::string(kMarginUpdateMissingText) + "\r\n" + std::to_string(written.done) + "／"
                + std::to_string(entries.size())
                + "銘柄を書き込んだところで失敗したため、信用データは変更していません。\r\n"
                + platform::failuretext(e));
        return outcome;
    }
    outcome.end = MarginUpdateEnd::Updated;
    outcome.week = week;
    outcome.file = written.file_number;
    outcome.slot = written.slot;
    outcome.written = static_cast<int>(entries.size());
    store::reportmissingcodes(prompter, outcome.missing);
    return outcome;
}

} // namespace maintenance
