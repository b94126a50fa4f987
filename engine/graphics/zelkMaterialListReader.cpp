/*
 * Turns the stored bytes of a material list into new material objects, or into nothing when a part
 * of the list does not fit. A cursor over the bytes serves as the visitor for the shared field
 * walk, and its first failure sticks, so the code can walk a whole record and check once
 * afterwards. Each material is read first, then its stages, and then its levels are checked
 * against the stage count. The caller's position and list change only after the last material has
 * passed.
 */
#include "engine/graphics/zelkMaterialListReader.h"

#include "engine/graphics/zelkMaterialListFields.h"
#include "engine/util/LittleEndian.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

// The smallest stored material and stage: what a count must leave room for.
constexpr size_t kSmallestStoredMaterial = 64 + 4 + 4 * 16 + 3 * 4 + 3 * (8 + 4 + 8 * 24) + 32 + 4;
// Comes to 172 bytes. The frame sequence and animation fields are left out, since a stage with one
// frame and no video does not store them.
constexpr size_t kSmallestStoredStage = 64 + 3 * 4 + 3 * 4 + 5 * 4 + 64;
// Frame files are numbered with two digits.
constexpr int32_t kMaterialListMostFrames = 100;

class MaterialListIn
{
public:
    // The position must not lie past size, or the unsigned difference of the two would wrap;
    // ZelkReadMaterialList checks this first.
    MaterialListIn(const uint8_t* data, size_t size, size_t position) : mData(data), mSize(size), mPos(position) {}

    bool Failed() const { return mFailed; }
    // Gives 0 after a failure, so a count above zero measured against it is refused as well.
    size_t Left() const { return mFailed ? 0 : mSize - mPos; }
    size_t Position() const { return mPos; }
    void Fail() { mFailed = true; }

