// The registry stand-in on an .ini file shared by every running copy.
#include "platform/registry_store.h"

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

#include "platform/file_error.h"

namespace platform {

namespace {

// Holds the store's lock file locked for as long as it lives. Another copy holds it only while it
// saves, so a short wait is enough; after that the save fails rather than hang the program.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& store)
    {
        std::filesystem::path file = store;
        file += ".lock";
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw FileError("設定を保存できません：" + file.string() + "（" + std::strerror(errno) + "）");
        for (int attempt = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; ++attempt) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || attempt >= 500) {
                int saved = errno;
                ::close(fd_);
                throw FileError("設定を保存できません：" + file.string() + "（" + std::strerror(saved) + "）");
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

} // namespace

RegistryStore::RegistryStore(std::filesystem::path file)
    : profile_(std::move(file))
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

std::string RegistryStore::group(std::string_view app, std::string_view section)
{
    return std::string(app) + "\\" + std::string(section);
}

RegistryStore::Stamp RegistryStore::stamp() const
{
    struct stat st { };
    if (::stat(profile_.path().c_str(), &st) != 0)
        return {};
    return { true, static_cast<long long>(st.st_size),
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
        static_cast<unsigned long long>(st.st_ino) };
}

void RegistryStore::apply(ProfileFile& profile, const Change& change)
{
    if (!change.name)
        profile.remove_section(change.group);
    else if (change.value)
        profile.set(change.group, *change.name, *change.value);
    else
        profile.remove_key(change.group, *change.name);
}

void RegistryStore::refresh() const
{
    Stamp now = stamp();
    if (now == read_stamp_)
        return;
    profile_.reload();
    read_stamp_ = now;
    for (const Change& change : pending_)
        apply(profile_, change);
}

std::string RegistryStore::get(
    std::string_view app, std::string_view section, std::string_view name, std::string_view fallback) const
{
    refresh();
    return profile_.get(group(app, section), name, fallback);
}

void RegistryStore::set(std::string_view app, std::string_view section, std::string_view name, std::string_view value)
{
    refresh();
    Change change { group(app, section), std::string(name), std::string(value) };
    apply(profile_, change);
    pending_.push_back(std::move(change));
}

void RegistryStore::remove(std::string_view app, std::string_view section, std::string_view name)
{
    refresh();
    Change change { group(app, section), std::string(name), std::nullopt };
    apply(profile_, change);
    pending_.push_back(std::move(change));
}

void RegistryStore::remove_section(std::string_view app, std::string_view section)
{
    refresh();
    Change change { group(app, section), std::nullopt, std::nullopt };
    apply(profile_, change);
    pending_.push_back(std::move(change));
}

void RegistryStore::save()
{
    if (pending_.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(profile_.path().parent_path(), ec);
    StoreLock lock(profile_.path());
    // The file as the other copies left it, with only this copy's changes on top.
    ProfileFile fresh(profile_.path());
    for (const Change& change : pending_)
        apply(fresh, change);
    fresh.save();
    pending_.clear();
    profile_ = std::move(fresh);
    read_stamp_ = stamp();
}

} // namespace platform
