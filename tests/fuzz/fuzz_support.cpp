// The shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fuzzing {

namespace {

// In memory where the system offers it: the writers sync every file they replace, which on a disk
// would slow each run down tenfold.
std::filesystem::path makefolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = base + "/porukana-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

struct Folder {
    std::filesystem::path path = makefolder();
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

} // namespace

std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        std::size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        out.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kSeparator.size());
    }
    out.push_back(rest);
    out.resize(count);
    return out;
}

std::string joinparts(const std::vector<std::string>& files)
{
    std::string out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0)
            out += kSeparator;
        out += files[i];
    }
    return out;
}

const std::filesystem::path& Scratch::fresh()
{
    const std::filesystem::path& path = folder().path;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        std::filesystem::remove_all(entry.path());
    return path;
}

void Scratch::put(const std::string& name, std::string_view bytes)
{
    std::filesystem::path path = folder().path / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

platform::Answer ClosingPrompter::message(std::string_view, std::string_view, platform::MessageStyle style)
{
    ++shown;
    switch (style.buttons) {
    case platform::Buttons::Ok:
        return platform::Answer::Ok;
    case platform::Buttons::YesNo:
    case platform::Buttons::YesNoCancel:
        return platform::Answer::No;
    case platform::Buttons::AbortRetryIgnore:
        return platform::Answer::Abort;
    default:
        return platform::Answer::Cancel;
    }
}

std::optional<std::string> ClosingPrompter::input(std::string_view, std::string_view, std::string_view)
{
    ++shown;
    return std::nullopt;
}

unsigned choice(std::string_view part)
{
    unsigned v = 0;
    for (std::size_t i = 0; i < part.size() && i < 4; ++i)
        v = v * 256 + static_cast<unsigned char>(part[i]);
    return v;
}

} // namespace fuzzing
