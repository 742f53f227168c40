// The deleted and added lists (vemo.del, vemo.add) and the company URL list (企業url.txt).
#pragma once

#include <filesystem>
#include <string_view>

#include "store/database.h"

namespace store {

// Load vemo.del / vemo.add from system_dir into deleted_header and deleted_table (added_…). A missing file
// (or folder) gives an empty list and is not created; with a count of 0 the table is left as it was. A
// header count that is negative or larger than the entries the file holds becomes the number of entries
// held, which are loaded; the result is then false, for the caller to name the file. Throws std::runtime_error
// when the file cannot be read.
bool loaddelfile(Database& db, const std::filesystem::path& system_dir);
bool loadaddfile(Database& db, const std::filesystem::path& system_dir);
// loadaddfile into a header and table of the caller's, as they stand (the table is left as it was for a count of 0).
bool loadaddfile(const std::filesystem::path& system_dir, DelAddHeader& header, std::vector<DelAddRec>& table);

// Removes the first entry of the deleted list whose 8-character code equals the code left-aligned in 8
// characters, and rewrites vemo.del whole (its header with the count lowered, the 16-byte text blank and
// the fields at offsets 24 and 26 zero). A code that no entry has changes neither the list nor the file.
void removedeleted(Database& db, const std::filesystem::path& system_dir, std::string_view code);

// Rebuilds url_table and url_count from 企業url.txt in system_dir, sorted by code; a missing list is an empty
// one, and reading creates nothing (a data folder that cannot be written still opens). Only http and https addresses
// are kept; any other address reads as none.
void loadurllist(Database& db, const std::filesystem::path& system_dir);

// The company URL list of a folder as loadurllist sets url_table and url_count from it, read and sorted apart from
// any database (so that it can be done on another thread while other files load).
struct UrlList {
    std::filesystem::path system_dir; // the folder it was read from
    std::vector<UrlRec> table;
    int count = 0;
};
UrlList readurllist(const std::filesystem::path& system_dir);
// loadurllist from a list read ahead: the same tables as reading system_dir now when the list was read from it,
// which is then read anew.
void loadurllistahead(Database& db, const std::filesystem::path& system_dir, UrlList ahead);

} // namespace store
