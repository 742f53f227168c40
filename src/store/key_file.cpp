// The key-binding file "vemo.key": 16-byte records, the header then one record per key of the key list.
#include "store/key_file.h"

#include <stdexcept>

#include "platform/prompter.h"
#include "store/file_support.h"

namespace store {

namespace {

// Bytes 0..1 of the header hold the count; every byte from offset 2 to the record's end is kept as
// read, so a rewrite gives them back unchanged.
constexpr std::size_t kHeaderReserved = 2;
// An entry's four 16-bit fields fill bytes 0..7; bytes from offset 8 to the record's end are kept
// whole in `reserved`.
constexpr std::size_t kEntryReserved = 8;

} // namespace

KeyHeader decodekeyheader(const platform::Record& r)
{
    KeyHeader h;
    h.count = r.i16(0);
    h.reserved = std::string(r.raw(kHeaderReserved, kKeyRecordLength - kHeaderReserved));
    return h;
}

KeyRec decodekeyrec(const platform::Record& r)
{
    KeyRec k;
    k.shift = r.i16(0);
    k.keycode = r.i16(2);
    k.command_position = r.i16(4);
    k.command_code = r.i16(6);
    k.reserved = std::string(r.raw(kEntryReserved, kKeyRecordLength - kEntryReserved));
    return k;
}

platform::Record encodekeyheader(const KeyHeader& h)
{
    platform::Record r(kKeyRecordLength);
    r.set_i16(0, h.count);
    setraw(r, kHeaderReserved, h.reserved);
    return r;
}

platform::Record encodekeyrec(const KeyRec& k)
{
    platform::Record r(kKeyRecordLength);
    r.set_i16(0, k.shift);
    r.set_i16(2, k.keycode);
    r.set_i16(4, k.command_position);
    r.set_i16(6, k.command_code);
    setraw(r, kEntryReserved, k.reserved);
    return r;
}

void loadkeyfile(Database& db, const std::filesystem::path& inidir, platform::Prompter& prompter)
{
    std::optional<platform::RecordFile> opened = openforreading(inidir / kKeyFileName, kKeyRecordLength);
    if (!opened) {
        // With no file to read, the header is decoded from an all-zero record, so the count is 0
        // and key_table keeps what it held.
        db.key_header = decodekeyheader(platform::Record(kKeyRecordLength));
        return;
    }
    const platform::RecordFile& file = *opened;
    KeyHeader header = decodekeyheader(file.read(1));
    // A count of 0 returns before the range check and leaves key_table untouched.
    if (header.count == 0) {
        db.key_header = std::move(header);
        return;
    }
    // Entry k is record k + 1, so a count of n needs n + 1 records; all three checks run before
    // any entry is read.
    if (header.count < 0 || header.count > kKeyTableSize || !entriesfit(file, header.count)) {
        // The damaged count becomes 0, but the header keeps its other bytes, and key_table is not
        // touched.
        header.count = 0;
        db.key_header = std::move(header);
        prompter.message(file.path().string()
                + "のキー割り当てファイルが壊れています。\r\n"
                  "キー割り当てを初期設定に戻します。",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return;
    }
    // Index 0 is unused and entries sit at 1..kKeyTableSize, so the table needs kKeyTableSize + 1
    // slots. It is only ever grown here, never shrunk.
    if (db.key_table.size() < kKeyTableSize + 1)
        db.key_table.resize(kKeyTableSize + 1);
    for (int k = 1; k <= header.count; ++k)
        db.key_table[static_cast<std::size_t>(k)] = decodekeyrec(file.read(static_cast<std::uint64_t>(k) + 1));
    // The header is stored only after every entry is decoded.
    db.key_header = std::move(header);
}

void savekeyfile(const Database& db, const std::filesystem::path& inidir)
{
    int count = db.key_header.count;
    // Entry `count` must exist in key_table: a count of 5 needs a table of at least 6. A count of
    // 0 or below skips the loop, so only the header record is built.
    if (count > kKeyTableSize || (count > 0 && static_cast<std::size_t>(count) >= db.key_table.size()))
        throw std::out_of_range("key table count " + std::to_string(count) + " does not fit the table");
    std::vector<platform::Record> records { encodekeyheader(db.key_header) };
    for (int k = 1; k <= count; ++k)
        records.push_back(encodekeyrec(db.key_table[static_cast<std::size_t>(k)]));
    rewriterecords(inidir / kKeyFileName, kKeyRecordLength, records);
}

} // namespace store
