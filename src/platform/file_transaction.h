// FileTransaction: changes to several files that stand or fall together (a price update, a maintenance tool).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {

// Each file is backed up before its first change, beside it under a temporary name ("NAME.tmpNNNNNN", which the
// start-up of the copy that owns the data clears away should the program die with a transaction open). The
// changes themselves are made at once, so the files read back as changed while the transaction is open; commit()
// keeps them, rollback() puts every file back as it was before its first change, and a transaction destroyed
// without commit() (an exception, a stopped run) rolls back.
//
// Backups are copies on the same file system as their files, so a rollback is one rename per file. A record file
// changed in place is to be closed before the transaction ends: a rollback puts another file in its place.
class FileTransaction {
public:
    FileTransaction() = default;
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Call before changing a file in place (record writes): keeps a copy of the file as it is now, once per file
    // and transaction. A file that is not there yet is removed again by a rollback. Throws
    // std::filesystem::filesystem_error when the copy cannot be made (nothing is changed then), and
    // std::logic_error once the transaction has ended.
    void keep(const std::filesystem::path& file);
    // Replaces a file whole with these bytes (kept first), through a temporary file and a rename.
    void write(const std::filesystem::path& file, std::string_view bytes);
    // Replaces `to` whole with a copy of `from` (kept first), through a temporary file and a rename.
    void copy(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes a file (kept first, so a rollback brings it back); a file that is not there is no fault.
    void remove(const std::filesystem::path& file);

    // Keeps every change: flushes each changed file to the disk, then drops the backups. Throws
    // std::runtime_error when a file cannot be flushed; the transaction is then still open (a rollback or the
    // destructor undoes it).
    void commit();
    // Puts every file back as it was before its first change and removes the files the transaction made. Never
    // throws; returns the files it could not put back (empty when every one went back). Does nothing once ended.
    std::vector<std::filesystem::path> rollback();

    // True until commit() or rollback().
    bool open() const { return !ended_; }
    // The files changed so far, in the order they were first kept.
    std::vector<std::filesystem::path> files() const;

private:
    struct Kept {
        std::filesystem::path file;
        std::filesystem::path backup; // empty when the file was not there
    };
    void checkopen() const;
    std::vector<Kept> kept_;
    bool ended_ = false;
};

} // namespace platform
