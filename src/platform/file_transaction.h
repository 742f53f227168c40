// FileTransaction: changes to several files that stand or fall together (a price update, a maintenance tool).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace platform {

// Before the first change to a place the transaction records in a journal ("vemo.jnl") what undoes it: the old
// bytes of a range written in place, the old length of a file lengthened, "new" for a file that was not there, and
// for a file replaced, removed or kept whole a side file ("NAME.undoNNNNNN") that holds its old content. Each entry
// is appended and flushed to the disk before the change it covers, so a run killed at any point leaves a journal
// that replayjournal() at the next start turns back into the files as they were before the run.
//
// The changes themselves are made at once, so the files read back as changed while the transaction is open;
// commit() flushes each changed file once and drops the journal, rollback() replays it backwards, and a
// transaction destroyed without commit() (an exception, a stopped run) rolls back.
//
// A file changed in place is to be closed before the transaction ends: a rollback may put another file in its
// place. A file is cut shorter only after keep(): keeprange() and keeplength() undo writes and growth, not cuts.
class FileTransaction {
public:
    // The journal goes into `journal_dir`; an empty folder means the folder of the first file kept.
    explicit FileTransaction(std::filesystem::path journal_dir = {});
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Call before changing a file when the caller cannot say which bytes change: keeps its whole content, once per
    // file and transaction. A file that is not there yet is removed again by a rollback. Throws
    // std::filesystem::filesystem_error when the copy cannot be made and FileError when the journal cannot be
    // written (nothing is changed then), and std::logic_error once the transaction has ended.
    void keep(const std::filesystem::path& file);
    // keep() for a file of which most bytes will change in place: the old content is kept under the side name as a
    // hard link to the file as it stands, and the file's name takes a copy of it, which the caller changes. The old
    // bytes are not written a second time, and the copy needs no flush until commit(), so a file rewritten nearly
    // whole costs one writing, not two. Where no hard link can be made, as keep(). Throws as keep(), and
    // std::filesystem::filesystem_error when the copy cannot be made (the file is then as it was).
    void keepmost(const std::filesystem::path& file);
    // Before writing bytes [offset, offset + length) of a file in place: journals the old bytes of the part inside
    // the file's current length and the old length for any part past it; a file not there is journalled as new.
    // A place already journalled in this transaction costs nothing. Throws as keep().
    void keeprange(const std::filesystem::path& file, std::uint64_t offset, std::uint64_t length);
    // keeprange for several ranges of one file at once: one journal write and one flush for all of them (a day's
    // records in a price file). Throws as keep().
    void keepranges(
        const std::filesystem::path& file, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges);
    // Ranges of one file, [offset, offset + length) each.
    struct FileRanges {
        std::filesystem::path file;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    };
    // keepranges for several files at once: one journal write and one flush for all of them (a record blanked in
    // every price, margin and intraday file). A file not there is journalled as new first. Throws as keep();
    // nothing is journalled when one of the files cannot be read.
    void keepranges(const std::vector<FileRanges>& files);
    // Before appending to or lengthening a file: journals its current length (or "new" when absent). Throws as
    // keep().
    void keeplength(const std::filesystem::path& file);
    // Replaces a file whole with these bytes (its old content kept first), through a temporary file and a rename.
    // With Flush::Later the file is not flushed, now or by commit(), and commit() flushes its folder once: for the
    // many files of a batch that the next run makes again (keep them ahead with keepforwrite()), where a flush each
    // would cost more than the writing. A kill still leaves them as before or after; a power loss after the commit
    // may leave them short. Throws as keep(), and FileError when the file cannot be written.
    void write(const std::filesystem::path& file, std::string_view bytes, Flush flush = Flush::Each);
    // Replaces a file whole with `temp`, a complete and flushed temporary file beside it (PieceFile::finish), its old
    // content kept first: write() for a file whose bytes were written in pieces. The rename and the folder are
    // flushed before it returns. Throws as keep() (`temp` is then left to the caller), and FileError when the rename
    // fails.
    void place(const std::filesystem::path& temp, const std::filesystem::path& file);
    // write() for several files at once: one journal write and one flush for all their old contents, each file
    // flushed once it is in place and each folder once after. Throws as keep() (nothing changed then),
    // std::invalid_argument when a file is named twice, and FileError when a file cannot be written or flushed (the
    // transaction is then still open).
    void write(const std::vector<std::pair<std::filesystem::path, std::string_view>>& files);
    // What write() does first for these files, done ahead: their old contents kept as a replacement keeps them (a
    // side file each, or "new"), in one journal write and one flush, so that a caller that knows which files it will
    // replace (write whole, never change in place) can have that done while it makes their new bytes. A file named
    // twice is kept once; one kept already costs nothing, and write() then journals nothing more for it. A file kept
    // and never written stays as it was. Throws as keep().
    void keepforwrite(const std::vector<std::filesystem::path>& files);
    // Replaces `to` whole with a copy of `from` (its old content kept first), through a temporary file and a rename.
    void copy(const std::filesystem::path& from, const std::filesystem::path& to);
    // copy() for several files at once (pairs of from and to): one journal write and one flush for all their old
    // contents, each copy flushed once every one is in place (the disk writes them side by side) and each folder
    // once after. Throws as keep() (nothing changed then), std::invalid_argument when a file is named twice as `to`,
    // and std::filesystem::filesystem_error or FileError when a copy cannot be made or flushed (the transaction is
    // then still open).
    void copy(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& files);
    // Removes a file (its old content kept first, so a rollback brings it back); a file that is not there is no
    // fault, and costs no journal entry unless the transaction made it.
    void remove(const std::filesystem::path& file);
    // Renames `from` over `to` in the same folder, the old content of both kept first as hard links (no copy), so a
    // rollback brings both back: a day file moved down one number without copying its bytes. Throws as keep(), and
    // std::filesystem::filesystem_error when the rename fails.
    void rename(const std::filesystem::path& from, const std::filesystem::path& to);

