// The stock list files ("vemo.swk", "vemo.cwk", "vemo.per") and the list group files ("vemo.ser", "vemo.com").
#pragma once

#include <filesystem>
#include <vector>

#include "platform/recordfile.h"
#include "store/database.h"

namespace store {

// The list kinds the loader takes: 1 "vemo.swk", 2 "vemo.cwk", 3 "vemo.per" (stock lists, 16-byte
// records); 4 "vemo.ser", 5 "vemo.com" (group lists, 204-byte records).
const char* listfilename(int kind);

WatchHeader decodewatchheader(const platform::Record& r);
WatchRec decodewatchrec(const platform::Record& r);
platform::Record encodewatchheader(const WatchHeader& h);
platform::Record encodewatchrec(const WatchRec& entry);
SerialHeader decodeserialheader(const platform::Record& r);
SerialRec decodeserialrec(const platform::Record& r);
platform::Record encodeserialheader(const SerialHeader& h);
platform::Record encodeserialrec(const SerialRec& entry);

// What the loader does with a stock list still in the older layout: rewrites the file in the current one, or, in a
// settings folder that cannot be written, only reads it (it is converted by the first start that can write it).
enum class OlderLayout { Convert, ReadAsItIs };

// Reads the kind's file in Vemoinidir (created empty when missing) into its header and list (entries
// 1..count). A count of 0 leaves the list as it was. A stock list still in the older 8-byte layout (format
// flag 0) is read as the current layout in memory (flag 1, registration dates 0) and, with OlderLayout::Convert,
// the file is rewritten whole in that layout. Any other kind does nothing. A count that is negative or names more
// entries than the file holds becomes the number of entries held, which are loaded; the result is then false, for
// the caller to name the file.
bool loadlistfile(
    Database& db, const std::filesystem::path& inidir, int kind, OlderLayout older = OlderLayout::Convert);

// Writes a list group file whole through a temporary file renamed over the old one: the header, then entries
// 1..header.count of `list` (entry 0 unused). Throws std::runtime_error when the file cannot be written; the old
// file is then whole.
void writegroupfile(const std::filesystem::path& path, const SerialHeader& header, const std::vector<SerialRec>& list);

} // namespace store
