/*
 * Keeps one shared list of materials, so that meshes naming the same material draw with the same
 * object. Lists read from mesh files go through ReadMaterials to Register, which settles the final
 * name and then keeps the new material or drops it for one already there; CreateMaterial builds
 * single materials in code and adds them itself. Both paths take from one running number, so the
 * order of loading decides the suffixes of unique materials. A second list holds bare pointers to
 * animated stages, whose timers are advanced together.
 */
#include "engine/graphics/zelkMaterialLibrary.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFrameSequence.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkMaterialListReader.h"
#include "engine/graphics/zelkMesh.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

zelkMaterialLibrary gMaterialLibrary;

namespace
{

// Mesh files hold a 16-byte header before the material list of a separate material file.
constexpr int32_t kMaterialFileHeader = 16;
// Unique suffixes are drawn from the material's number modulo this.
constexpr uint32_t kSuffixNumbers = 42330;

// The suffixes' own generator: the classic C library's linear congruence, 15 bits a draw.
class MaterialSuffixRandom
{
public:
    explicit MaterialSuffixRandom(uint32_t seed) : mState(seed) {}
    uint32_t Next()
    {
        // The state must stay unsigned: the sequence relies on wrapping modulo 2^32.
        mState = mState * 214013u + 2531011u;
        return (mState >> 16) & 0x7FFF;
    }

private:
    uint32_t mState;
};

std::string UpperMaterialName(const char* name)
{
    std::string upper = name != nullptr ? name : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The name a material is found by: a unique material's without its suffix.
bool MaterialNameMatches(const zelkMaterial& material, const std::string& name)
{
    size_t length = std::strlen(material.mName);
    // A unique material named "GLASSV0|0" is compared as "GLASS"; a name shorter than the suffix
    // counts as empty.
    if ((material.mFlags & ZELK_MATERIAL_UNIQUE) != 0)
        length = length >= ZELK_MATERIAL_SUFFIX_SIZE ? length - ZELK_MATERIAL_SUFFIX_SIZE : 0;
    return name.size() == length && name.compare(0, length, material.mName, length) == 0;
}

bool MeshUsesMaterial(const zelkMesh& mesh, const zelkMaterial* material)
{
    for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
    {
        if (mesh.GetSection(s)->material == material)
            return true;
    }
    return false;
}

// Looks at the instance's own meshes before going down into its children. Visited instances are
// not recorded, so the child links must not form a loop.
bool InstanceUsesMaterial(const zelkInstance& instance, const zelkMaterial* material, bool recursive)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance.GetMesh(m);
        if (mesh != nullptr && MeshUsesMaterial(*mesh, material))
            return true;
    }
    if (recursive)
    {
        for (int32_t c = 0; c < instance.GetChildCount(); ++c)
        {
            const zelkInstance* child = instance.GetChild(c);
            if (child != nullptr && InstanceUsesMaterial(*child, material, true))
                return true;
        }
    }
    return false;
}

// Appends text to the material's name, cutting what would pass 63 characters.
void AppendToMaterialName(zelkMaterial& material, const char* text)
{
    const size_t length = std::strlen(material.mName);
    // The name must already end within its field, or this unsigned subtraction would wrap. With 61
    // characters in place there is room for 2 more.
    const size_t room = ZELK_MATERIAL_NAME_SIZE - 1 - length;
    const size_t add = std::min(room, std::strlen(text));
    std::memcpy(material.mName + length, text, add);
    material.mName[length + add] = '\0';
}

} // namespace

void ZelkMakeMaterialSuffix(uint32_t number, char suffix[ZELK_MATERIAL_SUFFIX_SIZE + 1])
{
    MaterialSuffixRandom random(number % kSuffixNumbers);
    uint32_t r = random.Next();
    // One draw gives 15 bits, too few for four bytes, so a copy is placed 17 bits higher. Number 0
    // draws 38: the bytes are 38, 0, 76 and 0, and the suffix becomes "V0|0".
    r |= r << 17;
    for (int32_t i = 0; i < ZELK_MATERIAL_SUFFIX_SIZE; ++i)
        suffix[i] = static_cast<char>('0' + ((r >> (8 * i)) & 0xFF) % 78);
    suffix[ZELK_MATERIAL_SUFFIX_SIZE] = '\0';
}

// Materials added as not owned must still be alive here, because Clear releases their stages too.
zelkMaterialLibrary::~zelkMaterialLibrary()
{
    Clear(true);
}