    // Keeps every change: flushes each file changed in place to the disk, then drops the journal and the side
    // files. Throws FileError when a file cannot be flushed; the transaction is then still open (a rollback or the
    // destructor undoes it).
    void commit();
    // Puts every file back as it was before its first change and removes the files the transaction made. Never
    // throws; returns the files it could not put back (empty when every one went back; the journal then stays for
    // the next start to replay). Does nothing once ended.
    std::vector<std::filesystem::path> rollback();

    // True until commit() or rollback().
    bool open() const { return !ended_; }
    // The files changed so far, in the order they were first kept.
    std::vector<std::filesystem::path> files() const;

    // What undoes one change, as the journal holds it.
    struct Undo {
        enum class Kind : std::uint8_t { Bytes = 1, Length = 2, Created = 3, Whole = 4 };
        Kind kind = Kind::Bytes;
        std::filesystem::path file;
        std::uint64_t offset = 0; // Bytes: where the old bytes go; Length: the old length
        std::string bytes; // Bytes: the old bytes
        std::filesystem::path side; // Whole: the side file with the old content
    };

private:
    struct Tracked {
        std::filesystem::path file;
        enum class State { Partial, Created, Whole } state = State::Partial;
        bool length_kept = false;
        std::uint64_t old_length = 0; // bytes past it need no journal once length_kept
        std::map<std::uint64_t, std::uint64_t> ranges; // journalled [start, end) of the old bytes
        bool in_place = false; // changed by the caller in place: flushed by commit()
        bool gone = false; // removed or renamed into place unflushed: its folder is flushed by commit()
    };
    void checkopen() const;
    // What keeps the ranges of a tracked file not journalled yet: the entries (old bytes, old length) and the
    // journalled ranges and length once they are written.
    struct Pending {
        Tracked* tracked = nullptr;
        std::vector<Undo> undo;
        std::map<std::uint64_t, std::uint64_t> wanted;
        bool keep_length = false;
        std::uint64_t size = 0;
    };
    Pending pendingranges(Tracked& t, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) const;
    Tracked& track(const std::filesystem::path& key);
    Tracked* find(const std::filesystem::path& key);
    // Keeps the whole content of a tracked file in a side file: a copy before it is changed in place, a hard link
    // (no copy) when it is `replaced` by a new file.
    void keepwhole(Tracked& t, bool replaced);
    // The side file for keepwhole: a hard link to the file when it is to be replaced and the folder allows one, else
    // a copy. Throws std::filesystem::filesystem_error when the copy cannot be made.
    static std::filesystem::path sidefile(const std::filesystem::path& file, bool replaced);
    // Journals the replacement of each of these files (keys, each once) that the transaction does not keep whole
    // yet, and tracks them as kept whole.
    void keepreplaced(const std::vector<std::filesystem::path>& keys);
    // Appends the entries to the journal (made on the first) and flushes it once; throws FileError.
    void journal(const Undo& undo);
    void journal(std::vector<Undo> undo);
    void openjournal(const std::filesystem::path& first_file);
    void closejournal(bool remove);

    std::filesystem::path journal_dir_;
    std::filesystem::path journal_path_;
    int journal_fd_ = -1;
    std::uint64_t journal_length_ = 0;
    bool journal_broken_ = false;
    // The files in the order first kept (a deque, so that a reference to one stays good while more are added),
    // and the same by path, for a transaction that keeps thousands.
    std::deque<Tracked> tracked_;
    std::unordered_map<std::string, Tracked*> by_path_;
    std::vector<Undo> undo_;
    bool ended_ = false;
};

// What replayjournal() found and did.
struct JournalReplay {
    bool found = false; // an unfinished journal was there
    std::vector<std::filesystem::path> restored; // the files it put back, in the order undone
    std::vector<std::filesystem::path> failed; // the files it could not put back (the journal then stays)
};

// The journal file name a transaction uses in its folder.
inline constexpr std::string_view kJournalName = "vemo.jnl";

// Replays every unfinished journal in `folder` (left by a run that was killed or lost its power) backwards, so
// every file it names is as it was before that run, then removes the journal and its side files. A journal whose
// transaction is still open (another copy) is left alone; a torn last entry is ignored (its change was never
// made). Never throws. Runs before anything reads or tidies the files of the folder.
JournalReplay replayjournal(const std::filesystem::path& folder);

// The side files that the unfinished journals in `folder` name, which no tidy of temporary files may remove.
std::vector<std::filesystem::path> journalsidefiles(const std::filesystem::path& folder);

// What recoverfolders() did.
struct FolderRecovery {
    std::vector<std::filesystem::path> undone; // the folders whose journal was replayed
    std::vector<std::filesystem::path> failed; // the files that could not be put back
};

// What the start-up of the copy that owns the folders does before anything reads them: replays the journal of
// every folder, then removes the temporary files and side files that writes and transactions cut short left in
// them, except the side files a journal that could not be replayed still names. Never throws.
FolderRecovery recoverfolders(const std::vector<std::filesystem::path>& folders);

} // namespace platform
