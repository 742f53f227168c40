// Several file changes kept or undone together, through an undo journal flushed before each change.
#include "platform/file_transaction.h"
#include "platform/failure_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

#include "platform/file_error.h"
#include "platform/files.h"

namespace platform {

namespace fs = std::filesystem;
using Undo = FileTransaction::Undo;

namespace {

// The journal: this header, then one entry per change: a mark, the kind, the lengths of the path and the data,
// the offset, the path, the data, and a CRC-32 of all of these. A kill while an entry is written leaves it short
// or with a wrong sum: it is the last, and its change was never made, so the reader stops there.
constexpr std::string_view kHeader { "PKJNL01\n", 8 };
constexpr std::uint32_t kEntryMark = 0x544e454a;
constexpr std::size_t kEntryFixed = 4 + 1 + 4 + 8 + 8; // mark, kind, path length, offset, data length
constexpr std::uint32_t kMaxPathBytes = 1 << 16;
// Journals besides "vemo.jnl" for transactions opened while another holds it: "vemo.1.jnl" … "vemo.9.jnl".
constexpr int kMaxJournals = 10;

constexpr std::array<std::uint32_t, 256> crctable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

std::uint32_t crc32(std::string_view bytes)
{
    static constexpr std::array<std::uint32_t, 256> table = crctable();
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t get(std::string_view in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
            << (8 * i);
    return value;
}

fs::path key(const fs::path& file) { return fs::absolute(file).lexically_normal(); }

// A file inside the journal's folder is named relative to it, so a data folder moved as a whole still replays.
std::string storedname(const fs::path& file, const fs::path& dir)
{
    fs::path rel = file.lexically_relative(dir);
    if (!rel.empty() && *rel.begin() != "..")
        return rel.string();
    return file.string();
}

fs::path resolvedname(std::string_view name, const fs::path& dir)
{
    fs::path p { std::string(name) };
    return p.is_absolute() ? p : (dir / p).lexically_normal();
}

// `path` is the file's stored name (storedname), which entries of one file share.
std::string encode(const Undo& u, const std::string& path, const fs::path& dir)
{
    const std::string data = u.kind == Undo::Kind::Whole ? storedname(u.side, dir) : u.bytes;
    std::string out;
    out.reserve(kEntryFixed + path.size() + data.size() + 4);
    put(out, kEntryMark, 4);
    put(out, static_cast<std::uint8_t>(u.kind), 1);
    put(out, path.size(), 4);
    put(out, u.offset, 8);
    put(out, data.size(), 8);
    out += path;
    out += data;
    put(out, crc32(out), 4);
    return out;
}

std::vector<Undo> decode(std::string_view bytes, const fs::path& dir)
{
    std::vector<Undo> out;
    if (bytes.substr(0, kHeader.size()) != kHeader)
        return out;
    std::size_t at = kHeader.size();
    while (bytes.size() - at >= kEntryFixed + 4) {
        if (get(bytes, at, 4) != kEntryMark)
            break;
        const auto kind = static_cast<std::uint8_t>(get(bytes, at + 4, 1));
        const std::uint64_t path_length = get(bytes, at + 5, 4);
        const std::uint64_t offset = get(bytes, at + 9, 8);
        const std::uint64_t data_length = get(bytes, at + 17, 8);
        const std::size_t room = bytes.size() - at - kEntryFixed - 4;
        if (kind < 1 || kind > 4 || path_length == 0 || path_length > kMaxPathBytes || path_length > room
            || data_length > room - path_length)
            break;
        const std::size_t body = kEntryFixed + path_length + data_length;
        if (get(bytes, at + body, 4) != crc32(bytes.substr(at, body)))
            break;
        Undo u;
        u.kind = static_cast<Undo::Kind>(kind);
        u.file = resolvedname(bytes.substr(at + kEntryFixed, path_length), dir);
        u.offset = offset;
        std::string_view data = bytes.substr(at + kEntryFixed + path_length, data_length);
        if (u.kind == Undo::Kind::Whole)
            u.side = resolvedname(data, dir);
        else
            u.bytes = std::string(data);
        out.push_back(std::move(u));
        at += body + 4;
    }
    return out;
}

std::optional<std::string> readall(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool flushfile(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool undoone(const Undo& u)
{
    std::error_code ec;
    switch (u.kind) {
    case Undo::Kind::Bytes: {
        int fd = ::open(u.file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool ok = write_all_at(fd, u.bytes, u.offset);
        ::close(fd);
        return ok;
    }
    case Undo::Kind::Length:
        return ::truncate(u.file.c_str(), static_cast<off_t>(u.offset)) == 0;
    case Undo::Kind::Created:
        fs::remove(u.file, ec);
        return !ec;
    case Undo::Kind::Whole:
        // No side file: the kill came before it was made, so the file itself was never changed.
        if (!fs::exists(fs::symlink_status(u.side, ec)))
            return true;
        // Still the file itself (a hard link made before a replacement that never came): a rename between two
        // names of one file does nothing, so the side name goes.
        if (fs::equivalent(u.side, u.file, ec)) {
            fs::remove(u.side, ec);
            return !ec;
        }
        fs::rename(u.side, u.file, ec);
        return !ec;
    }
    return false;
}

// Undoes the changes backwards and flushes what it put back, so that the journal may go. Returns the files it
// could not put back, each once.
std::vector<fs::path> undoall(const std::vector<Undo>& undo, std::vector<fs::path>* restored = nullptr)
{
    std::vector<fs::path> failed;
    std::set<fs::path> files, folders;
    std::unordered_set<std::string> failed_named, restored_named;
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        if (!undoone(*it)) {
            if (failed_named.insert(it->file.native()).second)
                failed.push_back(it->file);
            continue;
        }
        if (restored && restored_named.insert(it->file.native()).second)
            restored->push_back(it->file);
        if (it->kind == Undo::Kind::Bytes || it->kind == Undo::Kind::Length)
            files.insert(it->file);
        else
            folders.insert(it->file.parent_path());
    }
    for (const fs::path& f : files)
        if (!flushfile(f) && failed_named.insert(f.native()).second)
            failed.push_back(f);
    for (const fs::path& d : folders) {
        try {
            sync_folder(d);
        } catch (const FileError&) {
        }
    }
    return failed;
}

// Adds [from, to) to a set of disjoint ranges, joined with the ranges it touches.
void joinrange(std::map<std::uint64_t, std::uint64_t>& ranges, std::uint64_t from, std::uint64_t to)
{
    auto it = ranges.lower_bound(from);
    if (it != ranges.begin() && std::prev(it)->second >= from)
        --it;
    while (it != ranges.end() && it->first <= to) {
        from = std::min(from, it->first);
        to = std::max(to, it->second);
        it = ranges.erase(it);
    }
    ranges[from] = to;
}

fs::path journalpath(const fs::path& folder, int n)
{
    return n == 0 ? folder / std::string(kJournalName) : folder / ("vemo." + std::to_string(n) + ".jnl");
}

struct ReplayOne {
    bool held = false; // an open transaction holds it
    bool replayed = false; // undone and removed
    JournalReplay result;
};

// Replays one journal file unless an open transaction holds its lock.
ReplayOne replayfile(const fs::path& journal)
{
    ReplayOne r;
    int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return r;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        r.held = true;
        return r;
    }
    r.result.found = true;
    std::optional<std::string> bytes = readall(fd);
    if (!bytes) {
        ::close(fd);
        r.result.failed.push_back(journal);
        return r;
    }
    const std::vector<Undo> undo = decode(*bytes, journal.parent_path());
    r.result.failed = undoall(undo, &r.result.restored);
    if (r.result.failed.empty()) {
        std::error_code ec;
        fs::remove(journal, ec);
        if (ec) {
            r.result.failed.push_back(journal);
        } else {
            r.replayed = true;
            try {
                sync_folder(journal.parent_path());
            } catch (const FileError&) {
            }
        }
    }
    ::close(fd);
    return r;
}

} // namespace

FileTransaction::FileTransaction(fs::path journal_dir)
    : journal_dir_(std::move(journal_dir))
{
}

FileTransaction::~FileTransaction() { rollback(); }

void FileTransaction::checkopen() const
{
    if (ended_)
        throw std::logic_error("file transaction already ended");
}

FileTransaction::Tracked* FileTransaction::find(const fs::path& k)
{
    auto it = by_path_.find(k.native());
    return it == by_path_.end() ? nullptr : it->second;
}

FileTransaction::Tracked& FileTransaction::track(const fs::path& k)
{
    if (Tracked* t = find(k))
        return *t;
    Tracked t;
    t.file = k;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(k, ec))) {
        Undo u;
        u.kind = Undo::Kind::Created;
        u.file = k;
        journal(u);
        t.state = Tracked::State::Created;
    }
    Tracked& added = tracked_.emplace_back(std::move(t));
    by_path_.emplace(added.file.native(), &added);
    return added;
}

void FileTransaction::openjournal(const fs::path& first_file)
{
    const fs::path dir = journal_dir_.empty() ? first_file.parent_path() : key(journal_dir_);
    for (int n = 0; n < kMaxJournals; ++n) {
        const fs::path path = journalpath(dir, n);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            // A journal left by a run that was killed is undone before this run changes anything; one that an open
            // transaction holds is left to it.
            ReplayOne old = replayfile(path);
            if (old.held)
                continue;
            if (!old.replayed)
                throw FileError("前回の更新を元に戻せません：" + path.string());
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        }
        if (fd < 0)
            throw FileError("ファイルに書き込めません：" + path.string() + "（" + reasontext(errno) + "）");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !write_all_at(fd, kHeader, 0)) {
            int error = errno;
            ::unlink(path.c_str());
            ::close(fd);
            throw FileError("ファイルに書き込めません：" + path.string() + "（" + reasontext(error) + "）");
        }
        journal_fd_ = fd;
        journal_path_ = path;
        journal_dir_ = dir;
        journal_length_ = kHeader.size();
        try {
            sync_folder(dir);
        } catch (const FileError&) {
            closejournal(true);
            throw;
        }
        return;
    }
    throw FileError("ファイルに書き込めません：" + journalpath(dir, 0).string() + "（他の更新が実行中です）");
}