// Takes over the material passed in: it is either added as owned or deleted in favour of one with
// the same final name. Callers must go on with the returned pointer.
zelkMaterial* zelkMaterialLibrary::Register(zelkMaterial* material)
{
    if ((material->mFlags & ZELK_MATERIAL_UNIQUE) != 0)
    {
        ZelkMakeMaterialSuffix(NextMaterialNumber(), material->mSuffix);
        // The suffix always fits: the name gives way to it.
        material->mName[std::min<size_t>(std::strlen(material->mName),
                                         ZELK_MATERIAL_NAME_SIZE - 1 - ZELK_MATERIAL_SUFFIX_SIZE)] = '\0';
        AppendToMaterialName(*material, material->mSuffix);
    }
    else
    {
        // A number is used up for ordinary materials as well, so a unique material's suffix
        // depends on its place among all materials read or made before it.
        NextMaterialNumber();
    }
    if (!mNameSuffix.empty())
    {
        DIALOG_ASSERT(strlen(material->mName) + mNameSuffix.size() <= 63);
        AppendToMaterialName(*material, mNameSuffix.c_str());
    }
    // The search has to wait until both suffixes are on, since materials are shared by their final
    // name.
    if (zelkMaterial* shared = FindExact(material->mName, 0, 0))
    {
        delete material;
        return shared;
    }
    material->mFlags |= ZELK_MATERIAL_REGISTERED;
    Add(material, true);
    return material;
}

int32_t zelkMaterialLibrary::ReadMaterials(zelkFileBuffer* file, bool oldFormat,
                                           std::vector<zelkMaterial*>& list)
{
    if (file == nullptr)
        return -1;
    // Materials stay in this temporary list until the whole file list has been read, so a failure
    // frees them and leaves the library and file->position unchanged.
    std::vector<std::unique_ptr<zelkMaterial>> read;
    size_t position = static_cast<size_t>(std::max(file->position, 0));
    if (!ZelkReadMaterialList(file->data, static_cast<size_t>(std::max(file->size, 0)), &position, oldFormat,
                              read))
    {
        ZelkSetLastError(this, -1, "Error reading material lib from HVX file %s", file->name);
        return -1;
    }
    file->position = static_cast<int32_t>(position);
    // Two materials of the file that end up with the same name put the same pointer into list
    // twice. The pointers stay the library's property.
    for (auto& material : read)
        list.push_back(Register(material.release()));
    return 0;
}

int32_t zelkMaterialLibrary::LoadFile(const char* path, zelkFileBuffer* file, bool oldFormat,
                                      std::vector<zelkMaterial*>& list)
{
    if (file != nullptr)
        return ReadMaterials(file, oldFormat, list);
    zelkFileBuffer* loaded = ZelkLoadFile(this, path);
    if (loaded == nullptr)
    {
        ZelkSetLastError(this, -1, "Error locating mesh / mat file %s", path != nullptr ? path : "");
        return -1;
    }
    loaded->Seek(kMaterialFileHeader, 0);
    // A file too short to hold the header does not reach this position and counts as a failed
    // read.
    const int32_t result =
        loaded->Tell() == kMaterialFileHeader ? ReadMaterials(loaded, oldFormat, list) : -1;
    if (result != 0)
        ZelkSetLastError(this, -1, "Error reading material lib from HVX file %s", loaded->name);
    // The error text above uses the buffer's name, so the buffer is freed after it. A buffer
    // passed in by the caller is not freed here.
    ZelkFreeFile(this, loaded);
    return result;
}

// Several unique materials can share a name once their suffixes are ignored; passing an instance
// picks the one it draws with. Without an instance the first match in library order wins.
zelkMaterial* zelkMaterialLibrary::FindMaterial(const char* name, const zelkInstance* instance,
                                                bool recursive) const
{
    const std::string upper = UpperMaterialName(name);
    for (const Entry& entry : mMaterials)
    {
        if (!MaterialNameMatches(*entry.material, upper))
            continue;
        if (instance == nullptr || InstanceUsesMaterial(*instance, entry.material, recursive))
            return entry.material;
    }
    return nullptr;
}

// Compares case and suffix as stored, unlike FindMaterial. A caller can continue after a hit by
// passing its index plus one as start; a negative start means 0.
zelkMaterial* zelkMaterialLibrary::FindExact(const char* name, int32_t start, uint32_t excludedFlags) const
{
    if (name == nullptr)
        return nullptr;
    for (size_t i = static_cast<size_t>(std::max(start, 0)); i < mMaterials.size(); ++i)
    {
        zelkMaterial* material = mMaterials[i].material;
        if ((material->mFlags & excludedFlags) == 0 && std::strcmp(material->mName, name) == 0)
            return material;
    }
    return nullptr;
}

zelkMaterial* zelkMaterialLibrary::GetMaterialAt(int32_t index) const
{
    // Index -1 becomes 65535 and 65536 becomes 0, so values outside 16 bits wrap before the range
    // check.
    const size_t at = static_cast<uint16_t>(index);
    return at < mMaterials.size() ? mMaterials[at].material : nullptr;
}

