// The file transaction: changes kept by a commit, undone by a rollback or by an exception that ends it.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "support/killed_write.h"
#include "support/temp_dir.h"

namespace file_transaction_test {

using namespace platform;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = read_bytes(e.path());
    return files;
}

// The changes every case makes: a record written in place, a file replaced whole, a file copied over another,
// a file removed, a file made.
void change(FileTransaction& t, const fs::path& dir)
{
    t.keep(dir / "prices.dat");
    {
        RecordFile f(dir / "prices.dat", 4, RecordFile::Mode::ReadWrite);
        Record r(4);
        r.bytes() = "ZZZZ";
        f.write(2, r);
    }
    t.write(dir / "master.sys", "new master");
    t.copy(dir / "backup.sys", dir / "list.del");
    t.remove(dir / "old.add");
    t.write(dir / "made.txt", "made in the transaction");
}

class FileTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_bytes(dir / "prices.dat", "AAAABBBBCCCC");
        write_bytes(dir / "master.sys", "old master");
        write_bytes(dir / "backup.sys", "saved list");
        write_bytes(dir / "list.del", "old list");
        write_bytes(dir / "old.add", "added");
        before = snapshot(dir.path());
    }
    TempDir dir;
    std::map<std::string, std::string> before;
};

} // namespace

TEST_F(FileTransactionTest, CommitKeepsEveryChangeAndLeavesNoBackup)
{
    FileTransaction t;
    change(t, dir.path());
    EXPECT_EQ(read_bytes(dir / "master.sys"), "new master") << "a change reads back at once";
    t.commit();
    EXPECT_FALSE(t.open());
    std::map<std::string, std::string> after = snapshot(dir.path());
    std::map<std::string, std::string> expected = before;
    expected["prices.dat"] = "AAAAZZZZCCCC";
    expected["master.sys"] = "new master";
    expected["list.del"] = "saved list";
    expected.erase("old.add");
    expected["made.txt"] = "made in the transaction";
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(t.rollback().empty());
    EXPECT_EQ(snapshot(dir.path()), expected) << "a rollback after the commit changes nothing";
}

TEST_F(FileTransactionTest, RollbackPutsEveryFileBackByteForByte)
{
    struct Case {
        const char* name;
        void (*end)(FileTransaction&);
    } cases[] = {
        { "rollback", [](FileTransaction& t) { EXPECT_TRUE(t.rollback().empty()); } },
        { "destroyed without a commit", [](FileTransaction&) {} },
    };
    for (const auto& c : cases) {
        {
            FileTransaction t;
            change(t, dir.path());
            EXPECT_NE(snapshot(dir.path()), before) << c.name;
            c.end(t);
        }
        EXPECT_EQ(snapshot(dir.path()), before) << c.name << ": the files as they were, no backup left";
    }
}

TEST_F(FileTransactionTest, AnExceptionThatEndsTheTransactionUndoesIt)
{
    try {
        FileTransaction t;
        change(t, dir.path());
        throw std::runtime_error("a later step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(FileTransactionTest, AFileKeptTwiceGoesBackToItsFirstState)
{
    FileTransaction t;
    t.write(dir / "master.sys", "first change");
    t.write(dir / "master.sys", "second change");
    t.remove(dir / "master.sys");
    EXPECT_FALSE(fs::exists(dir / "master.sys"));
    EXPECT_EQ(t.files().size(), 1u);
    t.rollback();
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(FileTransactionTest, AnEndedTransactionRefusesFurtherChanges)
{
    FileTransaction t;
    t.commit();
    EXPECT_THROW(t.keep(dir / "master.sys"), std::logic_error);
    EXPECT_THROW(t.commit(), std::logic_error);
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(FileTransactionTest, ABackupThatCannotBeMadeChangesNothing)
{
    // A folder stands where the backup of a file in it would be copied from: the copy fails.
    fs::create_directory(dir / "folder.dat");
    FileTransaction t;
    EXPECT_THROW(t.keep(dir / "folder.dat"), fs::filesystem_error);
    t.rollback();
    EXPECT_TRUE(fs::is_directory(dir / "folder.dat"));
    before["folder.dat"];
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(dir.path()))
        after[e.path().filename().string()] = e.is_directory() ? std::string() : read_bytes(e.path());
    EXPECT_EQ(after, before);
}

TEST_F(FileTransactionTest, AWriterKilledInsideLeavesEveryFileWholeOrTheBackupBeside)
{
    // A kill is no exception: nothing rolls back. Each file is then either as it was or as changed, never
    // half-written, and its backup lies beside it under a temporary name that the start-up clears away.
    const std::string big(20000, 'n');
    int kills = testing_support::killateverywrite(
        4000, 200000,
        [&] {
            FileTransaction t;
            t.write(dir / "master.sys", big);
            t.copy(dir / "master.sys", dir / "list.del");
            t.commit();
        },
        [&](std::uint64_t limit) {
            for (const char* name : { "master.sys", "list.del" }) {
                std::string bytes = read_bytes(dir / name);
                EXPECT_TRUE(bytes == before[name] || bytes == big) << name << " at " << limit;
            }
            remove_temporary_files(dir.path());
            write_bytes(dir / "master.sys", before["master.sys"]);
            write_bytes(dir / "list.del", before["list.del"]);
        });
    EXPECT_GT(kills, 1);
}

} // namespace file_transaction_test