void FileTransaction::closejournal(bool remove)
{
    if (journal_fd_ < 0)
        return;
    // Removed while still locked, so no other start can take it for a journal left by a kill.
    if (remove)
        ::unlink(journal_path_.c_str());
    ::close(journal_fd_);
    journal_fd_ = -1;
}

void FileTransaction::journal(const Undo& undo) { journal(std::vector<Undo> { undo }); }

void FileTransaction::journal(std::vector<Undo> undo)
{
    if (undo.empty())
        return;
    if (journal_fd_ < 0)
        openjournal(undo.front().file);
    if (journal_broken_)
        throw FileError("ファイルに書き込めません：" + journal_path_.string());
    std::string entries;
    const fs::path* named = nullptr;
    std::string stored;
    for (const Undo& u : undo) {
        // A slot of every record of a file is thousands of entries of one file, named once.
        if (named == nullptr || named->native() != u.file.native()) {
            named = &u.file;
            stored = storedname(u.file, journal_dir_);
        }
        entries += encode(u, stored, journal_dir_);
    }
    if (!write_all_at(journal_fd_, entries, journal_length_) || ::fdatasync(journal_fd_) != 0) {
        int error = errno;
        // Cut back, so that the next entry does not follow a torn one (which would hide it from a replay).
        if (::ftruncate(journal_fd_, static_cast<off_t>(journal_length_)) != 0)
            journal_broken_ = true;
        throw FileError("ファイルに書き込めません：" + journal_path_.string() + "（" + reasontext(error) + "）");
    }
    journal_length_ += entries.size();
    for (Undo& u : undo)
        undo_.push_back(std::move(u));
}

