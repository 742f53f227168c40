// The registry stand-in on an .ini file shared by every running copy, read and written a line at a time.
#include "platform/registry_store.h"
#include "platform/failure_text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "platform/text.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The start of a line that is read: enough for a name, "=" and more than the longest value.
constexpr std::size_t kLineHead = 2 * RegistryStore::kLongestValue + 2;
// The bytes read or written at a time.
constexpr std::size_t kChunk = 1 << 16;

[[noreturn]] void cannotsave(const fs::path& file, int error)
{
    throw FileError("設定を保存できません：" + file.string() + "（" + reasontext(error) + "）");
}

// Holds the store's lock file locked for as long as it lives. Another copy holds it only while it
// saves, so a short wait is enough; after that the save fails rather than hang the program.
class StoreLock {
public:
    explicit StoreLock(const fs::path& store)
    {
        fs::path file = store;
        file += ".lock";
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            cannotsave(file, errno);
        for (int attempt = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; ++attempt) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || attempt >= 500) {
                int saved = errno;
                ::close(fd_);
                cannotsave(file, saved);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~StoreLock() { ::close(fd_); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

// A file open for reading, closed when it goes.
class Reading {
public:
    explicit Reading(const fs::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~Reading()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Goes through a file's lines as the profile files divide them (a line ends at CR, LF or CR LF; a last line without
// an end counts when it has bytes): `begin(n)` as line n starts, `content(bytes)` for each piece of its bytes and
// `end(bytes)` with its line end ("" for a last line without one). False when a read fails (errno tells why).
template <typename Begin, typename Content, typename End>
bool eachline(int fd, Begin&& begin, Content&& content, End&& end)
{
    std::string buffer(kChunk, '\0');
    std::size_t line = 0;
    bool open = false; // the line under way has begun
    bool cr = false; // the line under way ended at a CR that was the last byte read
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
        if (cr) {
            cr = false;
            const bool lf = !chunk.empty() && chunk.front() == '\n';
            end(std::string_view(lf ? "\r\n" : "\r"));
            if (lf)
                chunk.remove_prefix(1);
            ++line;
            open = false;
        }
        if (n == 0)
            break;
        // The next CR and the next LF are each found by a fast search and kept until a line passes them: a chunk of
        // one kind of line end is searched for the other only once.
        auto find = [&chunk](char c, std::size_t from) {
            const void* hit = std::memchr(chunk.data() + from, c, chunk.size() - from);
            return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data())
                       : std::string_view::npos;
        };
        std::size_t pos = 0;
        std::size_t next_cr = find('\r', 0);
        std::size_t next_lf = find('\n', 0);
        while (pos < chunk.size()) {
            if (!open) {
                begin(line);
                open = true;
            }
            if (next_cr != std::string_view::npos && next_cr < pos)
                next_cr = find('\r', pos);
            if (next_lf != std::string_view::npos && next_lf < pos)
                next_lf = find('\n', pos);
            const std::size_t at = std::min(next_cr, next_lf);
            if (at == std::string_view::npos) {
                content(chunk.substr(pos));
                break;
            }
            if (at > pos)
                content(chunk.substr(pos, at - pos));
            if (chunk[at] == '\r' && at + 1 == chunk.size()) {
                cr = true; // an LF may follow in the next read
                break;
            }
            const std::size_t width = chunk[at] == '\r' && chunk[at + 1] == '\n' ? 2 : 1;
            end(chunk.substr(at, width));
            pos = at + width;
            ++line;
            open = false;
        }
    }
    if (open)
        end(std::string_view());
    return true;
}

// A line's first bytes, and whether it holds any byte other than a blank.
struct LineHead {
    std::string bytes;
    bool blank = true;

    void clear()
    {
        bytes.clear();
        blank = true;
    }
    void add(std::string_view piece)
    {
        if (blank)
            blank = piece.find_first_not_of(" \t") == std::string_view::npos;
        if (bytes.size() < kLineHead)
            bytes.append(piece.substr(0, kLineHead - bytes.size()));
    }
};

std::string_view trim(std::string_view s) { return profile_trim(s); }

// A name as names are compared: ASCII letters in upper case where they are whole characters, never as the second
// byte of a two-byte character.
std::string fold(std::string_view cp932)
{
    std::string out(cp932);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
            ++i;
        else if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::optional<std::string_view> sectionname(std::string_view line) { return profile_section_name(line); }
std::optional<std::string_view> keyname(std::string_view line) { return profile_key_name(line); }

// A key line's value as it is read: without the blanks around it and a pair of matching quotes; of a value longer
// than the store hands out, its first bytes only.
std::string valueof(std::string_view line, bool whole)
{
    std::string_view value = line.substr(line.find('=') + 1);
    if (whole) {
        value = trim(value);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    } else {
        value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
    }
    return std::string(value.substr(0, RegistryStore::kLongestValue + 1));
}

// A value as one line of the file: a line break in it would forge other keys.
std::string keyline(std::string_view name, std::string_view value)
{
    std::string line = std::string(name) + "=" + std::string(value);
    for (std::size_t i = name.size() + 1; i < line.size(); ++i)
        if (line[i] == '\r' || line[i] == '\n')
            line[i] = ' ';
    return line;
}

// The value a key line that is written reads back as.
std::string writtenvalue(std::string_view name, std::string_view value)
{
    const std::string line = keyline(name, value);
    return valueof(line, line.size() <= kLineHead);
}

// The application part of a folded group name.
std::string appof(const std::string& group) { return group.substr(0, group.find('\\')); }

// Writes a new file's bytes through a buffer.
class Writing {
public:
    Writing(const fs::path& file, int fd)
        : file_(file)
        , fd_(fd)
    {
    }
    void put(std::string_view bytes)
    {
        buffer_.append(bytes);
        if (buffer_.size() >= kChunk)
            flush();
    }
    void flush()
    {
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                cannotsave(file_, errno);
            }
            done += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

private:
    const fs::path& file_;
    int fd_;
    std::string buffer_;
};

// What a save does to one section: removes it (its lines go, and the values set after the removal make a new
// section at the end), or changes its values, in the order first changed.
struct SectionPlan {
    std::string group; // as written in a new header
    std::string folded;
    bool removed = false;
    struct Value {
        std::string name, folded;
        std::optional<std::string> value;
        std::optional<std::size_t> line; // the value's line in the section, once found
    };
    std::vector<Value> values;
    std::optional<std::size_t> header; // the section's first header line, once found
    std::size_t end = 0; // one past its last line
    std::size_t last_filled = 0; // its last line that is not blank (the header when none)
};

// The changes to make, by line of the file.
struct Edits {
    std::map<std::size_t, std::string> replaced; // a line's new bytes; its line end stays
    std::map<std::size_t, std::size_t> removed; // lines [first, second) go, their line ends with them
    std::map<std::size_t, std::string> before; // whole lines, each with CR LF, before that line
    std::string appended; // whole lines at the end of the file
};

} // namespace

RegistryStore::RegistryStore(std::filesystem::path file)
    : path_(std::move(file))
    , read_stamp_(stamp())
{
}

RegistryStore::~RegistryStore()
{
    try {
        if (!pending_.empty())
            save();
    } catch (...) {
        // Shut-down continues; the settings of this run are lost rather than the program hanging.
    }
}

std::filesystem::path RegistryStore::default_path()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "porukana" / "registry.ini";
}

RegistryStore::Stamp RegistryStore::stamp() const
{
    struct stat st { };
    if (::stat(path_.c_str(), &st) != 0)
        return {};
    return { true, static_cast<long long>(st.st_size),
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
        static_cast<unsigned long long>(st.st_ino) };
}

void RegistryStore::refresh() const
{
    const Stamp now = stamp();
    if (now == read_stamp_)
        return;
    sections_.clear();
    apps_read_.clear();
    read_stamp_ = now;
}

void RegistryStore::readapp(const std::string& app) const
{
    if (!apps_read_.insert(app).second)
        return;
    Reading file(path_);
    if (file.fd() < 0)
        return; // no file: no values
    const std::string prefix = app + "\\";
    std::set<std::string> seen; // a section's later headers are not its own
    Section* current = nullptr;
    LineHead head;
    bool whole = true;
    eachline(
        file.fd(),
        [&](std::size_t) {
            head.clear();
            whole = true;
        },
        [&](std::string_view piece) {
            whole = whole && head.bytes.size() + piece.size() <= kLineHead;
            head.add(piece);
        },
        [&](std::string_view) {
            if (auto name = sectionname(head.bytes)) {
                std::string folded = fold(*name);
                current = nullptr;
                if (folded.starts_with(prefix) && seen.insert(folded).second)
                    current = &sections_[folded];
                return;
            }
            if (!current)
                return;
            if (auto key = keyname(head.bytes))
                current->try_emplace(fold(*key), valueof(head.bytes, whole));
        });
    // A file that cannot be read holds no value for this copy; the next save says why it cannot be written.
}

std::optional<std::string> RegistryStore::held(const std::string& group, const std::string& name, bool& known) const
{
    known = apps_read_.count(appof(group)) > 0;
    const auto section = sections_.find(group);
    if (section == sections_.end())
        return std::nullopt;
    const auto value = section->second.find(name);
    if (value == section->second.end())
        return std::nullopt;
    return value->second;
}

std::string RegistryStore::get(
    std::string_view app, std::string_view section, std::string_view name, std::string_view fallback) const
{
    refresh();
    const std::string group = fold(trim(utf8_to_cp932(std::string(app) + "\\" + std::string(section))));
    const std::string key = fold(trim(utf8_to_cp932(name)));
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (fold(it->group) != group)
            continue;
        if (!it->name)
            return std::string(fallback);
        if (fold(*it->name) == key)
            return it->value ? cp932_to_utf8(writtenvalue(*it->name, *it->value)) : std::string(fallback);
    }
    readapp(appof(group));
    bool known = false;
    const std::optional<std::string> value = held(group, key, known);
    return value ? cp932_to_utf8(*value) : std::string(fallback);
}

void RegistryStore::change(Change c)
{
    refresh();
    pending_.push_back(std::move(c));
}

void RegistryStore::set(std::string_view app, std::string_view section, std::string_view name, std::string_view value)
{
    change({ std::string(trim(utf8_to_cp932(std::string(app) + "\\" + std::string(section)))),
        std::string(trim(utf8_to_cp932(name))), utf8_to_cp932(value) });
}

void RegistryStore::remove(std::string_view app, std::string_view section, std::string_view name)
{
    change({ std::string(trim(utf8_to_cp932(std::string(app) + "\\" + std::string(section)))),
        std::string(trim(utf8_to_cp932(name))), std::nullopt });
}

void RegistryStore::remove_section(std::string_view app, std::string_view section)
{
    change({ std::string(trim(utf8_to_cp932(std::string(app) + "\\" + std::string(section)))), std::nullopt,
        std::nullopt });
}

void RegistryStore::save()
{
    if (pending_.empty())
        return;
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    StoreLock lock(path_);

    // The changes by section, each value at its last state.
    std::vector<SectionPlan> plans;
    for (const Change& c : pending_) {
        const std::string folded = fold(c.group);
        auto plan = std::find_if(plans.begin(), plans.end(), [&](const SectionPlan& p) { return p.folded == folded; });
        if (plan == plans.end()) {
            SectionPlan added;
            added.group = c.group;
            added.folded = folded;
            plan = plans.insert(plans.end(), std::move(added));
        }
        if (!c.name) {
            plan->removed = true;
            plan->values.clear();
            continue;
        }
        const std::string name = fold(*c.name);
        auto value = std::find_if(
            plan->values.begin(), plan->values.end(), [&](const SectionPlan::Value& v) { return v.folded == name; });
        if (value == plan->values.end())
            plan->values.push_back({ *c.name, name, c.value, std::nullopt });
        else
            value->value = c.value;
    }

    // Nothing to write when the file is as it was read and already holds every value as it would be left.
    const bool unchanged_since_read = stamp() == read_stamp_;
    if (unchanged_since_read) {
        bool same = true;
        for (const SectionPlan& plan : plans) {
            if (!apps_read_.count(appof(plan.folded))) {
                same = false;
                break;
            }
            const bool present = sections_.count(plan.folded) > 0;
            if (plan.removed && (present || !plan.values.empty()))
                same = false;
            for (const SectionPlan::Value& v : plan.values) {
                bool known = false;
                const std::optional<std::string> now = held(plan.folded, v.folded, known);
                const std::optional<std::string> wanted
                    = v.value ? std::optional<std::string>(writtenvalue(v.name, *v.value)) : std::nullopt;
                if (now != wanted || (now && now->size() > kLongestValue))
                    same = false;
            }
        }
        if (same) {
            pending_.clear();
            return;
        }
    }

    // First pass: where each changed section and value lies in the file as it is now.
    const Reading file(path_);
    if (file.fd() < 0 && errno != ENOENT)
        cannotsave(path_, errno);
    std::size_t lines = 0;
    if (file.fd() >= 0) {
        SectionPlan* current = nullptr;
        LineHead head;
        std::size_t at = 0;
        const bool read = eachline(
            file.fd(),
            [&](std::size_t n) {
                at = n;
                head.clear();
            },
            [&](std::string_view piece) { head.add(piece); },
            [&](std::string_view) {
                lines = at + 1;
                if (auto name = sectionname(head.bytes)) {
                    if (current)
                        current->end = at;
                    current = nullptr;
                    const std::string folded = fold(*name);
                    for (SectionPlan& plan : plans)
                        if (plan.folded == folded && !plan.header) {
                            plan.header = plan.last_filled = at;
                            current = &plan;
                        }
                    return;
                }
                if (!current)
                    return;
                if (!head.blank)
                    current->last_filled = at;
                if (auto key = keyname(head.bytes)) {
                    const std::string folded = fold(*key);
                    for (SectionPlan::Value& v : current->values)
                        if (v.folded == folded && !v.line)
                            v.line = at;
                }
            });
        if (!read)
            cannotsave(path_, errno);
        if (current)
            current->end = lines;
    }

    Edits edits;
    for (const SectionPlan& plan : plans) {
        std::string added;
        for (const SectionPlan::Value& v : plan.values) {
            if (plan.header && !plan.removed && v.line) {
                if (v.value)
                    edits.replaced[*v.line] = keyline(v.name, *v.value);
                else
                    edits.removed[*v.line] = *v.line + 1;
            } else if (v.value) {
                added += keyline(v.name, *v.value) + "\r\n";
            }
        }
        if (plan.header && plan.removed)
            edits.removed[*plan.header] = plan.end;
        if (added.empty())
            continue;
        if (plan.header && !plan.removed)
            edits.before[plan.last_filled + 1] += added;
        else
            edits.appended += "[" + plan.group + "]\r\n" + added;
    }

    // Second pass: the file again, line by line, into a new file with the changes made.
    fs::path temp;
    const int out = create_temporary(path_, temp, 0644);
    if (out < 0)
        cannotsave(path_, errno);
    bool closed = false;
    try {
        Writing writing(path_, out);
        if (file.fd() >= 0) {
            if (::lseek(file.fd(), 0, SEEK_SET) != 0)
                cannotsave(path_, errno);
            std::size_t at = 0;
            std::size_t removed_until = 0;
            bool open_end = false; // the last line written has no line end
            const bool read = eachline(
                file.fd(),
                [&](std::size_t n) {
                    at = n;
                    if (auto b = edits.before.find(n); b != edits.before.end())
                        writing.put(b->second);
                    if (auto r = edits.removed.find(n); r != edits.removed.end())
                        removed_until = std::max(removed_until, r->second);
                },
                [&](std::string_view piece) {
                    if (at >= removed_until && !edits.replaced.count(at))
                        writing.put(piece);
                },
                [&](std::string_view line_end) {
                    if (at < removed_until)
                        return;
                    if (auto r = edits.replaced.find(at); r != edits.replaced.end())
                        writing.put(r->second);
                    writing.put(line_end);
                    open_end = line_end.empty();
                });
            if (!read)
                cannotsave(path_, errno);
            std::string tail;
            for (auto b = edits.before.lower_bound(lines); b != edits.before.end(); ++b)
                tail += b->second;
            tail += edits.appended;
            if (!tail.empty() && open_end)
                writing.put("\r\n");
            writing.put(tail);
        } else {
            writing.put(edits.appended);
        }
        writing.flush();
        if (::fsync(out) != 0)
            cannotsave(path_, errno);
        closed = true;
        if (::close(out) != 0)
            cannotsave(path_, errno);
    } catch (...) {
        if (!closed)
            ::close(out);
        std::remove(temp.c_str());
        throw;
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        const int saved = errno;
        std::remove(temp.c_str());
        cannotsave(path_, saved);
    }
    sync_folder(path_.parent_path());

    // The sections in memory now hold what was written, when they held the file as it was; otherwise they are read
    // again when next asked.
    if (unchanged_since_read) {
        for (const SectionPlan& plan : plans) {
            if (!apps_read_.count(appof(plan.folded)))
                continue;
            if (plan.removed)
                sections_.erase(plan.folded);
            for (const SectionPlan::Value& v : plan.values) {
                if (v.value)
                    sections_[plan.folded][v.folded] = writtenvalue(v.name, *v.value);
                else if (auto s = sections_.find(plan.folded); s != sections_.end())
                    s->second.erase(v.folded);
            }
        }
    } else {
        sections_.clear();
        apps_read_.clear();
    }
    pending_.clear();
    read_stamp_ = stamp();
}

} // namespace platform
