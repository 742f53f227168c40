// Several file changes kept or undone together, through backups beside the files.
#include "platform/file_transaction.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/files.h"

namespace platform {

namespace {

std::filesystem::path key(const std::filesystem::path& file)
{
    return std::filesystem::absolute(file).lexically_normal();
}

} // namespace

FileTransaction::~FileTransaction() { rollback(); }

void FileTransaction::checkopen() const
{
    if (ended_)
        throw std::logic_error("file transaction already ended");
}

void FileTransaction::keep(const std::filesystem::path& file)
{
    checkopen();
    const std::filesystem::path k = key(file);
    if (std::any_of(kept_.begin(), kept_.end(), [&](const Kept& e) { return e.file == k; }))
        return;
    Kept entry { k, {} };
    if (std::filesystem::exists(k)) {
        std::filesystem::path backup = temporary_path(k);
        try {
            std::filesystem::copy_file(k, backup, std::filesystem::copy_options::overwrite_existing);
        } catch (const std::filesystem::filesystem_error&) {
            std::error_code ignored;
            std::filesystem::remove(backup, ignored);
            throw;
        }
        entry.backup = std::move(backup);
    }
    kept_.push_back(std::move(entry));
}

void FileTransaction::write(const std::filesystem::path& file, std::string_view bytes)
{
    keep(file);
    write_file_atomically(file, bytes);
}

void FileTransaction::copy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    keep(to);
    copy_file_atomically(from, to);
}

void FileTransaction::remove(const std::filesystem::path& file)
{
    keep(file);
    std::filesystem::remove(file);
}

void FileTransaction::commit()
{
    checkopen();
    for (const Kept& e : kept_)
        if (isfile(e.file))
            sync_file(e.file);
    ended_ = true;
    for (const Kept& e : kept_)
        if (!e.backup.empty()) {
            std::error_code ignored;
            std::filesystem::remove(e.backup, ignored);
        }
    kept_.clear();
}

std::vector<std::filesystem::path> FileTransaction::rollback()
{
    std::vector<std::filesystem::path> failed;
    if (ended_)
        return failed;
    ended_ = true;
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        std::error_code ec;
        if (it->backup.empty()) {
            std::filesystem::remove(it->file, ec);
        } else {
            std::filesystem::rename(it->backup, it->file, ec);
        }
        if (ec)
            failed.push_back(it->file);
    }
    kept_.clear();
    return failed;
}

std::vector<std::filesystem::path> FileTransaction::files() const
{
    std::vector<std::filesystem::path> out;
    for (const Kept& e : kept_)
        out.push_back(e.file);
    return out;
}

} // namespace platform
