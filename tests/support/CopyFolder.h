// A copy of a folder tree whose files and folders keep their modification times, as an
// installed game's do: the sample track's height-tree cache, written after its sources, stays
// the newer and is read instead of rebuilt, and folders unchanged for a while are listed once.
#pragma once

#include <filesystem>
#include <system_error>

namespace test
{

inline void CopyFolderKeepingTimes(const std::filesystem::path& from, const std::filesystem::path& to,
                                   std::error_code& failed)
{
    namespace fs = std::filesystem;
    fs::copy(from, to, fs::copy_options::recursive, failed);
    for (fs::recursive_directory_iterator it(from, failed), end; !failed && it != end; it.increment(failed))
    {
        if (!it->is_regular_file() && !it->is_directory())
            continue;
        const fs::file_time_type time = it->last_write_time(failed);
        if (!failed)
            fs::last_write_time(to / fs::relative(it->path(), from), time, failed);
    }
    if (failed)
        return;
    const fs::file_time_type rootTime = fs::last_write_time(from, failed);
    if (!failed)
        fs::last_write_time(to, rootTime, failed);
}

} // namespace test
