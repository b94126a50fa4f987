#include "support/TempDir.h"

#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace test
{

TempDir::TempDir()
{
    // Digits only after the prefix: a random run of letters could end like a device name
    // ("...aux"), which the file-safe name encoding escapes, so names inside would not lead here.
    static std::atomic<unsigned> sCounter{0};
    std::random_device seed;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;)
    {
        const std::string name = "chicane-test-" + std::to_string(seed()) + "-" + std::to_string(sCounter++);
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error))
        {
            mPath = (base / name).string();
            return;
        }
        if (error)
            return;
    }
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Read-only entries are made writable so that removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(mPath, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    {
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(mPath) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path.string();
}

std::string TempDir::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool SetTimesAnHourBack(const std::string& path)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace test