fs::path FileTransaction::sidefile(const fs::path& file, bool replaced)
{
    fs::path side;
    if (replaced) {
        // The old file stays as it is under the side name while a new one takes its place: a hard link, no copy.
        for (int attempt = 0; attempt < 100 && side.empty(); ++attempt) {
            fs::path name = undo_path(file);
            if (::link(file.c_str(), name.c_str()) == 0)
                side = std::move(name);
            else if (errno != EEXIST)
                break;
        }
    }
    if (side.empty())
        copy_file_to_new(file, file, side, true);
    return side;
}

void FileTransaction::keepwhole(Tracked& t, bool replaced)
{
    if (t.state != Tracked::State::Partial)
        return;
    const fs::path side = sidefile(t.file, replaced);
    Undo u;
    u.kind = Undo::Kind::Whole;
    u.file = t.file;
    u.side = side;
    try {
        journal(u);
    } catch (const FileError&) {
        std::error_code ignored;
        fs::remove(side, ignored);
        throw;
    }
    t.state = Tracked::State::Whole;
}

void FileTransaction::keep(const fs::path& file)
{
    checkopen();
    Tracked& t = track(key(file));
    keepwhole(t, false);
    t.in_place = true;
}

void FileTransaction::keepmost(const fs::path& file)
{
    checkopen();
    Tracked& t = track(key(file));
    t.in_place = true;
    if (t.state != Tracked::State::Partial)
        return;
    keepwhole(t, true);
    const fs::path side = undo_.back().side;
    std::error_code ec;
    if (!fs::equivalent(side, t.file, ec))
        return; // the side file is a copy: the file itself is changed in place, as after keep()
    // A kill from here on finds the side file and the journal entry: the replay puts the old file back whatever
    // name the copy reached, and the copy's pages need reach the disk only with the commit's flush.
    fs::path temp;
    try {
        copy_file_to_new(side, t.file, temp, false, false);
        fs::rename(temp, t.file);
    } catch (const std::filesystem::filesystem_error&) {
        if (!temp.empty())
            fs::remove(temp, ec);
        throw;
    }
    t.gone = true; // the new file's name is flushed with its folder by commit()
}

