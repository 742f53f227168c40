// Whole-file reads, atomic replacement and CP932 text lines.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

#include "platform/text.h"

namespace platform {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::random_device rd;
    std::filesystem::path temp = folder / (path.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    int saved = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        saved = errno;
    }
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (ok)
            saved = errno;
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(saved));
    }
}

std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> read_text_lines(const std::filesystem::path& path)
{
    if (!isfile(path))
        return std::nullopt;
    auto bytes = read_file_bytes(path);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> lines = split_lines(*bytes);
    for (auto& line : lines)
        line = cp932_to_utf8(line);
    return lines;
}

void write_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += utf8_to_cp932(line);
        bytes += "\r\n";
    }
    write_file_atomically(path, bytes);
}

void append_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    for (const auto& line : lines)
        out << utf8_to_cp932(line) << "\r\n";
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

bool isfile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace platform
