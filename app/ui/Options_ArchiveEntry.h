// One archive the UI manager opened for the menus: the name it was asked for (without the UI
// folder it opens it in) and the engine's handle, null once closed or when none opened.
#pragma once

#include "engine/util/String.h"

class zelkMASFile;

namespace qorv
{

struct Options_ArchiveEntry
{
    Options_ArchiveEntry() = default;
    Options_ArchiveEntry(const char* name, zelkMASFile* archive) : mName(name), mArchive(archive) {}

    String mName;
    zelkMASFile* mArchive = nullptr;
};

} // namespace qorv
