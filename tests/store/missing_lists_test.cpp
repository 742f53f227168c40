// The company URL list and the split list when their file is missing: an empty list, and nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "store/lists.h"
#include "store/lookups.h"
#include "store/split_list.h"
#include "support/temp_dir.h"

namespace missing_lists_test {

using namespace store;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Every entry under a folder, by its path below it: a folder's entry is "<folder>", a file's its bytes.
std::map<std::string, std::string> tree(const fs::path& folder)
{
    // Maps each entry's path relative to folder to "<folder>" for a directory or to the file's
    // bytes, so two snapshots compare the whole tree, empty directories included.
    std::map<std::string, std::string> entries;
    // A folder that does not exist gives an empty map, so the directory iterator is never built
    // for it.
    if (!fs::exists(folder))
        return entries;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries[fs::relative(e.path(), folder).string()] = e.is_directory() ? "<folder>" : read_bytes(e.path());
    return entries;
}

// A database that still holds a list from an earlier load, so that an empty result shows.
Database withstalelists()
{
    Database db;
    // Row 0 of each table stays default and the stale entry sits in row 1, with the counts at 1,
    // so a loader that resets nothing fails the count check.
    db.url_table.resize(3);
    db.url_table[1].code = "IBM";
    db.url_table[1].address = "https://www.ibm.com/";
    db.url_count = 1;
    db.split_table.resize(2);
    db.split_table[1].code = "IBM";
    db.split_table[1].splits.resize(2);
    db.split_table[1].splits[1] = { Currency(2), 36000.0 };
    db.split_table[1].count = 1;
    db.split_count = 1;
    return db;
}

} // namespace

TEST(MissingLists, AMissingListReadsAsEmptyAndNothingIsCreated)
{
    // Pairs the list's file name with the function that loads it and a reader for the count that
    // function must reset.
    struct Loader {
        const char* file;
        std::function<void(Database&, const fs::path&)> load;
        std::function<int(const Database&)> count;
    };
    const Loader loaders[] = {
        { "企業url.txt", loadurllist, [](const Database& db) { return db.url_count; } },
        { "株式分割.txt", loadsplitlist, [](const Database& db) { return db.split_count; } },
    };
    struct Folder {
        const char* name;
        std::function<fs::path(const TempDir&, const std::string&)> make; // the system folder to read
    };
    // The list's file is absent in three ways: other store files present but not the list, a
    // system folder that does not exist, and a directory standing at the list's own path.
    const Folder folders[] = {
        { "a folder without the list",
            [](const TempDir& dir, const std::string&) {
                write_bytes(dir / "vemo.del", std::string(26, '\0'));
                write_bytes(dir / "vemo.sys", "header");
                return dir.path();
            } },
        { "a folder that is gone", [](const TempDir& dir, const std::string&) { return dir / "gone"; } },
        { "a folder in the list's place",
            [](const TempDir& dir, const std::string& file) {
                // The directory under the list's name holds a nested file, so the tree comparison
                // would catch a loader that deletes or replaces it.
                fs::create_directories(dir / file / "inner");
                write_bytes(dir / file / "inner" / "x.txt", "kept");
                return dir.path();
            } },
    };
    for (const Loader& l : loaders)
        for (const Folder& f : folders) {
            const std::string name = std::string(l.file) + " in " + f.name;
            TempDir dir;
            const fs::path system_dir = f.make(dir, l.file);
            // The snapshot is of the temporary root, not system_dir, so it still covers the case
            // where system_dir does not exist.
            const auto before = tree(dir.path());
            Database db = withstalelists();
            ASSERT_NO_THROW(l.load(db, system_dir)) << name;
            EXPECT_EQ(l.count(db), 0) << name;
            EXPECT_EQ(tree(dir.path()), before) << name << ": the folder is unchanged";
            EXPECT_FALSE(fs::is_regular_file(system_dir / l.file)) << name;
            // This is checked for every folder case: no loader may create the missing folder.
            EXPECT_FALSE(fs::exists(dir / "gone")) << name;
        }
}

TEST(MissingLists, TheStaleEntriesAreGoneAfterAMissingList)
{
    TempDir dir;
    Database db = withstalelists();
    // Both loaders read an empty folder after the stale rows were set, so the lookups below must
    // not find them.
    loadurllist(db, dir.path());
    loadsplitlist(db, dir.path());
    std::string ibm = "IBM";
    EXPECT_EQ(findcompanyurl(db, ibm), "");
    EXPECT_EQ(findsplit(db, ibm), kNoValue);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace missing_lists_test
