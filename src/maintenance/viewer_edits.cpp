// The viewer's in-grid edits: the lists a press opens and the writes a choice makes.
#include "maintenance/viewer_edits.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/margin_files.h"
#include "store/master.h"
#include "store/price_files.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace {

using platform::kLeftButton;
constexpr int kFlagItems[] = { kFlagTrue, kFlagFalse };
constexpr int kDeleteItem = 2;
constexpr int kMinimumFiles = 10; // price files that must follow the first one up to the newest

std::string item(std::string_view text) { return std::string(kItemIndent) + std::string(text); }

// The list of numbers 1 to `last`, the cell's value selected when it lies within.
EditList numberlist(EditCell cell, const std::string& value, int last, int column)
{
    EditList list;
    list.cell = cell;
    for (int n = 1; n <= last; ++n)
        list.items.push_back(item(std::to_string(n)));
    const std::optional<int> number = store::wholenumber16(value);
    if (number && *number >= 1 && *number <= last && std::to_string(*number) == value)
        list.selected = *number - 1;
    list.row = kHeaderRow;
    list.column = column;
    return list;
}

void tell(platform::Prompter& prompter, std::string_view text, platform::Icon icon)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, icon });
}

// The first entry of the deleted list with this code (padded to 8), or nothing.
const store::DelAddRec* deletedentry(const store::Database& db, std::string_view code)
{
    const std::string padded = store::padcode(code);
    const int count = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= count; ++i)
        if (db.deleted_table[static_cast<std::size_t>(i)].code == padded)
            return &db.deleted_table[static_cast<std::size_t>(i)];
    return nullptr;
}

// The Delete question: the master's name and code of the stock, or the entry's own where the master lacks the
// code, so that the user confirms the removal of the entry that goes.
std::string deletequestion(const store::Database& db, const std::string& code)
{
    std::string name;
    std::string shown = code;
    const int position = store::findstockrecord(db, code);
    if (position != store::kNoValue) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
        name = store::firstword(s.name);
        shown = s.code;
    } else if (const store::DelAddRec* entry = deletedentry(db, code)) {
        name = store::firstword(entry->name);
        shown = entry->code;
    }
    return "削除ファイルから" + name + "(" + store::removeblanks(shown) + ")" + "を削除しますか？\r\n"
        + "一時売買停止銘柄になっていた場合、[はい]をクリックして下さい。";
}

void writeheader(const std::filesystem::path& system_dir, const store::SysHeader& header)
{
    store::rewriterecords(
        system_dir / store::kSysFileName, store::kSysRecordLength, { store::encodesysheader(header) });
}

// The current record: every slot up to `days` of the newest price file must hold a date, or the next update
// would append after undated slots that every load leaves out as damaged.
bool slotsdated(const store::StoreOptions& options, int newest, int days)
{
    const std::filesystem::path file = options.random_dir / store::pricefilename(newest);
    for (int slot = 1; slot <= days; ++slot)
        if (!store::isslotdate(store::dayheaderdate(file, slot)))
            return false;
    return true;
}

EditResult choosefirstfile(EditContext& c, EditWindow window, int first)
{
    if (window == EditWindow::User && !store::marginfilesexist(c.db, c.options)) {
        tell(c.prompter, kMarginFilesMissing, platform::Icon::Information);
        return EditResult::Kept;
    }
    const store::SysHeader disk = store::diskheader(c.options.system_dir);
    if (first > disk.last_price_file - kMinimumFiles) {
        tell(c.prompter, kTooFewFiles, platform::Icon::Information);
        return EditResult::Kept;
    }
    setfirstpricefile(c.db, c.options.system_dir, first);
    return EditResult::HeaderWritten;
}

// A lower current record leaves the newest days out of every stock's series, and the next update writes over them:
// asked first, naming those days (No is the default). True when the user chose Yes.
bool hidingasked(EditContext& c, const store::SysHeader& disk, int days)
{
    const std::filesystem::path file = c.options.random_dir / store::pricefilename(disk.last_price_file);
    const double first = store::dayheaderdate(file, days + 1);
    const double last = store::dayheaderdate(file, disk.last_file_days);
    const auto shown = [](double date) { return store::isslotdate(date) ? platform::formatdate(date) : "日付なし"; };
    const int hidden = disk.last_file_days - days;
    const std::string slots = hidden == 1 ? std::to_string(days + 1) + "日目（" + shown(first) + "）"
                                          : std::to_string(days + 1) + "～" + std::to_string(disk.last_file_days)
            + "日目（" + shown(first) + "～" + shown(last) + "、" + std::to_string(hidden) + "日分）";
    const std::string text = "ｶﾚﾝﾄﾚｺｰﾄﾞを" + std::to_string(disk.last_file_days) + "から" + std::to_string(days)
        + "に下げると、" + store::pricefilename(disk.last_price_file) + "の" + slots
        + "が全銘柄で表示されなくなり、次の株価更新で上書きされます。\r\n変更してもいいですか？";
    return c.prompter.message(text, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        == platform::Answer::Yes;
}

EditResult choosecurrentrecord(EditContext& c, int days)
{
    store::SysHeader disk = store::diskheader(c.options.system_dir);
    if (!slotsdated(c.options, disk.last_price_file, days)) {
        tell(c.prompter,
            "最新の株価ファイル（" + store::pricefilename(disk.last_price_file) + "）の" + std::to_string(days)
                + "日目には日付がありません。",
            platform::Icon::Exclamation);
        return EditResult::Kept;
    }
    if (days < disk.last_file_days && !hidingasked(c, disk, days))
        return EditResult::Kept;
    disk.last_file_days = days;
    writeheader(c.options.system_dir, disk);
    c.db.sys_header.last_file_days = days;
    // ^DJI is read into a series of its own: the chart and second stocks stay.
    const double last
        = store::lastdailydate(c.db, c.options, config::kDowCode, platform::dateonly(c.clock.now_local()));
    if (last > 0)
        c.last_data_date = last;
    return EditResult::HeaderWritten;
}

EditResult chooseflag(EditContext& c, const EditList& list, int index)
{
    const std::filesystem::path path = c.options.system_dir / "vemo.del";
    if (!platform::isfile(path))
        throw std::runtime_error(path.string() + "がありません。");
    {
        // A torn file is refused before the Delete question, whose answer rewrites the list.
        platform::RecordFile file(path, store::kDelAddRecordLength, platform::RecordFile::Mode::Read);
        store::checkwholeentries(file, c.db.deleted_header.count);
    }
    if (index != kDeleteItem) {
        delfilechange(c.db, c.options.system_dir, list.code, kFlagItems[index]);
        return EditResult::FlagWritten;
    }
    const platform::Answer answer = c.prompter.message(deletequestion(c.db, list.code), platform::kProductTitle,
        { platform::Buttons::YesNo, platform::Icon::Question, 2 });
    if (answer == platform::Answer::Yes)
        store::removedeleted(c.db, c.options.system_dir, list.code);
    delfilechange(c.db, c.options.system_dir, list.code, kFlagFalse);
    return EditResult::ListClosed;
}

} // namespace

