// shell::InstanceMarker: a running-instance marker file held under an exclusive lock while this copy owns it.
#pragma once

#include <filesystem>

namespace shell {

// The file keeps the old layout (one 16-bit record, -1 while claimed) so that its meaning stays readable,
// but ownership is the lock: the operating system drops it when the owning process ends, however it ends.
// So a marker left by a crashed copy is free, and two copies started together cannot both own it.
class InstanceMarker {
public:
    InstanceMarker() = default;
    ~InstanceMarker();
    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    // Opens the marker file (created when missing) and takes its lock without waiting. True when this
    // copy now holds it (record 1 then holds -1); false when another copy holds it. Throws
    // std::runtime_error with the path when the file cannot be opened, locked or written.
    bool claim(const std::filesystem::path& file);
    // Deletes the file and drops the lock when this copy holds it; otherwise does nothing.
    void release();
    bool held() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

} // namespace shell
