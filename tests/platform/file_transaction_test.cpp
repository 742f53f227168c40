// The file transaction: changes kept by a commit, undone by a rollback or by an exception that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/piece_file.h"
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

// A file's new bytes written in pieces beside it, out of sight until they are complete, then put in its place: a
// commit keeps them, a rollback brings the old file back, and a writing given up leaves nothing behind.
TEST_F(FileTransactionTest, AFileWrittenInPiecesTakesItsPlaceWholeAndGoesBackByARollback)
{
    // The folder less the temporary files, which a file system without nameless files shows while pieces are out.
    const auto visible = [&] {
        std::map<std::string, std::string> files = snapshot(dir.path());
        std::erase_if(files, [](const auto& f) { return is_temporary_name(f.first); });
        return files;
    };
    for (bool commit : { true, false }) {
        FileTransaction t;
        PieceFile pieces(dir / "master.sys");
        pieces.append("new ");
        pieces.append("");
        pieces.append("master in pieces");
        EXPECT_EQ(pieces.size(), 20u);
        EXPECT_EQ(visible(), before) << "nothing shows before the pieces are placed";
        t.place(pieces.finish(), dir / "master.sys");
        EXPECT_EQ(read_bytes(dir / "master.sys"), "new master in pieces");
        std::map<std::string, std::string> expected = before;
        if (commit) {
            t.commit();
            expected["master.sys"] = "new master in pieces";
        } else {
            EXPECT_TRUE(t.rollback().empty());
        }
        EXPECT_EQ(snapshot(dir.path()), expected) << commit;
        if (commit)
            write_bytes(dir / "master.sys", "old master");
    }

    {
        PieceFile given_up(dir / "list.del");
        given_up.append(std::string(100000, 'x'));
    }
    PieceFile discarded(dir / "list.del");
    discarded.append("part");
    discarded.discard();
    EXPECT_EQ(snapshot(dir.path()), before) << "no piece left behind";
    PieceFile nowhere(dir / "missing" / "file.txt");
    EXPECT_THROW(nowhere.append("bytes"), FileError);
}