    // A 64-byte name must end within its field; the 4-byte shader names of version 2.02 are
    // taken as they stand.
    void Text(char* text, int32_t size)
    {
        const uint8_t* bytes = Take(static_cast<size_t>(size));
        if (bytes == nullptr)
            return;
        const size_t length = strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
        if (length == static_cast<size_t>(size) && size == ZELK_MATERIAL_NAME_SIZE)
        {
            mFailed = true;
            return;
        }
        std::memcpy(text, bytes, length);
        // A 4-byte shader name may fill its stored field with no terminator; the end mark then
        // goes to text[4], inside the larger field in memory.
        text[length] = '\0';
    }
    void Word(uint32_t& value)
    {
        // On failure the value keeps what it held before, here and in the other readers of single
        // values.
        if (const uint8_t* bytes = Take(4))
            value = GetU32(bytes, 0);
    }
    void Int(int32_t& value)
    {
        if (const uint8_t* bytes = Take(4))
            value = GetInt(bytes, 0);
    }
    void Float(float& value)
    {
        if (const uint8_t* bytes = Take(4))
            value = GetFloat(bytes, 0);
    }
    void Bytes(uint8_t* out, size_t size)
    {
        if (const uint8_t* bytes = Take(size))
            std::memcpy(out, bytes, size);
    }
    void Pad(size_t size) { Take(size); }
    // The count must be positive and fit the bytes left, every entry a frame of the stage.
    void Sequence(zelkTextureStage& stage)
    {
        int32_t count = 0;
        Int(count);
        // Dividing the bytes left avoids an overflow in count * 4 and limits the resize below to
        // what the data can fill.
        if (mFailed || count <= 0 || static_cast<size_t>(count) > Left() / 4)
        {
            mFailed = true;
            return;
        }
        stage.mSequence.resize(static_cast<size_t>(count));
        for (int32_t& frame : stage.mSequence)
        {
            Int(frame);
            // Needs mFrameCount to have been read already, which the field order ensures. With 4
            // frames the valid entries are 0 to 3.
            if (frame < 0 || frame >= stage.mFrameCount)
                mFailed = true;
        }
    }
    // A rate that is not positive and finite holds the frame.
    void FrameRate(float& period)
    {
        float rate = 0.0f;
        Float(rate);
        // 25 frames per second become a period of 0.04. A failed read leaves the rate at 0 and so
        // gives FLT_MAX.
        period = std::isfinite(rate) && rate > 0.0f ? 1.0f / rate : FLT_MAX;
    }

private:
    const uint8_t* Take(size_t count)
    {
        // Compares with the bytes left instead of adding to mPos, so a huge count cannot overflow.
        // This keeps mPos at or below mSize.
        if (mFailed || count > mSize - mPos)
        {
            mFailed = true;
            return nullptr;
        }
        const uint8_t* bytes = mData + mPos;
        mPos += count;
        return bytes;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos;
    bool mFailed = false;
};

bool ReadStoredStage(MaterialListIn& in, zelkTextureStage& stage)
{
    ZelkVisitStageFields(stage, in);
    // The frame count is checked here, after the walk, and the setters below run only on a record
    // that was read whole.
    if (in.Failed() || stage.mFrameCount < 1 || stage.mFrameCount > kMaterialListMostFrames)
        return false;
    stage.SetFactor(stage.mFactor);
    stage.SetMipMode(stage.mFlags & (ZELK_STAGE_MIP_LEVELS | ZELK_STAGE_MIP_ALL), stage.mMipLevels);
    stage.BuildCombineState();
    return true;
}

// Every level's run of stages lies inside the stage array.
bool MaterialLevelsInside(const zelkMaterial& material)
{
    for (const zelkMaterialLevel& level : material.mLevels)
    {
        // Subtracting avoids overflow from adding two large stored values. With 5 stages, a run
        // from 3 may hold 2; an empty run may start at 5 but not at 6.
        if (level.firstStage < 0 || level.stageCount < 0 ||
            level.stageCount > material.GetTotalStageCount() - level.firstStage)
            return false;
    }
    return true;
}

std::unique_ptr<zelkMaterial> ReadStoredMaterial(MaterialListIn& in, bool oldFormat)
{
    auto material = std::make_unique<zelkMaterial>();
    ZelkVisitMaterialFields(*material, in, oldFormat);
    int32_t stageCount = 0;
    in.Int(stageCount);
    // The limit on stages and the bytes left are both checked before any stage is allocated.
    if (in.Failed() || stageCount < 0 || stageCount > ZELK_MATERIAL_MAX_STAGES ||
        static_cast<size_t>(stageCount) > in.Left() / kSmallestStoredStage)
        return nullptr;
    material->SetName(material->mName);
    material->mFlags |= ZELK_MATERIAL_TEXTURES_PENDING;
    // Materials without the blended flag become fully opaque, whatever alpha the file stores.
    if ((material->mFlags & ZELK_MATERIAL_BLENDED) == 0)
        material->mDiffuse.a = 1.0f;
    if (stageCount > 0 && material->AllocateStages(stageCount) != 0)
        return nullptr;
    for (int32_t i = 0; i < stageCount; ++i)
    {
        zelkTextureStage& stage = *material->GetTextureStage(i);
        if (!ReadStoredStage(in, stage))
            return nullptr;
        // One unique stage makes the whole material unique, which is what leads the library to
        // give its name a suffix.
        if ((stage.mFlags & ZELK_STAGE_UNIQUE) != 0)
            material->mFlags |= ZELK_MATERIAL_UNIQUE;
        if ((stage.mFlags & ZELK_STAGE_REFLECTION) != 0)
            material->mFlags |= ZELK_MATERIAL_REFLECTION;
    }
    // The levels are stored ahead of the stage count, so they can only be checked once the stages
    // exist.
    if (!MaterialLevelsInside(*material))
        return nullptr;
    return material;
}

} // namespace

bool ZelkReadMaterialList(const uint8_t* data, size_t size, size_t* position, bool oldFormat,
                          std::vector<std::unique_ptr<zelkMaterial>>& materials)
{
    if (data == nullptr || position == nullptr || *position > size)
        return false;
    MaterialListIn in(data, size, *position);
    int32_t count = 0;
    in.Int(count);
    if (in.Failed() || count < 0 || static_cast<size_t>(count) > in.Left() / kSmallestStoredMaterial)
        return false;
    // An early return frees the materials read so far and leaves the caller's list and position as
    // they were.
    std::vector<std::unique_ptr<zelkMaterial>> read;
    for (int32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<zelkMaterial> material = ReadStoredMaterial(in, oldFormat);
        if (material == nullptr)
            return false;
        read.push_back(std::move(material));
    }
    *position = in.Position();
    for (auto& material : read)
        materials.push_back(std::move(material));
    return true;
}
