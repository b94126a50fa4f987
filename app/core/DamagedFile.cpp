/*
 * Copies a damaged file under a free name beside it, then reports the damage and whether the copy
 * succeeded, on the error output and in the trace.
 */
#include "app/core/DamagedFile.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/util/FileUtil.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qorv
{

std::string KeepDamagedCopy(const std::string& path, bool& kept)
{
    const std::string base = path + kDamagedSuffix;
    std::error_code error;
    std::string name = base;
    // With x.damaged present the next try is x.damaged2, then x.damaged3. The error_code overload
    // returns false on a failed check instead of throwing, so the search ends on that name.
    for (int32_t n = 2; std::filesystem::exists(platform::ResolveDataPath(name), error) && n < 10000; ++n)
        name = base + std::to_string(n);
    kept = CopyFile(path.c_str(), name.c_str());
    return name;
}

void SetDamagedFileAside(const char* what, const std::string& path, const char* why, const char* goesOn)
{
    bool kept = false;
    const std::string copy = KeepDamagedCopy(path, kept);
    std::fprintf(stderr, "%s \"%s\" is damaged: %s. %s \"%s\", and %s.\n", what, path.c_str(), why,
                 kept ? "It is kept as" : "It could not be kept as", copy.c_str(), goesOn);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Damaged %s: %s; %s %s", path.c_str(), why,
                   kept ? "kept as" : "could not be kept as", copy.c_str());
}

} // namespace qorv
