#include "platform/DataPath.h"
#include "platform/AsciiCase.h"
#include "platform/FileStamp.h"
#include "platform/FolderListing.h"
#include "platform/FolderLookBurst.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace platform
{
namespace
{

// Whether an entry is at path, its last component not followed; what was seen goes to look.
bool Exists(const std::string& path, DataPathLook* look)
{
    struct stat info;
    const bool found = ::lstat(path.c_str(), &info) == 0;
    if (look != nullptr)
    {
        look->path = path;
        look->looked = true;
        look->error = found ? 0 : errno;
        look->mode = found ? info.st_mode : 0;
        look->size = found ? static_cast<int64_t>(info.st_size) : 0;
    }
    return found;
}

// A folder whose entries decided a component's letter case, as it stood then.
struct CaseChoice
{
    std::string folder;
    FileStamp stamp;
};

// Leading parts of names as written in another case than the disk's, each with the path a
// walk found for it: a start opens hundreds of files through names like "GAMEDATA/TEAMS/...",
// and a walk costs up to two system calls for each component. A remembered path is taken while
// it exists and every folder whose entries chose a component's case still has the stamp it
// had then (a stat each, only for those folders): a walk would choose the same. Names that
// exist as written are never remembered, and are tried first.
class ResolvedNames
{
public:
    // The longest leading part of path, ending at a separator or at its end, whose remembered
    // path still stands, in resolved with the choices it rests on; its length, or 0 when
    // there is none. A part shorter than path whose last component was not chosen is taken
    // without a look for it (unchecked set): the caller's look for the whole path, which
    // passes through it, shows that it exists, and only a failed one needs Confirm.
    size_t Longest(const std::string& path, std::string& resolved, std::vector<CaseChoice>& choices,
                   bool& unchecked, DataPathLook* look)
    {
        Remembered remembered;
        unchecked = false;
        for (size_t end = path.size(); end > 0 && end != std::string::npos; end = path.rfind('/', end - 1))
        {
            const std::string written = path.substr(0, end);
            if (!Find(written, remembered))
                continue;
            const bool deferred = end < path.size() && !remembered.lastChosen;
            if (Stands(remembered, deferred, look))
            {
                resolved = std::move(remembered.resolved);
                choices = std::move(remembered.choices);
                unchecked = deferred;
                return end;
            }
            Forget(written);
        }
        resolved.clear();
        choices.clear();
        return 0;
    }

    // Whether an unchecked part that Longest gave for written exists; forgotten when not.
    bool Confirm(const std::string& written, const std::string& resolved, DataPathLook* look)
    {
        if (Exists(resolved, look))
            return true;
        Forget(written);
        return false;
    }

    void Keep(std::string written, const std::string& resolved, const std::vector<CaseChoice>& choices,
              bool lastChosen)
    {
        const std::lock_guard<std::mutex> guard(mLock);
        if (mPaths.size() >= kMostNames)
            mPaths.clear();
        mPaths.insert_or_assign(std::move(written), Remembered{resolved, choices, lastChosen});
    }

private:
    struct Remembered
    {
        std::string resolved;
        std::vector<CaseChoice> choices;
        bool lastChosen = false; // the last component's case chosen in the last choice's folder
    };

    bool Find(const std::string& written, Remembered& remembered)
    {
        const std::lock_guard<std::mutex> guard(mLock);
        const auto found = mPaths.find(written);
        if (found == mPaths.end())
            return false;
        remembered = found->second;
        return true;
    }

    void Forget(const std::string& written)
    {
        const std::lock_guard<std::mutex> guard(mLock);
        mPaths.erase(written);
    }

    // A last component chosen in the last folder stamped exists while that folder stands;
    // one not chosen is looked for unless the caller defers that look.
    static bool Stands(const Remembered& remembered, bool deferred, DataPathLook* look)
    {
        for (const CaseChoice& choice : remembered.choices)
        {
            FileStamp now;
            int64_t takenAt = 0;
            if (!BurstStampOf(choice.folder, now, takenAt) || !(now == choice.stamp))
                return false;
        }
        return remembered.lastChosen || deferred || Exists(remembered.resolved, look);
    }

    static constexpr size_t kMostNames = 8192;
    std::mutex mLock;
    std::unordered_map<std::string, Remembered> mPaths;
};

// Never destroyed: static destructors that save files may resolve names after it would be.
ResolvedNames& Resolved()
{
    static ResolvedNames* sNames = new ResolvedNames;
    return *sNames;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return EqualsAsciiNoCase(a, b);
}

std::string FoldedCase(std::string_view name)
{
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

std::string NativeSeparators(std::string_view name)
{
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

namespace
{

std::string Resolve(std::string_view name, DataPathLook* look)
{
    const std::string path = NativeSeparators(name);
    if (path.empty())
        return path;

    // A remembered leading part that stands differs from the name as written in a component
    // that its folder, unchanged since, held in no other case: the name as written does not
    // exist, and is not tried.
    ResolvedNames& remembered = Resolved();
    std::string resolved;
    std::vector<CaseChoice> choices;
    bool unchecked = false;
    // A path just looked for and not found, not looked for again by the walk.
    DataPathLook missing;
    size_t start = remembered.Longest(path, resolved, choices, unchecked, look);
    if (start == 0)
    {
        if (Exists(path, look))
            return path;
        missing = DataPathLook{path, true, errno, 0, 0};
    }
    if (start == path.size())
        return resolved;
    if (start > 0)
    {
        // The rest as written under the remembered part: where that exists, every component
        // of the rest exists as written (the system resolved each to reach it), and the walk
        // below would keep each as it is.
        std::string whole = resolved + path.substr(start);
        if (Exists(whole, look))
            return whole;
        missing = DataPathLook{std::move(whole), true, errno, 0, 0};
        if (unchecked && !remembered.Confirm(path.substr(0, start), resolved, look))
            return Resolve(name, look);
        resolved += '/';
        ++start;
    }
    else if (path[0] == '/')
    {
        resolved = "/";
        start = 1;
    }
    bool matching = true;
    // Whether what the walk finds may be remembered: every case chosen in a settled folder.
    bool steady = true;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        const bool last = end == path.size();

        bool chosen = false;
        if (matching && !component.empty() && component != "." && component != "..")
        {
            // An exact match, else the alphabetically first of the folder's entries equal
            // without regard to case, so that the choice does not depend on the order the
            // file system lists them in.
            const std::string candidate = resolved + component;
            const bool seenMissing = candidate == missing.path;
            if (seenMissing && look != nullptr)
                *look = missing;
            if (seenMissing || !Exists(candidate, look))
            {
                // The folder's stamp as it was before its entries were looked at, so that a
                // change in between shows at the next.
                CaseChoice choice{resolved.empty() ? std::string(".") : resolved, {}};
                bool settled = false;
                std::string found;
                if (FindFolderEntry(resolved, component, found, choice.stamp, settled))
                    component = std::move(found);
                else
                    matching = false;
                steady = steady && settled;
                choices.push_back(std::move(choice));
                chosen = true;
            }
        }
        resolved += component;
        if (matching && steady && !component.empty() && path.compare(0, end, resolved) != 0)
            remembered.Keep(path.substr(0, end), resolved, choices, chosen);
        if (!last)
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

} // namespace

std::string ResolveDataPath(std::string_view name, DataPathLook* look)
{
    if (look != nullptr)
        look->looked = false;
    std::string resolved = Resolve(name, look);
    // Only a look at the very path given tells of it.
    if (look != nullptr && look->looked && look->path != resolved)
        look->looked = false;
    return resolved;
}

bool IsInsideFolder(std::string_view name, std::string_view folder)
{
    if (name.empty())
        return false;
    std::string root = ResolveDataPath(folder.empty() ? std::string_view(".") : folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::absolute(ResolveDataPath(name), error).lexically_normal();
    if (error)
        return false;
    const std::filesystem::path base = std::filesystem::absolute(root, error).lexically_normal();
    if (error)
        return false;
    const std::filesystem::path relative = file.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace platform
