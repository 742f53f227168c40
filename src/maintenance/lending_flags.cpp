// The lending-stock flags and the merge of the exchanges' lending lists.
#include "maintenance/lending_flags.h"

#include <algorithm>
#include <optional>

#include "maintenance/stock_info.h"
#include "maintenance/user_text.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// Field 5 (index 4) holds the market section, so a line needs at least 5 fields to be tested at
// all.
constexpr std::size_t kLendingSectionField = 4;
constexpr std::size_t kLendingLeastFields = kLendingSectionField + 1;

// A list's lines as UTF-8, the list saved as CP932 or UTF-8.
std::vector<std::string> lendinglistlines(const fs::path& list)
{
    std::optional<std::vector<std::string>> lines = usertextlines(list);
    if (!lines)
        throw BuildRefused("貸借銘柄ファイルを読み込めません：" + list.string());
    return std::move(*lines);
}

// The code (field 1 as written) of a line that counts, or nothing.
std::optional<std::string> lendingcode(const store::Database& db, const std::string& line)
{
    // The returned code is field 1 exactly as written, blanks included. Callers strip blanks where
    // they compare or show it.
    const std::vector<std::string> f = store::splitfields(line, ",");
    if (f.size() < kLendingLeastFields || f[kLendingSectionField] != kLendingSection)
        return std::nullopt;
    if (store::findstockrecord(db, f[0]) == store::kNoValue)
        return std::nullopt;
    return f[0];
}

// Membership by the blank-free code, whatever the list's order.
class LendingCodes {
public:
    void add(const std::string& code) { codes_.push_back(store::removeblanks(code)); }
    void seal() { std::sort(codes_.begin(), codes_.end()); }
    bool holds(const std::string& code) const
    {
        return std::binary_search(codes_.begin(), codes_.end(), store::removeblanks(code));
    }

private:
    std::vector<std::string> codes_;
};

// The stock line of the master stock at `position` with `kind`, its names as stored (trailing blanks dropped); nothing
// when a name holds a ",", which would shift the line's fields.
std::optional<std::string> lendingline(const store::Database& db, int position, int kind)
{
    const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
    std::string code = store::removeblanks(s.code);
    std::string company;
    std::string reading;
    // The company name and reading come from the index by the blank-free code. The short name
    // comes from the master record itself.
    store::lookupstockname(db, code, company, reading);
    const std::string name = store::trimtrailblanks(s.name);
    company = store::trimtrailblanks(company);
    reading = store::trimtrailblanks(reading);
    // The three names are checked together. For example, a company name "A,B" would split into two
    // fields once joined by stockinfoline, so the stock is returned as nothing and its caller
    // lists it as passed over.
    if ((name + company + reading).find(',') != std::string::npos)
        return std::nullopt;
    // The kind written into the line is the caller's `kind`, not the stored one. This is how the
    // marking pass sets 4 and the unmarking pass writes the listing code.
    return update::stockinfoline({ .code = code,
        .market = s.market,
        .name = name,
        .company = company,
        .reading = reading,
        .industry = s.industry,
        .kind = kind,
        .rank = s.rank });
}

// One pass's file applied to the index (the company name's blanks kept), the added list and the master.
void applylendingpass(BuildContext& c, platform::FileTransaction& transaction, const fs::path& file)
{
    // The index and the added list are merged before the master takes the same file, both within
    // the caller's transaction.
    update::indexaddmerge(c.db, c.options, transaction, file, { .remove_name_blanks = false });
    update::sysfileaddnew(c.db, c.options, transaction, file);
}

} // namespace