// Day files moved down one number by renames: a commit keeps the moves, a rollback or a transaction dropped
// unfinished brings every file back, also one renamed to a name that was not there.
TEST_F(FileTransactionTest, RenamedFilesStayMovedByACommitAndComeBackByARollback)
{
    const auto rotate = [this](FileTransaction& t) {
        t.remove(dir / "old.add");
        t.rename(dir / "list.del", dir / "old.add");
        t.rename(dir / "master.sys", dir / "list.del");
        t.write(dir / "master.sys", "today");
        t.rename(dir / "backup.sys", dir / "fresh.sys");
    };
    for (const char* end : { "rollback", "destroyed", "commit" }) {
        {
            FileTransaction t;
            rotate(t);
            std::map<std::string, std::string> moved = before;
            moved["old.add"] = "old list";
            moved["list.del"] = "old master";
            moved["master.sys"] = "today";
            moved.erase("backup.sys");
            moved["fresh.sys"] = "saved list";
            std::map<std::string, std::string> now = snapshot(dir.path());
            std::erase_if(now, [](const auto& f) {
                return f.first.find(".undo") != std::string::npos || f.first.find(".jnl") != std::string::npos;
            });
            EXPECT_EQ(now, moved) << end;
            if (std::string(end) == "rollback") {
                EXPECT_TRUE(t.rollback().empty());
            } else if (std::string(end) == "commit") {
                t.commit();
                EXPECT_EQ(snapshot(dir.path()), moved) << "no side file or journal is left";
                continue;
            }
        }
        EXPECT_EQ(snapshot(dir.path()), before) << end;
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

namespace {

// Writes bytes at an offset of a file in place, as a record writer does (the file is made when missing).
void pwritebytes(const fs::path& file, std::uint64_t offset, const std::string& bytes)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << file;
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Runs `work` in a child that ends without unwinding (as a kill does: no rollback, no destructor).
void inkilledchild(const std::function<void()>& work)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's work failed";
}

struct InPlaceCase {
    const char* name;
    std::function<void(FileTransaction&, const fs::path&)> change;
    std::map<std::string, std::string> changed; // the files that differ from the fixture once committed
};

// Changes in place of every shape: a record inside a file, one across its end, writes past it with a gap, a file
// grown by appends, a place written twice, a file made by a record write.
std::vector<InPlaceCase> inplacecases()
{
    return {
        { "a record inside the file",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "prices.dat", 4, 4);
                pwritebytes(d / "prices.dat", 4, "ZZZZ");
            },
            { { "prices.dat", "AAAAZZZZCCCC" } } },
        { "a record across the end",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "prices.dat", 8, 8);
                pwritebytes(d / "prices.dat", 8, "ZZZZYYYY");
            },
            { { "prices.dat", "AAAABBBBZZZZYYYY" } } },
        { "a record past the end",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "prices.dat", 16, 4);
                pwritebytes(d / "prices.dat", 16, "ZZZZ");
            },
            { { "prices.dat", std::string("AAAABBBBCCCC") + std::string(4, '\0') + "ZZZZ" } } },
        { "appends after the length was kept",
            [](FileTransaction& t, const fs::path& d) {
                t.keeplength(d / "master.sys");
                pwritebytes(d / "master.sys", 10, "++");
                t.keeplength(d / "master.sys");
                pwritebytes(d / "master.sys", 12, "--");
                t.keeprange(d / "master.sys", 11, 2);
                pwritebytes(d / "master.sys", 11, "**");
            },
            { { "master.sys", "old master+**-" } } },
        { "a place written twice and a wider range over it",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "prices.dat", 4, 4);
                pwritebytes(d / "prices.dat", 4, "1111");
                t.keeprange(d / "prices.dat", 4, 4);
                pwritebytes(d / "prices.dat", 4, "2222");
                t.keeprange(d / "prices.dat", 0, 12);
                pwritebytes(d / "prices.dat", 0, "333333333333");
                t.keeprange(d / "prices.dat", 6, 2);
                pwritebytes(d / "prices.dat", 6, "44");
            },
            { { "prices.dat", "333333443333" } } },
        { "several records at once, overlapping and past the end",
            [](FileTransaction& t, const fs::path& d) {
                t.keepranges(d / "prices.dat", { { 8, 2 }, { 0, 2 }, { 1, 4 }, { 10, 6 }, { 3, 0 } });
                pwritebytes(d / "prices.dat", 8, "99");
                pwritebytes(d / "prices.dat", 0, "77");
                pwritebytes(d / "prices.dat", 1, "6666");
                pwritebytes(d / "prices.dat", 10, "555555");
                t.keepranges(d / "prices.dat", { { 2, 2 }, { 12, 2 } });
                pwritebytes(d / "prices.dat", 2, "44");
            },
            { { "prices.dat", "76446BBB99555555" } } },
        { "ranges of several files in one entry: one inside, one across the end, one made",
            [](FileTransaction& t, const fs::path& d) {
                t.keepranges({ { d / "prices.dat", { { 4, 4 } } }, { d / "master.sys", { { 8, 4 } } },
                    { d / "new.dat", { { 2, 2 } } } });
                pwritebytes(d / "prices.dat", 4, "ZZZZ");
                pwritebytes(d / "master.sys", 8, "++++");
                pwritebytes(d / "new.dat", 2, "NN");
                t.keepranges({ { d / "prices.dat", { { 0, 8 } } }, { d / "master.sys", { { 12, 2 } } } });
                pwritebytes(d / "prices.dat", 0, "11111111");
                pwritebytes(d / "master.sys", 12, "--");
            },
            { { "prices.dat", "11111111CCCC" }, { "master.sys", "old mast++++--" },
                { "new.dat", std::string(2, '\0') + "NN" } } },
        { "a file made by a record write",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "new.dat", 4, 4);
                pwritebytes(d / "new.dat", 4, "NNNN");
                t.keeplength(d / "new.dat");
            },
            { { "new.dat", std::string(4, '\0') + "NNNN" } } },
        { "most of a file changed after it was kept by a link, and lengthened",
            [](FileTransaction& t, const fs::path& d) {
                t.keepmost(d / "prices.dat");
                pwritebytes(d / "prices.dat", 0, "XXXXYYYY");
                t.keeprange(d / "prices.dat", 12, 4);
                pwritebytes(d / "prices.dat", 12, "ZZZZ");
                t.keepmost(d / "prices.dat");
                pwritebytes(d / "prices.dat", 8, "WW");
            },
            { { "prices.dat", "XXXXYYYYWWCCZZZZ" } } },
        { "a record kept, then most of the file",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "prices.dat", 4, 4);
                pwritebytes(d / "prices.dat", 4, "1111");
                t.keepmost(d / "prices.dat");
                pwritebytes(d / "prices.dat", 0, "2222");
            },
            { { "prices.dat", "22221111CCCC" } } },
        { "a file not there kept for most of its bytes",
            [](FileTransaction& t, const fs::path& d) {
                t.keepmost(d / "new.dat");
                pwritebytes(d / "new.dat", 0, "NEW");
            },
            { { "new.dat", "NEW" } } },
        { "a record kept, then the file kept whole and rewritten",
            [](FileTransaction& t, const fs::path& d) {
                t.keeprange(d / "prices.dat", 0, 4);
                pwritebytes(d / "prices.dat", 0, "XXXX");
                t.keep(d / "prices.dat");
                pwritebytes(d / "prices.dat", 4, "YYYY");
                t.write(d / "prices.dat", "whole");
                t.keeprange(d / "prices.dat", 0, 2);
                pwritebytes(d / "prices.dat", 0, "WW");
            },
            { { "prices.dat", "WWole" } } },
    };
}

} // namespace

