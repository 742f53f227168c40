// A transaction over several files with every kind of change, for the kill tests to stop at each file change.
// Usage: transaction_kill_driver FOLDER. Exits 0 once committed; 3 when the transaction failed and was rolled back
// (its message on stderr); 4 when the rollback left a file.
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/file_error.h"
#include "platform/file_transaction.h"

namespace {

namespace fs = std::filesystem;

// A write in place that fails as the transaction's own writes do.
void pwritebytes(const fs::path& file, std::uint64_t offset, const std::string& bytes)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw platform::FileError("cannot open " + file.string());
    bool ok
        = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw platform::FileError("cannot write " + file.string());
}

void shorten(const fs::path& file, std::uint64_t length)
{
    if (::truncate(file.c_str(), static_cast<off_t>(length)) != 0)
        throw platform::FileError("cannot cut " + file.string());
}

void changes(const fs::path& d)
{
    platform::FileTransaction t(d);
    t.keeprange(d / "prices.dat", 4, 8); // records in place
    pwritebytes(d / "prices.dat", 4, "11112222");
    t.keeprange(d / "prices.dat", 8, 12); // over a record already changed and past the end
    pwritebytes(d / "prices.dat", 8, "333344445555");
    t.keeplength(d / "log.txt"); // appends
    pwritebytes(d / "log.txt", 9, "appended\r\n");
    t.keep(d / "whole.dat"); // changed in place where the caller cannot say which bytes
    pwritebytes(d / "whole.dat", 2, "ww");
    shorten(d / "whole.dat", 5);
    t.keepmost(d / "most.dat"); // most of it changed in place, its old content kept by a link
    pwritebytes(d / "most.dat", 0, "ABCDEFGHIJKLMN");
    pwritebytes(d / "most.dat", 16, "past the end");
    t.keeprange(d / "most.dat", 14, 2); // kept already: nothing more to journal
    pwritebytes(d / "most.dat", 14, "OP");
    t.write(d / "master.sys", "the new master"); // replaced whole
    t.copy(d / "backup.sys", d / "list.del"); // replaced by a copy
    t.remove(d / "old.add"); // removed
    t.keeprange(d / "new.dat", 8, 8); // made by a record write
    pwritebytes(d / "new.dat", 8, "newrecrd");
    t.write(d / "made.txt", "made whole"); // made whole
    t.remove(d / "absent.add"); // not there: nothing to do
    t.write({ { d / "log.txt", "log replaced" }, { d / "batch.txt", "made in a batch" },
        { d / "made.txt", "made again" } }); // several at once: one there, one made, one made before
    t.keeprange(d / "master.sys", 0, 3); // a replaced file changed in place after
    pwritebytes(d / "master.sys", 0, "THE");
    // A batch kept ahead in one entry, then written file by file without a flush each: one there, one made, one
    // kept already.
    t.keepforwrite({ d / "report.txt", d / "profit.csv", d / "batch.txt" });
    t.write(d / "report.txt", "report made again", platform::Flush::Later);
    t.write(d / "profit.csv", "profit made", platform::Flush::Later);
    t.write(d / "batch.txt", "batch made again", platform::Flush::Later);
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: transaction_kill_driver FOLDER\n");
        return 2;
    }
    try {
        changes(argv[1]);
    } catch (const std::exception& e) {
        // The transaction rolled back as it was destroyed; a rollback that left a file kept its journal.
        std::fprintf(stderr, "failed: %s\n", e.what());
        return fs::exists(fs::path(argv[1]) / "vemo.jnl") ? 4 : 3;
    }
    return 0;
}
