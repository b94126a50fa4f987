// Shader definition files for tests: named texts in memory (names compared without case)
// and an archive of named entries, parsed with the engine's text parser.
#pragma once

#include "engine/device/zelkLastError.h"
#include "engine/device/zelkShaderDefinitions.h"
#include "engine/graphics/zelkShaderServices.h"

#include <map>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace test
{

class ShaderFilesInMemory : public zelkShaderFiles
{
public:
    // Files the folder lists, in order.
    std::vector<std::pair<std::string, std::string>> folder;
    // Sources FILE lines load (beside the folder's files).
    std::map<std::string, std::string> sources;
    // When not empty, what any other name loads.
    std::string anySource;
    // The archive's entries; none: it does not open.
    std::vector<std::pair<std::string, std::string>> archive;
    bool archiveOpens = false;
    std::vector<std::string> log;
    // The names Load was asked for, in order.
    std::vector<std::string> loaded;

    void AddScanFolder(const char* name) override { log.push_back(std::string("add ") + name); }
    void RemoveScanFolder(const char* name) override { log.push_back(std::string("remove ") + name); }
    void ListFiles(const char* extension, std::vector<std::string>& names) override
    {
        log.push_back(std::string("list ") + extension);
        for (const auto& file : folder)
            names.push_back(file.first);
    }
    bool Load(const char* name, std::string& bytes) override
    {
        loaded.push_back(name);
        for (const auto& file : folder)
        {
            if (strcasecmp(file.first.c_str(), name) == 0)
                return bytes = file.second, true;
        }
        for (const auto& [known, text] : sources)
        {
            if (strcasecmp(known.c_str(), name) == 0)
                return bytes = text, true;
        }
        if (!anySource.empty())
            return bytes = anySource, true;
        ZelkSetLastError(this, -2, "Could not locate file %s", name);
        return false;
    }
    int32_t OpenArchive(const char* name) override
    {
        log.push_back(std::string("open ") + name);
        if (!archiveOpens)
        {
            ZelkSetLastError(this, -1, "Error opening MAS file %s", name);
            return -1;
        }
        return static_cast<int32_t>(archive.size());
    }
    const char* ArchiveEntryName(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(archive.size()) ? archive[index].first.c_str() : nullptr;
    }
    bool LoadArchiveEntry(int32_t index, std::string& bytes) override
    {
        if (ArchiveEntryName(index) == nullptr)
            return false;
        bytes = archive[static_cast<size_t>(index)].second;
        return true;
    }
    void CloseArchive() override { log.push_back("close"); }
    int32_t ParseDefinitions(zelkGraphicsDevice& device, const std::string& bytes) override
    {
        return ZelkParseShaderDefinitions(device, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
};

} // namespace test
