// The stock list and list group files: their two layouts, the loader, and the older layout's conversion.
#include "store/list_files.h"

#include "platform/files.h"
#include "store/file_support.h"

namespace store {

namespace {

// A watch record holds the code in bytes 0..7 and a date as a 64-bit float at offset 8.
constexpr std::size_t kCodeField = 8;
// A group record holds the title length at 0, the title at 2..101, the path length at 102 and the
// path at 104..203.
constexpr std::size_t kSerialTextWidth = 100;

// The slot holds references into Database, so one loader writes the header and list of whichever
// kind was chosen.
struct WatchSlot {
    WatchHeader& header;
    std::vector<WatchRec>& list;
};

struct SerialSlot {
    SerialHeader& header;
    std::vector<SerialRec>& list;
};

WatchSlot watchslot(Database& db, int kind)
{
    // Kind 1 is swk, kind 2 is cwk, and any other kind falls to per; loadlistfile passes only 1..3
    // here.
    if (kind == 1)
        return { db.swk_header, db.swk_list };
    if (kind == 2)
        return { db.cwk_header, db.cwk_list };
    return { db.per_header, db.per_list };
}

SerialSlot serialslot(Database& db, int kind)
{
    // Kind 4 is ser, and any other kind falls to com.
    if (kind == 4)
        return { db.ser_header, db.ser_list };
    return { db.com_header, db.com_list };
}

using Mode = platform::RecordFile::Mode;

bool loadstocklist(Database& db, const std::filesystem::path& path, int kind, OlderLayout older)
{
    WatchSlot slot = watchslot(db, kind);
    std::optional<platform::RecordFile> opened = openforreading(path, kWatchRecordLength);
    if (!opened) {
        // Without a file the header is decoded from zeros, and the list keeps what it held.
        slot.header = decodewatchheader(platform::Record(kWatchRecordLength));
        return true;
    }
    platform::RecordFile& file = *opened;
    WatchHeader header = decodewatchheader(file.read(1));
    // A count of 0 also leaves the list as it was.
    if (header.count == 0) {
        slot.header = std::move(header);
        return true;
    }
    if (header.format_flag != 0) {
        const bool whole = fitentrycount(file, header.count);
        // The list is sized from the count as it stands after fitentrycount, whose result is
        // returned as `whole`. Entry i is record i + 1, and list[0] stays default.
        std::vector<WatchRec> list(static_cast<std::size_t>(header.count) + 1);
        for (std::size_t i = 1; i < list.size(); ++i)
            list[i] = decodewatchrec(file.read(i + 1));
        slot.header = std::move(header);
        slot.list = std::move(list);
        return whole;
    }

    // The older layout: 8-byte records, the count in the same two bytes, one code per record. Its
    // format flag is the first two bytes of a text that the older layout left zero.
    file.close();
    // The file is closed above and reopened at the same path, this time with 8-byte records, since
    // the record length is fixed when a file is opened.
    platform::RecordFile old(path, kOldWatchRecordLength, Mode::Read);
    const bool whole = fitentrycount(old, header.count);
    const std::size_t count = static_cast<std::size_t>(header.count);
    std::vector<WatchRec> list(count + 1);
    for (std::size_t i = 1; i <= count; ++i)
        list[i].code = old.read(i + 1).text(0, kCodeField);
    old.close();
    // A flag of 1 marks the current layout, both in memory and in a converted file, so the next
    // load takes the first branch.
    header.format_flag = 1;
    // Without Convert, the file stays in the older layout and only memory holds the converted
    // list.
    if (older == OlderLayout::Convert) {
        std::vector<platform::Record> records { encodewatchheader(header) };
        for (std::size_t i = 1; i <= count; ++i)
            records.push_back(encodewatchrec(list[i]));
        rewriterecords(path, kWatchRecordLength, records);
    }
    slot.header = std::move(header);
    slot.list = std::move(list);
    return whole;
}

bool loadgrouplist(Database& db, const std::filesystem::path& path, int kind)
{
    SerialSlot slot = serialslot(db, kind);
    std::optional<platform::RecordFile> opened = openforreading(path, kSerialRecordLength);
    if (!opened) {
        slot.header = decodeserialheader(platform::Record(kSerialRecordLength));
        return true;
    }
    platform::RecordFile& file = *opened;
    SerialHeader header = decodeserialheader(file.read(1));
    if (header.count == 0) {
        slot.header = std::move(header);
        return true;
    }
    const bool whole = fitentrycount(file, header.count);
    std::vector<SerialRec> list(static_cast<std::size_t>(header.count) + 1);
    for (std::size_t i = 1; i < list.size(); ++i)
        list[i] = decodeserialrec(file.read(i + 1));
    slot.header = std::move(header);
    slot.list = std::move(list);
    return whole;
}

} // namespace

// Any kind other than 1..5 gets an empty name; loadlistfile never asks for one.
const char* listfilename(int kind)
{
    switch (kind) {
    case 1:
        return "vemo.swk";
    case 2:
        return "vemo.cwk";
    case 3:
        return "vemo.per";
    case 4:
        return "vemo.ser";
    case 5:
        return "vemo.com";
    default:
        return "";
    }
}

WatchHeader decodewatchheader(const platform::Record& r)
{
    WatchHeader h;
    h.count = r.i16(0);
    h.format_flag = r.i16(2);
    h.unused = std::string(r.raw(4, kWatchRecordLength - 4));
    return h;
}

WatchRec decodewatchrec(const platform::Record& r) { return WatchRec { r.text(0, kCodeField), r.f64(8) }; }

platform::Record encodewatchheader(const WatchHeader& h)
{
    platform::Record r(kWatchRecordLength);
    r.set_i16(0, h.count);
    r.set_i16(2, h.format_flag);
    setraw(r, 4, h.unused);
    return r;
}

platform::Record encodewatchrec(const WatchRec& entry)
{
    platform::Record r(kWatchRecordLength);
    r.set_text(0, kCodeField, entry.code);
    r.set_f64(8, entry.date);
    return r;
}

SerialHeader decodeserialheader(const platform::Record& r)
{
    SerialHeader h;
    h.count = r.i16(0);
    h.unused = std::string(r.raw(2, kSerialRecordLength - 2));
    return h;
}

SerialRec decodeserialrec(const platform::Record& r)
{
    SerialRec e;
    e.title_length = r.i16(0);
    e.title = r.text(2, kSerialTextWidth);
    e.path_length = r.i16(102);
    e.path = r.text(104, kSerialTextWidth);
    return e;
}

platform::Record encodeserialheader(const SerialHeader& h)
{
    platform::Record r(kSerialRecordLength);
    r.set_i16(0, h.count);
    setraw(r, 2, h.unused);
    return r;
}

platform::Record encodeserialrec(const SerialRec& e)
{
    platform::Record r(kSerialRecordLength);
    r.set_i16(0, e.title_length);
    r.set_text(2, kSerialTextWidth, e.title);
    r.set_i16(102, e.path_length);
    r.set_text(104, kSerialTextWidth, e.path);
    return r;
}

bool loadlistfile(Database& db, const std::filesystem::path& inidir, int kind, OlderLayout older)
{
    if (kind >= 1 && kind <= 3)
        return loadstocklist(db, inidir / listfilename(kind), kind, older);
    if (kind == 4 || kind == 5)
        return loadgrouplist(db, inidir / listfilename(kind), kind);
    // Kinds outside 1..5 load nothing and count as whole.
    return true;
}

void writegroupfile(const std::filesystem::path& path, const SerialHeader& header, const std::vector<SerialRec>& list)
{
    std::string bytes;
    // Each record is resized to kSerialRecordLength, padded with zeros or cut, so every record in
    // the file has the same length.
    auto put = [&bytes](const platform::Record& r) {
        std::string b = r.bytes();
        b.resize(kSerialRecordLength, '\0');
        bytes += b;
    };
    put(encodeserialheader(header));
    // Entries stop at the header's count or at the list's end, whichever comes first; the header's
    // count is written as it stands.
    for (int i = 1; i <= header.count && static_cast<std::size_t>(i) < list.size(); ++i)
        put(encodeserialrec(list[static_cast<std::size_t>(i)]));
    // All bytes are gathered first and handed over in a single write_file_atomically call.
    platform::write_file_atomically(path, bytes);
}

} // namespace store