void FileTransaction::keeprange(const fs::path& file, std::uint64_t offset, std::uint64_t length)
{
    keepranges(file, { { offset, length } });
}

void FileTransaction::keepranges(
    const fs::path& file, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges)
{
    keepranges(std::vector<FileRanges> { FileRanges { file, ranges } });
}

void FileTransaction::keepranges(const std::vector<FileRanges>& files)
{
    checkopen();
    std::vector<Tracked*> tracked;
    tracked.reserve(files.size());
    for (const FileRanges& f : files) {
        Tracked& t = track(key(f.file));
        t.in_place = true;
        tracked.push_back(&t);
    }
    std::vector<Pending> pending;
    std::vector<Undo> undo;
    std::set<const Tracked*> named;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Tracked* t = tracked[i];
        if (t->state != Tracked::State::Partial)
            continue;
        // A file named twice would have its old bytes journalled twice, the second time as the first write left them.
        if (!named.insert(t).second)
            throw std::invalid_argument("one file named twice in one journal entry: " + t->file.string());
        Pending p = pendingranges(*t, files[i].ranges);
        for (Undo& u : p.undo)
            undo.push_back(std::move(u));
        p.undo.clear();
        pending.push_back(std::move(p));
    }
    journal(std::move(undo));
    for (Pending& p : pending) {
        p.tracked->ranges = std::move(p.wanted);
        if (p.keep_length) {
            p.tracked->length_kept = true;
            p.tracked->old_length = p.size;
        }
    }
}