TEST_F(FileTransactionTest, ChangesInPlaceAreKeptByACommitAndUndoneByARollback)
{
    for (const InPlaceCase& c : inplacecases()) {
        {
            FileTransaction t;
            c.change(t, dir.path());
            t.commit();
        }
        std::map<std::string, std::string> expected = before;
        for (const auto& [name, bytes] : c.changed)
            expected[name] = bytes;
        EXPECT_EQ(snapshot(dir.path()), expected) << c.name << ": committed, with no journal or side file left";
        for (const auto& [name, bytes] : before)
            write_bytes(dir / name, bytes);
        fs::remove(dir / "new.dat");

        {
            FileTransaction t;
            c.change(t, dir.path());
            EXPECT_NE(snapshot(dir.path()), before) << c.name;
            EXPECT_TRUE(t.rollback().empty()) << c.name;
        }
        EXPECT_EQ(snapshot(dir.path()), before) << c.name << ": rolled back";
    }
}

TEST_F(FileTransactionTest, ARecordWrittenInPlaceJournalsItsOldBytesNotTheWholeFile)
{
    const std::string big(1 << 20, 'b');
    write_bytes(dir / "big.dat", big);
    FileTransaction t;
    t.keeprange(dir / "big.dat", 4000, 100);
    pwritebytes(dir / "big.dat", 4000, std::string(100, 'x'));
    t.keeplength(dir / "big.dat");
    pwritebytes(dir / "big.dat", big.size(), "appended");
    ASSERT_TRUE(fs::exists(dir / "vemo.jnl"));
    EXPECT_LT(fs::file_size(dir / "vemo.jnl"), 400u) << "old bytes and a length, no copy";
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(is_undo_name(e.path().filename().string())) << e.path();
    t.rollback();
    EXPECT_EQ(read_bytes(dir / "big.dat"), big);
    EXPECT_FALSE(fs::exists(dir / "vemo.jnl"));
}

