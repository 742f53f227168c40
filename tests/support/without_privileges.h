// File operations as a user without privileges, so that a folder's permissions bind also when the tests run as
// root (who would otherwise write anywhere).
#pragma once

#include <filesystem>
#include <sys/fsuid.h>
#include <system_error>
#include <unistd.h>

namespace testing_support {

// While it lives, this thread's file operations (and those of the threads it starts) run as the user "nobody";
// `ok` is false when that cannot be done. Not running as root, nothing changes: permissions bind already.
class WithoutPrivileges {
public:
    // Gives the folder's tree to that user first, as files of its own.
    explicit WithoutPrivileges(const std::filesystem::path& folder)
    {
        if (::geteuid() != 0)
            return;
        std::error_code ec;
        ok = ::lchown(folder.c_str(), kNobody, kNobody) == 0;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             ok && !ec && it != std::filesystem::end(it); it.increment(ec))
            ok = ::lchown(it->path().c_str(), kNobody, kNobody) == 0;
        if (!ok || ec) {
            ok = false;
            return;
        }
        ::setfsuid(kNobody);
        dropped_ = ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(kNobody);
        ok = dropped_;
    }
    ~WithoutPrivileges()
    {
        if (dropped_)
            ::setfsuid(0);
    }
    WithoutPrivileges(const WithoutPrivileges&) = delete;
    WithoutPrivileges& operator=(const WithoutPrivileges&) = delete;
    bool ok = true;

private:
    static constexpr uid_t kNobody = 65534;
    bool dropped_ = false;
};

} // namespace testing_support
