/*
 * Writes a download's bytes to its local path through AtomicFile; an empty path is refused before
 * any write and reported like a failed save.
 */
#include "app/lobby/LobbyExchangeService.h"

#include "app/core/FailedSave.h"
#include "engine/util/AtomicFile.h"

namespace qorv
{

bool LobbyExchangeService::StoreDownload(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (path.empty() || !AtomicFile::Save(path.c_str(), bytes.data(), bytes.size()))
    {
        ReportFailedSave(path.c_str());
        return false;
    }
    return true;
}

} // namespace qorv
