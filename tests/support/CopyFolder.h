// A copy of a folder tree whose files keep their modification times, as an installed game's
// files do: the sample track's height-tree cache, written after its sources, stays the newer
// and is read instead of rebuilt.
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
        if (!it->is_regular_file())
            continue;
        const fs::file_time_type time = it->last_write_time(failed);
        if (!failed)
            fs::last_write_time(to / fs::relative(it->path(), from), time, failed);
    }
}

} // namespace test