FileTransaction::Pending FileTransaction::pendingranges(
    Tracked& t, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) const
{
    Pending p;
    p.tracked = &t;
    std::uint64_t size = t.old_length;
    if (!t.length_kept) {
        std::error_code ec;
        size = fs::file_size(t.file, ec);
        if (ec)
            throw fs::filesystem_error("cannot read the file's length", t.file, ec);
    }
    // The parts of the ranges inside the old length and not journalled yet, each once, with its old bytes; a range
    // past the old length needs the length kept.
    std::map<std::uint64_t, std::uint64_t> wanted = t.ranges;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> parts;
    bool longer = false;
    for (const auto& [offset, length] : ranges) {
        if (length == 0)
            continue;
        if (offset > UINT64_MAX - length)
            throw std::invalid_argument("range past the largest file offset: " + t.file.string());
        const std::uint64_t end = offset + length;
        longer = longer || end > size;
        const std::uint64_t stop = std::min(end, size);
        std::uint64_t at = offset;
        while (at < stop) {
            auto next = wanted.upper_bound(at);
            if (next != wanted.begin() && std::prev(next)->second > at) {
                at = std::prev(next)->second;
                continue;
            }
            const std::uint64_t until = next == wanted.end() ? stop : std::min(stop, next->first);
            parts.emplace_back(at, until);
            joinrange(wanted, at, until);
            at = until;
        }
    }
    if (!parts.empty()) {
        int fd = ::open(t.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw fs::filesystem_error("cannot read the file", t.file, std::error_code(errno, std::system_category()));
        // Many small parts (a day's slot of every record) are read a block of the file at a time, not each by a read
        // of its own: the blocks hold every page the parts lie on, which the caller's writes touch anyway.
        constexpr std::uint64_t kBlock = 1 << 20;
        std::vector<std::size_t> order(parts.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return parts[a] < parts[b]; });
        p.undo.resize(parts.size());
        std::string block;
        for (std::size_t i = 0; i < order.size();) {
            const std::uint64_t start = parts[order[i]].first;
            std::size_t j = i + 1;
            while (j < order.size() && parts[order[j]].second - start <= kBlock)
                ++j;
            const std::uint64_t end = parts[order[j - 1]].second;
            block.resize(static_cast<std::size_t>(end - start));
            std::size_t done = 0;
            while (done < block.size()) {
                ssize_t n = ::pread(fd, block.data() + done, block.size() - done, static_cast<off_t>(start + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    int error = n < 0 ? errno : EIO;
                    ::close(fd);
                    throw fs::filesystem_error(
                        "cannot read the file", t.file, std::error_code(error, std::system_category()));
                }
                done += static_cast<std::size_t>(n);
            }
            for (; i < j; ++i) {
                const auto& [from, to] = parts[order[i]];
                Undo& u = p.undo[order[i]];
                u.kind = Undo::Kind::Bytes;
                u.file = t.file;
                u.offset = from;
                u.bytes.assign(block, static_cast<std::size_t>(from - start), static_cast<std::size_t>(to - from));
            }
        }
        ::close(fd);
    }
    p.keep_length = longer && !t.length_kept;
    if (p.keep_length) {
        Undo u;
        u.kind = Undo::Kind::Length;
        u.file = t.file;
        u.offset = size;
        p.undo.push_back(std::move(u));
    }
    p.wanted = std::move(wanted);
    p.size = size;
    return p;
}

void FileTransaction::keeplength(const fs::path& file)
{
    checkopen();
    Tracked& t = track(key(file));
    t.in_place = true;
    if (t.state != Tracked::State::Partial || t.length_kept)
        return;
    std::error_code ec;
    const std::uint64_t size = fs::file_size(t.file, ec);
    if (ec)
        throw fs::filesystem_error("cannot read the file's length", t.file, ec);
    Undo u;
    u.kind = Undo::Kind::Length;
    u.file = t.file;
    u.offset = size;
    journal(u);
    t.length_kept = true;
    t.old_length = size;
}

void FileTransaction::write(const fs::path& file, std::string_view bytes, Flush flush)
{
    checkopen();
    Tracked& t = track(key(file));
    keepwhole(t, true);
    write_file_atomically(file, bytes, 0644, flush);
    t.in_place = false;
    if (flush == Flush::Later)
        t.gone = true;
}

void FileTransaction::place(const fs::path& temp, const fs::path& file)
{
    checkopen();
    Tracked& t = track(key(file));
    keepwhole(t, true);
    if (std::rename(temp.c_str(), file.c_str()) != 0)
        throw FileError("ファイルに書き込めません：" + file.string() + "（" + reasontext(errno) + "）");
    t.in_place = false;
    sync_folder(file.parent_path());
}

void FileTransaction::keepforwrite(const std::vector<fs::path>& files)
{
    checkopen();
    std::vector<fs::path> keys;
    std::unordered_set<std::string> seen;
    for (const fs::path& f : files) {
        fs::path k = key(f);
        if (seen.insert(k.native()).second)
            keys.push_back(std::move(k));
    }
    keepreplaced(keys);
}

void FileTransaction::keepreplaced(const std::vector<fs::path>& keys)
{
    // What undoes each replacement, journalled at once: "new" for a file not there, else a side file that keeps the
    // old content, unless the transaction keeps it already.
    std::vector<Undo> undo;
    std::vector<Tracked::State> states(keys.size(), Tracked::State::Whole);
    try {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Tracked* t = find(keys[i]);
            if (t != nullptr && t->state != Tracked::State::Partial) {
                states[i] = t->state;
                continue;
            }
            Undo u;
            u.file = keys[i];
            std::error_code ec;
            if (t == nullptr && !fs::exists(fs::symlink_status(keys[i], ec))) {
                u.kind = Undo::Kind::Created;
                states[i] = Tracked::State::Created;
            } else {
                u.kind = Undo::Kind::Whole;
                u.side = sidefile(keys[i], true);
            }
            undo.push_back(std::move(u));
        }
        journal(undo);
    } catch (const std::runtime_error&) {
        // The journal and the file system alike (filesystem_error is a runtime_error): no side file stays behind.
        for (const Undo& u : undo)
            if (u.kind == Undo::Kind::Whole) {
                std::error_code ignored;
                fs::remove(u.side, ignored);
            }
        throw;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Tracked* t = find(keys[i]);
        if (t == nullptr) {
            t = &tracked_.emplace_back();
            t->file = keys[i];
            by_path_.emplace(t->file.native(), t);
        }
        t->state = states[i];
        t->in_place = false;
    }
}

