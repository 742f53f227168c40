// The commission-plan dialog's logic: its plan list, its boxes over a plan's fields, registering and leaving.
#include "ledger/fee_plans.h"

#include <stdexcept>

#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/fee_file.h"
#include "store/text_helpers.h"

namespace ledger {

using platform::Currency;

namespace {

constexpr std::size_t kListNameChars = 50;

// The first n characters of UTF-8 text.
std::string leadingchars(std::string_view text, std::size_t n)
{
    // i counts bytes and chars counts characters: each step passes one lead byte, then every
    // continuation byte (bits 10xxxxxx). For example, "日本" is 6 bytes, so with n = 1, i stops at
    // 3; text shorter than n characters comes back whole.
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < n; ++chars) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(text.substr(0, i));
}

// A plan's value: a number not below 0, digit grouping allowed.
bool parsebox(std::string_view text, Currency& out)
{
    // Commas are dropped before parsing, so "1,000" reads as 1000, while "-5" parses but fails the
    // not-below-0 test.
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain += c;
    return Currency::parse(plain, out) && out >= Currency {};
}

// Runs a change of the plans and its write of "vemo.fee"; a file that cannot be written puts the plans back as
// they were before the change and is named once.
template <typename Write>
bool writefeefile(
    store::Database& db, const std::filesystem::path& system_dir, platform::Prompter& prompter, Write&& write)
{
    // The header and table are copied before the change, so that a failed write can restore memory
    // to match the file on disk.
    const store::FeeHeader header = db.fee_header;
    const std::vector<store::FeeRec> table = db.fee_table;
    // Only FileError and filesystem_error are caught; any other exception, such as out_of_range
    // from a plan number past the table, propagates without the plans being restored.
    try {
        write();
        return true;
    } catch (const platform::FileError&) {
    } catch (const std::filesystem::filesystem_error&) {
    }
    db.fee_header = header;
    db.fee_table = table;
    prompter.message(std::string(kFeeFileUnwritableText) + "\r\n" + (system_dir / store::kFeeFileName).string(),
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
    return false;
}

} // namespace

Currency& feeboxvalue(store::FeeRec& plan, std::size_t i)
{
    // Box i is located by subtracting each family's size until i falls inside one. For example,
    // with i = 19: daikin leaves 13, feeritu 7, addryoukin 1, so the box is minmaxfee element 1 +
    // 1 = 2.
    for (const FeeBoxFamily& family : kFeeBoxFamilies) {
        const std::size_t size = family.last - family.first + 1;
        if (i >= size) {
            i -= size;
            continue;
        }
        const std::size_t element = family.first + i;
        switch (family.field) {
        case FeeBoxFamily::Field::Daikin:
            return plan.daikin.at(element);
        case FeeBoxFamily::Field::Feeritu:
            return plan.feeritu.at(element);
        case FeeBoxFamily::Field::Addryoukin:
            return plan.addryoukin.at(element);
        case FeeBoxFamily::Field::Minmaxfee:
            return plan.minmaxfee.at(element);
        case FeeBoxFamily::Field::Addryoukin2:
            return plan.addryoukin2.at(element);
        }
    }
    // Reached only when i is 23 or more, past every family.
    throw std::out_of_range("commission box " + std::to_string(i));
}

FeeBoxTexts feeboxtexts(const store::FeeRec& plan)
{
    // feeboxvalue takes a non-const plan, so the values are read through a copy.
    store::FeeRec copy = plan;
    FeeBoxTexts texts;
    for (std::size_t i = 0; i < kFeeBoxCount; ++i)
        texts[i] = feeboxvalue(copy, i).to_string();
    return texts;
}

std::string feeboxcheck(std::string_view text)
{
    Currency value;
    // A valid text is returned exactly as typed, commas included.
    return parsebox(text, value) ? std::string(text) : std::string("0");
}

std::vector<std::string> feecombotexts(const store::Database& db)
{
    std::vector<std::string> items;
    // Plans are numbered from 1 and element 0 of fee_table is unused, so the count is capped by
    // both plan_count and size - 1. For example, plan_count 5 with a 4-element table lists plans 1
    // to 3.
    const int count = std::min<int>(db.fee_header.plan_count, static_cast<int>(db.fee_table.size()) - 1);
    for (int k = 1; k <= count; ++k)
        items.push_back(
            store::trimtrailblanks(leadingchars(db.fee_table[static_cast<std::size_t>(k)].name, kListNameChars)));
    return items;
}

// A 0-based list index maps to a 1-based plan number, and -1 falls back to the plan last chosen.
int feeplanchosen(int list_index, int fee_list_index) { return list_index >= 0 ? list_index + 1 : fee_list_index + 1; }

int feeset(store::Database& db, int list_index, int fee_list_index, std::string_view name, const FeeBoxTexts& boxes)
{
    const int k = feeplanchosen(list_index, fee_list_index);
    store::FeeRec& plan = db.fee_table.at(static_cast<std::size_t>(k));
    db.fee_header.fee_default_plan = static_cast<std::int16_t>(k);
    plan.name = std::string(name);
    for (std::size_t i = 0; i < kFeeBoxCount; ++i) {
        Currency value;
        // A box that fails to parse stores 0 rather than refusing the whole registration.
        feeboxvalue(plan, i) = parsebox(boxes[i], value) ? value : Currency {};
    }
    return k;
}

bool feeregister(store::Database& db, int list_index, int fee_list_index, std::string_view name,
    const FeeBoxTexts& boxes, const std::filesystem::path& system_dir, platform::Prompter& prompter)
{
    // feeset runs inside the write, so its changes are rolled back when savefeefile throws.
    return writefeefile(db, system_dir, prompter, [&] {
        feeset(db, list_index, fee_list_index, name, boxes);
        store::savefeefile(db, system_dir);
    });
}

bool feeleave(store::Database& db, int list_index, int fee_list_index, const std::filesystem::path& system_dir,
    platform::Prompter& prompter)
{
    return writefeefile(db, system_dir, prompter, [&] {
        db.fee_header.fee_default_plan = static_cast<std::int16_t>(feeplanchosen(list_index, fee_list_index));
        const std::filesystem::path path = system_dir / store::kFeeFileName;
        // A missing or unreadable file counts as empty and is padded with zeros up to the header's
        // length.
        std::string bytes = platform::read_file_bytes(path).value_or(std::string {});
        const std::string header = store::encodefeeheader(db.fee_header).bytes();
        if (bytes.size() < header.size())
            bytes.resize(header.size(), '\0');
        // Only the first header.size() bytes are overwritten; every plan record after them is kept
        // as read.
        bytes.replace(0, header.size(), header);
        platform::write_file_atomically(path, bytes);
    });
}

} // namespace ledger
