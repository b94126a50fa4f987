// A mesh as the device sees it, for device tests: sections of a given vertex and index count
// and flags, without the engine's mesh.
#pragma once

#include "engine/device/zelkMeshData.h"

#include <vector>

class DeviceMesh : public zelkMeshData
{
public:
    zelkSectionData& AddSection(int32_t vertexCount, int32_t indexCount, uint32_t flags = 0, int32_t stride = 64)
    {
        zelkSectionData& section = mSections.emplace_back();
        section.flags = flags;
        section.vertexCount = vertexCount;
        section.vertices.assign(static_cast<size_t>(vertexCount * stride), 0);
        section.indexCount = indexCount;
        section.indices.assign(static_cast<size_t>(indexCount), 0);
        return section;
    }

    bool IsOnMoveableOwner() const override { return moveable; }
    int32_t GetUploadKey() const override { return key; }

    bool moveable = false;
    int32_t key = 0;

    int32_t GetSectionCount() const override { return static_cast<int32_t>(mSections.size()); }
    zelkSectionData* GetSectionData(int32_t index) const override
    {
        return index >= 0 && index < GetSectionCount() ? const_cast<zelkSectionData*>(&mSections[index]) : nullptr;
    }

private:
    // A deque would keep references; sections are all added before any is handed out.
    std::vector<zelkSectionData> mSections;
};
