// The engine-wide material library: every material the engine draws with, shared by name.
// Mesh files add their material lists to it, sharing any material whose name is already
// there; the game finds materials by name to change colours, swap textures or switch lights.
#pragma once

#include "engine/graphics/zelkMaterial.h"

#include <cstdint>
#include <string>
#include <vector>

class zelkFileBuffer;
class zelkInstance;

class zelkMaterialLibrary
{
public:
    zelkMaterialLibrary() = default;
    ~zelkMaterialLibrary();
    zelkMaterialLibrary(const zelkMaterialLibrary&) = delete;
    zelkMaterialLibrary& operator=(const zelkMaterialLibrary&) = delete;

    // Reads a material list at the file's position (version 2.02 with oldFormat) and moves the
    // position past it. Every material of the list joins the library, or the one of that name
    // already there stands for it, and is appended to list in file order. A list that does not
    // read whole adds nothing: "Error reading material lib from HVX file %s", -1.
    int32_t ReadMaterials(zelkFileBuffer* file, bool oldFormat, std::vector<zelkMaterial*>& list);
    // Reads from file when given; otherwise loads path whole and reads after its first 16
    // bytes ("Error locating mesh / mat file %s", -1).
    int32_t LoadFile(const char* path, zelkFileBuffer* file, bool oldFormat, std::vector<zelkMaterial*>& list);

    // The first material of the upper-cased name (a unique one compared without its suffix)
    // that the instance uses, when one is given (with recursive, its children too).
    zelkMaterial* FindMaterial(const char* name, const zelkInstance* instance, bool recursive) const;
    // From start on, the first material without any of the excluded flags named exactly so.
    zelkMaterial* FindExact(const char* name, int32_t start, uint32_t excludedFlags) const;
    // The index is taken as 16 bits; null past the end.
    zelkMaterial* GetMaterialAt(int32_t index) const;
    int32_t GetMaterialCount() const { return static_cast<int32_t>(mMaterials.size()); }
    int32_t IndexOf(const zelkMaterial* material) const;
    void Add(zelkMaterial* material, bool owned);
    // Stages with more than one frame, which the animation clock advances.
    void AddAnimatedStage(zelkTextureStage* stage);
    void RemoveAnimatedStage(const zelkTextureStage* stage);
    const std::vector<zelkTextureStage*>& GetAnimatedStages() const { return mAnimatedStages; }
    // Once a scene render: every animated stage whose timer has reached its frame period
    // marks its frame due and wraps the timer; the others add dt.
    void AdvanceTextureTimers(float dt);
    // Appended to the name of every material read while set; null clears it.
    void SetNameSuffix(const char* text);

    // The material of the name, or (always, for unique stage flags) a new one with one stage
    // of textureName (type 1) or without a texture (type 99). 0.
    int32_t CreateMaterial(const char* name, zelkMaterial** out, uint32_t flags, uint32_t stageFlags,
                           const char* textureName);
    // CreateMaterial without a texture and with flags 0: the material of the name, made on
    // first use.
    zelkMaterial* GetMaterial(const char* name);
    // A material of the library whose textures are loaded releases its stages and leaves the
    // library (deleted when owned).
    void ReleaseMaterial(zelkMaterial* material);
    // Releases every material's stages and empties the lists; owned materials are deleted
    // when deleteOwned. The material numbers start again from 0.
    void Clear(bool deleteOwned);

    // The number of the next material made or read, from which a unique material's suffix is
    // drawn.
    uint32_t NextMaterialNumber() { return mMaterialCounter++; }

private:
    struct Entry
    {
        zelkMaterial* material;
        bool owned;
    };

    // A unique material's name gains its suffix, then the library's suffix; the name is
    // shared with a material of the library or joins it. The material kept is returned.
    zelkMaterial* Register(zelkMaterial* material);

    std::vector<Entry> mMaterials;
    std::vector<zelkTextureStage*> mAnimatedStages;
    std::string mNameSuffix;
    uint32_t mMaterialCounter = 0;
};

// The engine's one material library.
extern zelkMaterialLibrary gMaterialLibrary;

// The four characters of a unique material's suffix, drawn from number by a generator of the
// suffixes' own, so the same materials get the same suffixes in every run.
void ZelkMakeMaterialSuffix(uint32_t number, char suffix[ZELK_MATERIAL_SUFFIX_SIZE + 1]);