TEST_F(FileTransactionTest, AFileKeptForMostOfItsBytesKeepsItsOldContentWithoutACopy)
{
    struct stat old { };
    ASSERT_EQ(::stat((dir / "prices.dat").c_str(), &old), 0);
    FileTransaction t;
    t.keepmost(dir / "prices.dat");
    fs::path side;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (is_undo_name(e.path().filename().string()))
            side = e.path();
    ASSERT_FALSE(side.empty()) << "the old content under its side name";
    struct stat kept {
    }, now {};
    ASSERT_EQ(::stat(side.c_str(), &kept), 0);
    ASSERT_EQ(::stat((dir / "prices.dat").c_str(), &now), 0);
    EXPECT_EQ(kept.st_ino, old.st_ino) << "the old file itself, not a copy of it";
    EXPECT_NE(now.st_ino, old.st_ino) << "the caller changes a copy";
    EXPECT_EQ(now.st_mode, old.st_mode);
    EXPECT_EQ(read_bytes(dir / "prices.dat"), before.at("prices.dat"));
    pwritebytes(dir / "prices.dat", 0, "QQQQ");
    EXPECT_EQ(read_bytes(side), before.at("prices.dat"));
    t.commit();
    EXPECT_EQ(read_bytes(dir / "prices.dat"), "QQQQBBBBCCCC");
    EXPECT_FALSE(fs::exists(side));
}

TEST_F(FileTransactionTest, RangesOfSeveralFilesJournalNothingWhenOneCannotBeRead)
{
    fs::create_directory(dir / "folder.dat");
    {
        FileTransaction t;
        EXPECT_THROW(t.keepranges({ { dir / "prices.dat", { { 0, 4 } } }, { dir / "folder.dat", { { 0, 4 } } } }),
            fs::filesystem_error);
        EXPECT_FALSE(fs::exists(dir / "vemo.jnl")) << "no entry for the file that could be read either";
        EXPECT_THROW(t.keepranges({ { dir / "prices.dat", { { 0, 4 } } }, { dir / "prices.dat", { { 8, 4 } } } }),
            std::invalid_argument);
        EXPECT_FALSE(fs::exists(dir / "vemo.jnl"));
        t.keepranges({ { dir / "prices.dat", { { 0, 4 } } } });
        pwritebytes(dir / "prices.dat", 0, "XXXX");
        EXPECT_TRUE(t.rollback().empty());
    }
    fs::remove(dir / "folder.dat");
    EXPECT_EQ(snapshot(dir.path()), before) << "the first refusal left prices.dat's range free to journal later";
}

TEST_F(FileTransactionTest, TheJournalGoesIntoTheFolderItIsGiven)
{
    TempDir other;
    FileTransaction t(other.path());
    t.keeprange(dir / "prices.dat", 0, 4);
    EXPECT_TRUE(fs::exists(other / "vemo.jnl"));
    EXPECT_FALSE(fs::exists(dir / "vemo.jnl"));
    pwritebytes(dir / "prices.dat", 0, "QQQQ");
    t.commit();
    EXPECT_FALSE(fs::exists(other / "vemo.jnl"));
    EXPECT_EQ(read_bytes(dir / "prices.dat"), "QQQQBBBBCCCC");
}

TEST_F(FileTransactionTest, AJournalLeftByAKillIsReplayedOnceByTheNextStart)
{
    for (const InPlaceCase& c : inplacecases()) {
        inkilledchild([&] {
            FileTransaction t;
            change(t, dir.path());
            c.change(t, dir.path());
            ::_exit(0);
        });
        ASSERT_TRUE(fs::exists(dir / "vemo.jnl")) << c.name;
        // The side files the journal names survive the tidy of temporary files.
        const std::vector<fs::path> sides = journalsidefiles(dir.path());
        EXPECT_FALSE(sides.empty()) << c.name;
        remove_temporary_files(dir.path(), sides);
        for (const fs::path& side : sides)
            EXPECT_TRUE(fs::exists(side)) << c.name << side;

        const JournalReplay first = replayjournal(dir.path());
        EXPECT_TRUE(first.found) << c.name;
        EXPECT_TRUE(first.failed.empty()) << c.name;
        EXPECT_FALSE(first.restored.empty()) << c.name;
        EXPECT_EQ(snapshot(dir.path()), before) << c.name;
        const JournalReplay second = replayjournal(dir.path());
        EXPECT_FALSE(second.found) << c.name;
        EXPECT_EQ(snapshot(dir.path()), before) << c.name;
    }
}