void FileTransaction::write(const std::vector<std::pair<fs::path, std::string_view>>& files)
{
    checkopen();
    std::vector<fs::path> keys;
    std::unordered_set<std::string> seen;
    for (const auto& f : files) {
        fs::path k = key(f.first);
        if (!seen.insert(k.native()).second)
            throw std::invalid_argument("one file named twice in one write: " + k.string());
        keys.push_back(std::move(k));
    }
    keepreplaced(keys);
    // Each file flushed once it is in place and each folder once after: the journal undoes them all until commit()
    // drops it, so none needs its flush before the next one is written.
    std::set<fs::path> folders;
    for (const auto& [file, bytes] : files)
        write_file_atomically(file, bytes, 0644, Flush::Later);
    // The disk starts on every file before the first flush waits, so the flushes wait for writes made side by side
    // rather than one after another. Only a start: the flushes below are what the journal's removal waits for.
    for (const auto& [file, bytes] : files) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    for (const auto& [file, bytes] : files) {
        sync_file(file);
        folders.insert(key(file).parent_path());
    }
    for (const fs::path& d : folders)
        sync_folder(d);
}

void FileTransaction::copy(const fs::path& from, const fs::path& to)
{
    checkopen();
    Tracked& t = track(key(to));
    keepwhole(t, true);
    copy_file_atomically(from, to);
    t.in_place = false;
}