std::vector<std::string> lendingflags(BuildContext& c, const fs::path& program_dir, const fs::path& list, double today)
{
    // listed keeps the list's order and the codes as written, for display and lookup. members
    // holds the same codes blank-free, for the later membership test.
    std::vector<std::string> listed;
    LendingCodes members;
    for (const std::string& line : lendinglistlines(list))
        if (const std::optional<std::string> code = lendingcode(c.db, line)) {
            listed.push_back(*code);
            members.add(*code);
        }
    members.seal();

    const std::string day = platform::formatdate8(today);
    const fs::path log_file = program_dir / ("a" + day + ".txt");
    const fs::path work_file = program_dir / ("a" + day + ".lending");
    const fs::path unmark_file = program_dir / ("d" + day + ".txt");
    std::vector<std::string> passed_over;
    // An empty count is reported as 100 rather than divided by.
    const auto percent = [](std::size_t k, std::size_t n) { return n == 0 ? 100 : static_cast<int>(k * 100 / n); };

    instoretransaction(c.db, c.options.system_dir, [&](platform::FileTransaction& transaction) {
        std::vector<std::string> marks;
        for (std::size_t k = 0; k < listed.size(); ++k) {
            c.display.line(store::removeblanks(listed[k]), percent(k + 1, listed.size()));
            // lendingcode already found every listed code in the master, and the master is not
            // reloaded before this loop ends, so position is a real element.
            const int position = store::findstockrecord(c.db, listed[k]);
            const int kind = c.db.stock_table[static_cast<std::size_t>(position)].kind;
            // Stocks already of kind 4, and those of kind 5, which these tools leave alone, are
            // skipped.
            if (kind == kLendingKind || kind == kLendingKeptKind)
                continue;
            if (const std::optional<std::string> line = lendingline(c.db, position, kLendingKind))
                marks.push_back(*line);
            else
                passed_over.push_back(store::removeblanks(listed[k]));
        }
        // With nothing to mark, no log line, work file or marking pass is made.
        if (!marks.empty()) {
            std::vector<std::string> logged { day };
            logged.insert(logged.end(), marks.begin(), marks.end());
            // The log's length is registered with the transaction before the append, so that the
            // appended lines fall under the transaction that the header says a failure undoes.
            transaction.keeplength(log_file);
            platform::append_text_lines(log_file, logged);
            // The marking lines, with the date line first, are applied from a work file that the
            // same transaction then removes.
            transaction.write(work_file, update::textfilebytes(logged));
            applylendingpass(c, transaction, work_file);
            transaction.remove(work_file);
        }

        // The master as the marking pass reloaded it: the stocks just marked are listed, so they stay.
        std::vector<std::string> unmarks { day };
        // count is bounded by the table, so a stock_count larger than the table cannot index past
        // its end. Scanning starts at element 2, the same lower bound listtextrecord uses.
        const int count = std::min(c.db.stock_count, static_cast<int>(c.db.stock_table.size()) - 1);
        for (int i = 2; i <= count; ++i) {
            const store::StockRec& s = c.db.stock_table[static_cast<std::size_t>(i)];
            c.display.line(
                store::removeblanks(s.code), percent(static_cast<std::size_t>(i), static_cast<std::size_t>(count)));
            // Only stocks of kind 4 that the list no longer names are unmarked. Membership is
            // tested on the blank-free code.
            if (s.kind != kLendingKind || members.holds(s.code))
                continue;
            // The market is passed as the kind. For example, a kind-4 stock of market 2 gets kind
            // 2.
            if (const std::optional<std::string> line = lendingline(c.db, i, s.market))
                unmarks.push_back(*line);
            else
                passed_over.push_back(store::removeblanks(s.code));
        }
        // The unmark file is always written, even when it holds only the date line. It is applied
        // only when it has at least one stock line.
        transaction.write(unmark_file, update::textfilebytes(unmarks));
        if (unmarks.size() > 1)
            applylendingpass(c, transaction, unmark_file);
        return true;
    });
    return passed_over;
}

std::string lendingpassedovertext(const std::vector<std::string>& codes)
{
    std::string said = "名前に「,」があるため、次の銘柄は変更していません：";
    // Codes are joined with "、". The first code has no separator, so an empty list leaves only the
    // heading text.
    for (std::size_t i = 0; i < codes.size(); ++i)
        said += (i == 0 ? "" : "、") + codes[i];
    return said;
}

// parent_path drops the last piece. For "x/y.txt" it gives "x", and for "x/" it gives "x".
fs::path lendingfolder(const fs::path& sysfile) { return sysfile.parent_path(); }

void lendingmerge(const store::Database& db, const fs::path& folder)
{
    // Both lists are read before anything is written, so a list that cannot be read throws before
    // the merged file changes.
    const std::vector<std::string> tokyo = lendinglistlines(folder / kTokyoLendingFile);
    const std::vector<std::string> osaka = lendinglistlines(folder / kOsakaLendingFile);
    std::string merged;
    LendingCodes tokyo_codes;
    // The lines are written as they are read, as CP932: a character it cannot hold refuses the merge.
    for (std::size_t i = 0; i < tokyo.size(); ++i)
        if (const std::optional<std::string> code = lendingcode(db, tokyo[i])) {
            // The check comes before the conversion, so a line with a character CP932 cannot hold
            // throws before anything is written.
            requirewritable(folder / kTokyoLendingFile, i + 1, tokyo[i]);
            tokyo_codes.add(*code);
            merged += platform::utf8_to_cp932(tokyo[i]) + "\r\n";
        }
    tokyo_codes.seal();
    for (std::size_t i = 0; i < osaka.size(); ++i)
        if (const std::optional<std::string> code = lendingcode(db, osaka[i]); code && !tokyo_codes.holds(*code)) {
            requirewritable(folder / kOsakaLendingFile, i + 1, osaka[i]);
            merged += platform::utf8_to_cp932(osaka[i]) + "\r\n";
        }
    // The merged file is written only after both lists pass, so a throw from the loops leaves the
    // old file in place.
    platform::write_file_atomically(folder / kMergedLendingFile, merged);
}

} // namespace maintenance
