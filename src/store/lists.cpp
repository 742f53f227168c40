// The deleted, added and company URL lists.
#include "store/lists.h"

#include "platform/files.h"
#include "platform/http.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/sorts.h"
#include "store/text_helpers.h"

namespace store {

namespace {

using platform::RecordFile;

// Shared by both lists: record 1 is the header and records 2 to count+1 are the entries, each
// kDelAddRecordLength bytes long.
bool loaddeladd(const std::filesystem::path& path, DelAddHeader& header, std::vector<DelAddRec>& table)
{
    // A missing list (its folder included) is an empty one; reading never creates it.
    if (!platform::isfile(path)) {
        // The header is decoded from a new record of the list's length, and the table is left as
        // it was.
        header = decodedeladdheader(platform::Record(kDelAddRecordLength));
        return true;
    }
    RecordFile file(path, kDelAddRecordLength, RecordFile::Mode::Read);
    DelAddHeader read = decodedeladdheader(file.read(1));
    // fitentrycount brings the count within the entries the file holds and tells whether it had
    // to; that answer is the result, and the reads below use the fitted count.
    const bool whole = fitentrycount(file, read.count);
    if (read.count != 0) {
        std::string bytes;
        // All entries come in one read from record 2, so entry i starts at byte (i-1) times the
        // record length: entry 3 begins two records in.
        file.read_span(2, static_cast<std::size_t>(read.count), bytes);
        std::vector<DelAddRec> loaded(static_cast<std::size_t>(read.count) + 1);
        for (std::size_t i = 1; i < loaded.size(); ++i) {
            platform::Record rec(kDelAddRecordLength);
            rec.bytes().assign(bytes, (i - 1) * kDelAddRecordLength, kDelAddRecordLength);
            loaded[i] = decodedeladdrec(rec);
        }
        // The caller's table is replaced only when entries were read, and the header only after
        // every read, so a read that throws leaves both as they were.
        table = std::move(loaded);
    }
    header = std::move(read);
    return whole;
}

} // namespace

bool loaddelfile(Database& db, const std::filesystem::path& system_dir)
{
    return loaddeladd(system_dir / "vemo.del", db.deleted_header, db.deleted_table);
}

bool loadaddfile(Database& db, const std::filesystem::path& system_dir)
{
    return loaddeladd(system_dir / "vemo.add", db.added_header, db.added_table);
}

bool loadaddfile(const std::filesystem::path& system_dir, DelAddHeader& header, std::vector<DelAddRec>& table)
{
    return loaddeladd(system_dir / "vemo.add", header, table);
}

void removedeleted(Database& db, const std::filesystem::path& system_dir, std::string_view code)
{
    // The count is bounded by the loaded table, whose element 0 is unused: a header count of 10
    // with a table of 6 elements scans 5.
    int count = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    if (count <= 0)
        return;
    const std::string key = padcode(code);
    int match = 0;
    for (int i = 1; i <= count && match == 0; ++i)
        if (db.deleted_table[static_cast<std::size_t>(i)].code == key)
            match = i;
    if (match == 0)
        return;
    std::vector<DelAddRec> work(1);
    for (int i = 1; i <= count; ++i)
        if (i != match)
            work.push_back(db.deleted_table[static_cast<std::size_t>(i)]);
    DelAddHeader header = db.deleted_header;
    header.count = count - 1;
    header.raw.set_text(8, 16, "");
    header.raw.set_i16(24, 0);
    header.raw.set_i16(26, 0);
    // The file is the header record followed by the entries back to back, the layout loaddeladd
    // reads.
    std::string bytes = encodedeladdheader(header).bytes();
    for (std::size_t k = 1; k < work.size(); ++k)
        bytes += encodedeladdrec(work[k]).bytes();
    platform::write_file_atomically(system_dir / "vemo.del", bytes);
    // Memory changes only after the file is written, so a write that throws leaves the list in
    // memory as it was.
    db.deleted_header = std::move(header);
    db.deleted_table = std::move(work);
}

UrlList readurllist(const std::filesystem::path& system_dir)
{
    const std::filesystem::path path = system_dir / "企業url.txt";
    auto lines = platform::read_text_lines(path);
    std::vector<UrlRec> table(1);
    table.reserve((lines ? lines->size() : 0) + 2);
    std::vector<std::string> parts;
    for (const std::string& line : lines ? *lines : std::vector<std::string> {}) {
        // The parts are numbered from 1: the code is part 1, and the address is part 3, taken only
        // when the line has at least three parts.
        int n = splittext(line, ",", parts);
        if (!istickercode(parts[1]))
            continue;
        // The parts are taken, not copied: the next line's split assigns every part that it reads.
        UrlRec entry;
        entry.code = std::move(parts[1]);
        std::string address = n >= 3 ? std::move(parts[3]) : std::string();
        if (!platform::ishttpurl(address))
            address.clear();
        // The address is cut to 80 characters and padded with blanks to exactly 80, counted in
        // characters, not bytes: a 30-character address gets 50 blanks.
        entry.address = platform::left_chars(address, 80);
        std::size_t chars = platform::char_count(entry.address);
        entry.address.append(80 - chars, ' ');
        table.push_back(std::move(entry));
    }
    // The count is taken before one more blank entry is appended, so that entry lies outside
    // 1..count and outside the sort.
    const int count = static_cast<int>(table.size()) - 1;
    table.emplace_back();
    sorturltable(table, count);
    return { system_dir, std::move(table), count };
}

void loadurllist(Database& db, const std::filesystem::path& system_dir)
{
    loadurllistahead(db, system_dir, readurllist(system_dir));
}

void loadurllistahead(Database& db, const std::filesystem::path& system_dir, UrlList ahead)
{
    // A list read from another folder is discarded, and this folder's own list is read now.
    if (ahead.system_dir != system_dir)
        ahead = readurllist(system_dir);
    db.url_table = std::move(ahead.table);
    db.url_count = ahead.count;
}

} // namespace store