void FileTransaction::copy(const std::vector<std::pair<fs::path, fs::path>>& files)
{
    checkopen();
    std::vector<fs::path> keys;
    std::unordered_set<std::string> seen;
    for (const auto& f : files) {
        fs::path k = key(f.second);
        if (!seen.insert(k.native()).second)
            throw std::invalid_argument("one file named twice in one copy: " + k.string());
        keys.push_back(std::move(k));
    }
    keepreplaced(keys);
    // The journal undoes every copy until commit() drops it, so none needs its flush before the next is made: the
    // flushes come last, each file's writing started before the first of them waits.
    for (const auto& [from, to] : files) {
        fs::path temp;
        try {
            copy_file_to_new(from, to, temp, false, false);
            fs::rename(temp, to);
        } catch (const std::filesystem::filesystem_error&) {
            std::error_code ignored;
            if (!temp.empty())
                fs::remove(temp, ignored);
            throw;
        }
    }
    std::set<fs::path> folders;
    for (const auto& f : files) {
        int fd = ::open(f.second.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    for (const auto& f : files) {
        sync_file(f.second);
        folders.insert(key(f.second).parent_path());
    }
    for (const fs::path& d : folders)
        sync_folder(d);
}

void FileTransaction::remove(const fs::path& file)
{
    checkopen();
    const fs::path k = key(file);
    std::error_code unread;
    if (find(k) == nullptr && fs::symlink_status(k, unread).type() == fs::file_type::not_found)
        return;
    Tracked& t = track(k);
    t.gone = true;
    t.in_place = false;
    if (t.state != Tracked::State::Partial) {
        fs::remove(t.file);
        return;
    }
    // The file itself becomes the side file: journalled first, so a kill before the rename finds no side file and
    // leaves the file as it is.
    fs::path side;
    std::error_code ec;
    do
        side = undo_path(t.file);
    while (fs::exists(fs::symlink_status(side, ec)));
    Undo u;
    u.kind = Undo::Kind::Whole;
    u.file = t.file;
    u.side = side;
    journal(u);
    t.state = Tracked::State::Whole;
    fs::rename(t.file, side);
}

void FileTransaction::rename(const fs::path& from, const fs::path& to)
{
    checkopen();
    const fs::path source = key(from), target = key(to);
    keepwhole(track(target), true);
    keepwhole(track(source), true);
    fs::rename(source, target);
    for (const fs::path& k : { source, target }) {
        Tracked* t = find(k);
        t->in_place = false;
        t->gone = true; // the rename is flushed with its folder by commit()
    }
}

void FileTransaction::commit()
{
    checkopen();
    std::set<fs::path> folders;
    // The disk is set writing every file changed in place before the first flush waits (a day's appends touch
    // thousands), so that the flushes wait for writes made side by side rather than one after another.
    for (const Tracked& t : tracked_) {
        if (!t.in_place)
            continue;
        int fd = ::open(t.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    for (const Tracked& t : tracked_) {
        if (t.in_place && isfile(t.file))
            sync_file(t.file);
        if (t.gone || (t.in_place && t.state == Tracked::State::Created))
            folders.insert(t.file.parent_path());
    }
    for (const fs::path& d : folders)
        sync_folder(d);
    // Removing the journal is the commit itself: a journal that stayed would undo the run at the next start.
    if (journal_fd_ >= 0 && ::unlink(journal_path_.c_str()) != 0)
        throw FileError("ファイルを削除できません：" + journal_path_.string() + "（" + reasontext(errno) + "）");
    ended_ = true;
    if (journal_fd_ >= 0) {
        closejournal(false);
        try {
            sync_folder(journal_dir_);
        } catch (const FileError&) {
            // The changes are on the disk; a journal that came back after a power loss would undo a finished run,
            // which leaves the files whole as well.
        }
    }
    for (const Undo& u : undo_)
        if (u.kind == Undo::Kind::Whole) {
            std::error_code ignored;
            fs::remove(u.side, ignored);
        }
    undo_.clear();
    by_path_.clear();
    tracked_.clear();
}

std::vector<fs::path> FileTransaction::rollback()
{
    if (ended_)
        return {};
    ended_ = true;
    std::vector<fs::path> failed = undoall(undo_);
    // With a file that would not go back the journal stays, for the next start to try again.
    closejournal(failed.empty());
    if (failed.empty() && !journal_path_.empty()) {
        try {
            sync_folder(journal_dir_);
        } catch (const FileError&) {
        }
    }
    undo_.clear();
    by_path_.clear();
    tracked_.clear();
    return failed;
}

std::vector<fs::path> FileTransaction::files() const
{
    std::vector<fs::path> out;
    for (const Tracked& t : tracked_)
        out.push_back(t.file);
    return out;
}

JournalReplay replayjournal(const fs::path& folder)
{
    JournalReplay all;
    // The later journals belong to transactions opened while an earlier one was: they are undone first.
    for (int n = kMaxJournals - 1; n >= 0; --n) {
        ReplayOne one = replayfile(journalpath(folder, n));
        if (!one.result.found)
            continue;
        all.found = true;
        all.restored.insert(all.restored.end(), one.result.restored.begin(), one.result.restored.end());
        all.failed.insert(all.failed.end(), one.result.failed.begin(), one.result.failed.end());
    }
    return all;
}

std::vector<fs::path> journalsidefiles(const fs::path& folder)
{
    std::vector<fs::path> out;
    for (int n = 0; n < kMaxJournals; ++n) {
        const fs::path path = journalpath(folder, n);
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        std::optional<std::string> bytes = readall(fd);
        ::close(fd);
        if (!bytes)
            continue;
        for (const Undo& u : decode(*bytes, folder))
            if (u.kind == Undo::Kind::Whole)
                out.push_back(u.side);
    }
    return out;
}

FolderRecovery recoverfolders(const std::vector<fs::path>& folders)
{
    FolderRecovery out;
    std::vector<fs::path> keep;
    for (const fs::path& folder : folders) {
        const JournalReplay r = replayjournal(folder);
        if (r.found && r.failed.empty())
            out.undone.push_back(folder);
        out.failed.insert(out.failed.end(), r.failed.begin(), r.failed.end());
        const std::vector<fs::path> sides = journalsidefiles(folder);
        keep.insert(keep.end(), sides.begin(), sides.end());
    }
    // Side files lie beside their files, which may be in another of the folders than the journal.
    for (const fs::path& folder : folders)
        remove_temporary_files(folder, keep);
    return out;
}

} // namespace platform