TEST_F(FileTransactionTest, ATornLastEntryIsIgnoredForItsChangeWasNeverMade)
{
    // The child journals a record and dies before writing it; the journal's last entry is then cut at every
    // length or has a byte changed, as a kill while journalling leaves it.
    inkilledchild([&] {
        FileTransaction t;
        t.write(dir / "master.sys", "new master");
        t.keeprange(dir / "prices.dat", 0, 4);
        pwritebytes(dir / "prices.dat", 0, "ZZZZ");
        t.keeprange(dir / "prices.dat", 8, 4);
        ::_exit(0);
    });
    const std::string whole = read_bytes(dir / "vemo.jnl");
    const std::map<std::string, std::string> killed = snapshot(dir.path());
    // The last entry: 25 bytes fixed, the path "prices.dat", the 4 old bytes and its sum.
    const std::size_t last = 25 + 10 + 4 + 4;
    ASSERT_GT(whole.size(), last);
    std::vector<std::string> torn;
    for (std::size_t cut = 1; cut <= last; ++cut)
        torn.push_back(whole.substr(0, whole.size() - cut));
    for (std::size_t at : { std::size_t { 0 }, std::size_t { 4 }, std::size_t { 26 }, last - 1 }) {
        std::string changed = whole;
        changed[whole.size() - last + at] ^= 0x5a;
        torn.push_back(changed);
    }
    for (std::size_t i = 0; i < torn.size(); ++i) {
        for (const auto& [name, bytes] : killed)
            write_bytes(dir / name, bytes);
        write_bytes(dir / "vemo.jnl", torn[i]);
        const JournalReplay r = replayjournal(dir.path());
        EXPECT_TRUE(r.found && r.failed.empty()) << "case " << i;
        EXPECT_EQ(snapshot(dir.path()), before) << "case " << i;
    }
}