EditList gridpress(EditWindow window, ViewKind kind, const store::Database& db, const platform::GridData& grid, int row,
    int col, int button)
{
    EditList none;
    if (button != kLeftButton || row < 0 || col < 0 || row >= grid.rows() || col >= grid.cols())
        return none;
    const std::string text = store::removeblanks(grid.at(row, col).text);
    if (kind == ViewKind::Del && row != 0 && col == kFlagColumn && (text == "True" || text == "False")) {
        EditList list;
        list.cell = EditCell::Flag;
        list.items = { item("True"), item("False"), item("Delete") };
        list.selected = text == "True" ? 0 : 1;
        list.code = store::removeblanks(grid.at(row, 0).text);
        list.row = row;
        list.column = kFlagColumn;
        return list;
    }
    if (kind != ViewKind::Sys || row != kHeaderRow)
        return none;
    if (col == kFirstFileColumn)
        return numberlist(EditCell::FirstFile, text, db.sys_header.last_price_file, col);
    if (col == kCurrentRecordColumn && window == EditWindow::User)
        return numberlist(EditCell::CurrentRecord, text, store::kDaysPerFile, col);
    return none;
}

void delfilechange(store::Database& db, const std::filesystem::path& system_dir, std::string_view code, int flag)
{
    const std::filesystem::path path = system_dir / "vemo.del";
    if (!platform::isfile(path))
        throw std::runtime_error(path.string() + "がありません。");
    const int count = db.deleted_header.count;
    std::vector<platform::Record> records;
    std::vector<store::DelAddRec> table(static_cast<std::size_t>(std::max(count, 0)) + 1);
    {
        platform::RecordFile file(path, store::kDelAddRecordLength, platform::RecordFile::Mode::Read);
        store::checkwholeentries(file, count);
        records.push_back(file.read(1));
        for (int k = 1; k <= count; ++k)
            table[static_cast<std::size_t>(k)] = store::decodedeladdrec(file.read(static_cast<std::uint64_t>(k) + 1));
    }
    const std::string padded = store::padcode(code);
    for (int k = 1; k <= count; ++k)
        if (table[static_cast<std::size_t>(k)].code == padded) {
            table[static_cast<std::size_t>(k)].mark = flag;
            break;
        }
    for (int k = 1; k <= count; ++k)
        records.push_back(store::encodedeladdrec(table[static_cast<std::size_t>(k)]));
    store::rewriterecords(path, store::kDelAddRecordLength, records);
    if (db.deleted_table.size() < table.size())
        db.deleted_table.resize(table.size());
    for (int k = 1; k <= count; ++k)
        db.deleted_table[static_cast<std::size_t>(k)] = std::move(table[static_cast<std::size_t>(k)]);
}

void setfirstpricefile(store::Database& db, const std::filesystem::path& system_dir, int first)
{
    store::SysHeader disk = store::diskheader(system_dir);
    disk.first_price_file = first;
    writeheader(system_dir, disk);
    db.sys_header.first_price_file = first;
}

EditResult applychoice(EditContext& c, EditWindow window, const EditList& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.items.size()))
        return EditResult::Kept;
    try {
        switch (list.cell) {
        case EditCell::Flag:
            return chooseflag(c, list, index);
        case EditCell::FirstFile:
            return choosefirstfile(c, window, index + 1);
        case EditCell::CurrentRecord:
            return choosecurrentrecord(c, index + 1);
        case EditCell::None:
            break;
        }
    } catch (const std::runtime_error& e) {
        // A missing, damaged or unwritable file: the message names it, and the rewrite left the old file whole.
        tell(c.prompter, e.what(), platform::Icon::Exclamation);
    }
    return EditResult::Kept;
}

} // namespace maintenance