int32_t zelkMaterialLibrary::IndexOf(const zelkMaterial* material) const
{
    for (size_t i = 0; i < mMaterials.size(); ++i)
    {
        if (mMaterials[i].material == material)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Does not look for duplicates; callers that want sharing search by name first. With owned false
// the caller must keep the material alive while it is listed.
void zelkMaterialLibrary::Add(zelkMaterial* material, bool owned)
{
    if (material != nullptr)
        mMaterials.push_back({material, owned});
}

void zelkMaterialLibrary::AddAnimatedStage(zelkTextureStage* stage)
{
    // A stage loaded again (after an unload, or a swapped texture) is advanced once a frame.
    if (stage != nullptr &&
        std::find(mAnimatedStages.begin(), mAnimatedStages.end(), stage) == mAnimatedStages.end())
        mAnimatedStages.push_back(stage);
}

void zelkMaterialLibrary::AdvanceTextureTimers(float dt)
{
    for (zelkTextureStage* stage : mAnimatedStages)
    {
        // The flag describes this call alone: it is cleared again on the next call unless another
        // frame is due then.
        if (ZelkAdvanceFrameClock(stage->mAnimTimer, stage->mFramePeriod, dt))
            stage->mFlags |= ZELK_STAGE_FRAME_DUE;
        else
            stage->mFlags &= ~ZELK_STAGE_FRAME_DUE;
    }
}

// The list does not own its stages, so a stage must be taken out before it is destroyed, or the
// next timer pass would write to freed memory. A stage not listed changes nothing.
void zelkMaterialLibrary::RemoveAnimatedStage(const zelkTextureStage* stage)
{
    std::erase(mAnimatedStages, stage);
}

// Upper-cased to match the names that lookups compare with. Register applies it; CreateMaterial
// does not.
void zelkMaterialLibrary::SetNameSuffix(const char* text)
{
    mNameSuffix = text != nullptr ? UpperMaterialName(text) : std::string();
}

// When a material of the name is found, it comes back unchanged and the flags and texture passed
// in are ignored.
int32_t zelkMaterialLibrary::CreateMaterial(const char* name, zelkMaterial** out, uint32_t flags,
                                            uint32_t stageFlags, const char* textureName)
{
    if (out == nullptr)
        return -1;
    const std::string upper = UpperMaterialName(name);
    // Unique stage flags skip the search, so the library may then hold several materials of one
    // name, and FindExact from 0 returns the earliest.
    if ((stageFlags & ZELK_STAGE_UNIQUE) == 0)
    {
        if (zelkMaterial* existing = FindExact(upper.c_str(), 0, 0))
        {
            *out = existing;
            return 0;
        }
    }
    auto* material = new zelkMaterial(upper.c_str());
    material->AllocateStages(1);
    material->SetFirstStage(ZELK_CURRENT_LEVEL, 0);
    material->SetStageCount(ZELK_CURRENT_LEVEL, 1);
    zelkTextureStage& stage = *material->GetTextureStage(0);
    stage.mStageType = textureName != nullptr ? ZELK_STAGE_TYPE_PLAIN : ZELK_STAGE_TYPE_NO_TEXTURE;
    stage.mStageOp = 3;
    stage.mFrameCount = 1;
    if (textureName != nullptr)
        stage.SetName(textureName);
    stage.mFlags = stageFlags;
    // Called after the stage's type, operation and flags have been set, in the same order as when
    // a stage is read from a file.
    stage.BuildCombineState();
    // While the pending flag is set, ReleaseMaterial leaves the material alone.
    material->mFlags = flags | ZELK_MATERIAL_REGISTERED | ZELK_MATERIAL_TEXTURES_PENDING;
    NextMaterialNumber();
    Add(material, true);
    *out = material;
    return 0;
}

// A null name is treated as the empty name. The result is not null, because CreateMaterial fails
// only without an out pointer.
zelkMaterial* zelkMaterialLibrary::GetMaterial(const char* name)
{
    zelkMaterial* material = nullptr;
    CreateMaterial(name, &material, 0, 0, nullptr);
    return material;
}

void zelkMaterialLibrary::ReleaseMaterial(zelkMaterial* material)
{
    const int32_t index = IndexOf(material);
    // The index is tested first, so a pointer that is not in the library is not dereferenced.
    if (index < 0 || (material->mFlags & ZELK_MATERIAL_TEXTURES_PENDING) != 0)
        return;
    material->ReleaseStages();
    // Copied because the erase below destroys the entry. Later materials then move down one place,
    // so indices kept from before no longer fit.
    const Entry entry = mMaterials[static_cast<size_t>(index)];
    mMaterials.erase(mMaterials.begin() + index);
    if (entry.owned)
        delete entry.material;
}

void zelkMaterialLibrary::Clear(bool deleteOwned)
{
    std::vector<Entry> materials;
    // Emptying the member list first means a lookup made while stages are being released finds
    // nothing, rather than a material about to be deleted.
    materials.swap(mMaterials);
    for (const Entry& entry : materials)
    {
        entry.material->ReleaseStages();
        // With deleteOwned false, owned materials leave the list undeleted and become the caller's
        // to delete.
        if (entry.owned && deleteOwned)
            delete entry.material;
    }
    mAnimatedStages.clear();
    // Loading the same files in the same order after this gives unique materials the same suffixes
    // again.
    mMaterialCounter = 0;
}