TEST_F(FileTransactionTest, AJournalAnOpenTransactionHoldsIsNotReplayed)
{
    FileTransaction t;
    t.keeprange(dir / "prices.dat", 0, 4);
    pwritebytes(dir / "prices.dat", 0, "ZZZZ");
    EXPECT_FALSE(replayjournal(dir.path()).found);
    EXPECT_EQ(read_bytes(dir / "prices.dat"), "ZZZZBBBBCCCC");
    // A second transaction on the same folder meanwhile journals beside it and is undone on its own.
    {
        FileTransaction inner;
        inner.write(dir / "master.sys", "inner");
        EXPECT_TRUE(fs::exists(dir / "vemo.1.jnl"));
    }
    EXPECT_EQ(read_bytes(dir / "master.sys"), "old master");
    t.rollback();
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(FileTransactionTest, ANewTransactionFirstUndoesAJournalLeftByAKill)
{
    inkilledchild([&] {
        FileTransaction t;
        change(t, dir.path());
        ::_exit(0);
    });
    FileTransaction t;
    t.keeprange(dir / "prices.dat", 0, 4);
    std::map<std::string, std::string> now = snapshot(dir.path());
    EXPECT_EQ(now.erase("vemo.jnl"), 1u) << "the new run's own journal";
    EXPECT_EQ(now, before) << "the killed run undone before the new one changed anything";
    t.rollback();
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(FileTransactionTest, AJournalThatCannotBeWrittenChangesNothing)
{
    // The journal's folder is a file: the first change that needs an entry throws before it is made.
    write_bytes(dir / "not-a-folder", "x");
    before = snapshot(dir.path());
    for (auto change_one : std::vector<std::function<void(FileTransaction&)>> {
             [&](FileTransaction& t) { t.keeprange(dir / "prices.dat", 0, 4); },
             [&](FileTransaction& t) { t.keeplength(dir / "prices.dat"); },
             [&](FileTransaction& t) { t.keep(dir / "prices.dat"); },
             [&](FileTransaction& t) { t.write(dir / "master.sys", "never"); },
             [&](FileTransaction& t) { t.remove(dir / "master.sys"); },
             [&](FileTransaction& t) {
                 t.write({ { dir / "made.txt", "never" }, { dir / "master.sys", "never" } });
             },
         }) {
        FileTransaction t(dir / "not-a-folder");
        EXPECT_THROW(change_one(t), FileError);
        EXPECT_TRUE(t.rollback().empty());
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// Several files replaced in one write: a file there, one made, one the transaction replaced already (its first
// state comes back) and one in another folder. A commit keeps them all; a rollback or a transaction dropped
// unfinished brings every file back byte for byte, with no side file left.
TEST_F(FileTransactionTest, SeveralFilesWrittenAtOnceStandOrFallTogether)
{
    TempDir other;
    const auto change_all = [&](FileTransaction& t) {
        t.write(dir / "list.del", "first new list");
        t.write({ { dir / "master.sys", "new master" }, { dir / "made.txt", "made" }, { dir / "list.del", "new list" },
            { other / "other.txt", "new other" } });
    };
    const struct {
        const char* name;
        void (*end)(FileTransaction&);
    } ends[] = {
        { "commit", [](FileTransaction& t) { t.commit(); } },
        { "rollback", [](FileTransaction& t) { EXPECT_TRUE(t.rollback().empty()); } },
        { "destroyed without a commit", [](FileTransaction&) {} },
    };
    for (const auto& e : ends) {
        fs::remove(dir / "made.txt");
        SetUp();
        write_bytes(other / "other.txt", "other");
        {
            FileTransaction t;
            change_all(t);
            EXPECT_EQ(read_bytes(dir / "list.del"), "new list") << e.name;
            e.end(t);
        }
        std::map<std::string, std::string> expected = before;
        std::string other_expected = "other";
        if (std::string_view(e.name) == "commit") {
            expected["master.sys"] = "new master";
            expected["made.txt"] = "made";
            expected["list.del"] = "new list";
            other_expected = "new other";
        }
        EXPECT_EQ(snapshot(dir.path()), expected) << e.name;
        EXPECT_EQ(snapshot(other.path()), (std::map<std::string, std::string> { { "other.txt", other_expected } }))
            << e.name;
    }
}

// Files kept ahead of their write (one named twice, one not there yet, one kept and never written) stand or fall
// with the write as if it had kept them itself; kept alone, nothing changes; no side file stays either way.
// The day's slot of every record of a price file: thousands of small ranges read a block of the file at a time,
// over blocks of every shape (a range across a block's edge, a range larger than a block, a byte past the end).
TEST_F(FileTransactionTest, ManySmallRangesOfALargeFileGoBackByteForByte)
{
    std::string big(3 * 1000 * 1000 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7 + i / 4000) % 26);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (std::uint64_t at = 40; at + 40 <= big.size(); at += 4000)
        ranges.emplace_back(at, 40);
    ranges.emplace_back((1u << 20) - 10, 20); // across the first block's edge
    ranges.emplace_back(1500000, 1200000); // more than a block, over many of the small ranges
    ranges.emplace_back(big.size(), 1); // the length
    for (const bool commit : { false, true }) {
        write_bytes(dir / "big.dat", big);
        std::string changed = big;
        {
            FileTransaction t;
            // Journalled in an order of the caller's, not the file's.
            std::vector<std::pair<std::uint64_t, std::uint64_t>> shuffled(ranges.rbegin(), ranges.rend());
            t.keepranges(dir / "big.dat", shuffled);
            for (const auto& [at, length] : ranges) {
                const std::string bytes(static_cast<std::size_t>(length), 'Z');
                pwritebytes(dir / "big.dat", at, bytes);
                changed.resize(std::max<std::size_t>(changed.size(), at + length));
                changed.replace(at, length, bytes);
            }
            EXPECT_LT(fs::file_size(dir / "vemo.jnl"), 2 * 1000 * 1000u) << "the ranges' old bytes, not the file";
            if (commit)
                t.commit();
        }
        EXPECT_EQ(read_bytes(dir / "big.dat"), commit ? changed : big) << commit;
        EXPECT_FALSE(fs::exists(dir / "vemo.jnl")) << commit;
    }
}

TEST_F(FileTransactionTest, FilesKeptAheadOfTheirWriteStandOrFallWithIt)
{
    // How the kept files are written: not at all, in one batch, or one by one without a flush each.
    enum class Write { None, Batch, EachUnflushed };
    const struct {
        const char* name;
        Write write;
        void (*end)(FileTransaction&);
        bool kept;
    } ends[] = {
        { "commit", Write::Batch, [](FileTransaction& t) { t.commit(); }, true },
        { "rollback", Write::Batch, [](FileTransaction& t) { EXPECT_TRUE(t.rollback().empty()); }, false },
        { "destroyed without a commit", Write::Batch, [](FileTransaction&) {}, false },
        { "unflushed, committed", Write::EachUnflushed, [](FileTransaction& t) { t.commit(); }, true },
        { "unflushed, rolled back", Write::EachUnflushed, [](FileTransaction& t) { EXPECT_TRUE(t.rollback().empty()); },
            false },
        { "unflushed, destroyed without a commit", Write::EachUnflushed, [](FileTransaction&) {}, false },
        { "kept alone, committed", Write::None, [](FileTransaction& t) { t.commit(); }, false },
        { "kept alone, rolled back", Write::None, [](FileTransaction& t) { EXPECT_TRUE(t.rollback().empty()); },
            false },
    };
    for (const auto& e : ends) {
        fs::remove(dir / "made.txt");
        SetUp();
        {
            FileTransaction t;
            t.keepforwrite(
                { dir / "master.sys", dir / "made.txt", dir / "list.del", dir / "old.add", dir / "master.sys" });
            // Kept, not yet changed.
            EXPECT_EQ(read_bytes(dir / "master.sys"), "old master") << e.name;
            if (e.write == Write::Batch)
                t.write({ { dir / "master.sys", "new master" }, { dir / "made.txt", "made" },
                    { dir / "list.del", "new list" } });
            if (e.write == Write::EachUnflushed) {
                t.write(dir / "master.sys", "new master", Flush::Later);
                t.write(dir / "made.txt", "made", Flush::Later);
                t.write(dir / "list.del", "new list", Flush::Later);
                EXPECT_EQ(read_bytes(dir / "list.del"), "new list") << e.name;
            }
            e.end(t);
        }
        std::map<std::string, std::string> expected = before;
        if (e.kept) {
            expected["master.sys"] = "new master";
            expected["made.txt"] = "made";
            expected["list.del"] = "new list";
        }
        EXPECT_EQ(snapshot(dir.path()), expected) << e.name;
    }
}

// A file named twice in one write is refused before anything changes.
TEST_F(FileTransactionTest, AFileNamedTwiceInOneWriteChangesNothing)
{
    FileTransaction t;
    EXPECT_THROW(
        t.write({ { dir / "master.sys", "one" }, { dir / "." / "master.sys", "two" } }), std::invalid_argument);
    t.commit();
    EXPECT_EQ(snapshot(dir.path()), before);
}

// Removing a file that is not there needs no journal entry: with a journal that cannot be written it still passes,
// and the folder is as it was.
TEST_F(FileTransactionTest, RemovingAFileThatIsNotThereJournalsNothing)
{
    write_bytes(dir / "not-a-folder", "x");
    before = snapshot(dir.path());
    FileTransaction t(dir / "not-a-folder");
    EXPECT_NO_THROW(t.remove(dir / "absent.add"));
    EXPECT_TRUE(t.files().empty());
    t.commit();
    EXPECT_EQ(snapshot(dir.path()), before);
}

} // namespace file_transaction_test
