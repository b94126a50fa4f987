/*
 * Fills the records of vertex shaders, pixel shaders and named shader sets, and finds a set's
 * shaders by pass and selector. A set keeps two parallel lists that AddPass grows together, so one
 * pass number picks the vertex shader and the pixel shader that belong together. Set names are
 * stored through the same cutting and upper-casing that ZelkShaderLookupName applies to a request,
 * so the two can be compared directly. Vertex shaders own their alternates, while sets merely
 * point at their shaders.
 */
#include "engine/device/zelkShader.h"

#include "engine/device/zelkLastError.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace
{

constexpr size_t kNameChars = 63;

// Null gives an empty string. strnlen stops at 63 characters, so a name of 70 keeps its first 63
// and the rest is not read.
std::string Cut(const char* text)
{
    if (text == nullptr)
        return {};
    return std::string(text, strnlen(text, kNameChars));
}

std::string Upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Short codes of shader names written by older tools, and the names they stand for. Views,
// so that a name of another length is told apart by its length alone.
constexpr std::string_view kLegacyNames[][2] = {
    {"S000", "L0SCREENT0"},
    {"N000", "L0NOLIGHTING"},
    {"N001", "L1USEVERTEXONLY"},
    {"N002", "L2USEVERTEXPIXEL"},
    {"N004", "L0NONDIRECTIONALT0"},
    {"R000", "L0NOLIGHTING"},
    {"R001", "L0SPECULART0"},
    {"R002", "L0CMAPT0"},
    {"R003", "L0BUMPT0"},
    {"N005", "L0SHADOWDRAW"},
    {"N006", "L0SHADOWDRAWTEX"},
    {"N007", "L0SHADOWPROJECT"},
    {"N008", "L0SHADOWPROJECTTEX"},
    {"N010", "L1SHADOWDRAW"},
    {"N011", "L1SHADOWDRAWTEX"},
    {"N012", "L1SHADOWPROJECT"},
    {"N013", "L1SHADOWPROJECTTEX"},
    {"N020", "L1NOLIGHTINGT0"},
    {"P000", "L1DIFFUSET0"},
    {"P001", "L1DIFFUSET0T1"},
    {"P002", "L1DIFFUSET0XT1"},
    {"P003", "L1DIFFUSET0T1T2"},
    {"P004", "L1DIFFUSET0T1XT2"},
    {"P005", "L1DIFFUSET0XT1T2"},
    {"P006", "L1DIFFUSET0XT1XT2"},
    {"P007", "L1DIFFUSET0T1T2T3"},
    {"P008", "L1DIFFUSET0T1XT2T3"},
    {"P009", "L1DIFFUSET0XT1T2T3"},
    {"P010", "L1DIFFUSET0XT1XT2T3"},
    {"P011", "L1DIFFUSET0T1T2XT3"},
    {"P012", "L1DIFFUSET0T1XT2XT3"},
    {"P013", "L1DIFFUSET0XT1T2XT3"},
    {"P014", "L1DIFFUSET0XT1XT2XT3"},
    {"P100", "L1SPECULART0"},
    {"P101", "L1SPECULART0T1"},
    {"P102", "L1SPECULART0XT1"},
    {"P110", "L1SPECULARMAPT0"},
    {"P115", "L1SPECIALROADT0"},
    {"P120", "L1CMAPT0"},
    {"P121", "L1CMAPT0T1"},
    {"P122", "L1CMAPT0XT1"},
    {"P123", "L1CMAPADDALPHAREFLECTT0"},
    {"P124", "L1CMAPLERPALPHAREFLECTT0"},
    {"P130", "L1BUMPT0"},
    {"P131", "L1BUMPT0T1"},
    {"P132", "L1BUMPT0XT1"},
    {"P140", "L1BUMPCMAPT0"},
    {"P150", "L1CMAPSPECT0"},
    {"P151", "L1CMAPSPECMAPT0"},
    {"P152", "L1CMAPSPECADDT0"},
    {"P161", "L1BUMPSPECMAPT0"},
};

} // namespace

// Copying a sampler does not run this constructor, so CreateSamplers clears the last error for the
// one temporary it copies from, not once per stage.
zelkSamplerState::zelkSamplerState()
{
    ZelkClearLastError(this);
}

zelkVertexShader::zelkVertexShader(const char* name, const char* description, int32_t level,
                                   uint32_t vertexFormat, uint32_t constantFlags)
    : mName(Cut(name)), mDescription(Cut(description)), mLevel(level), mVertexFormat(vertexFormat),
      mConstantFlags(constantFlags)
{
    ZelkClearLastError(this);
}

zelkVertexShader::~zelkVertexShader()
{
    delete mAlternates[0];
    delete mAlternates[1];
}

// A callback given with other flags is ignored and one stored earlier stays; ApplyVertexConstants
// asks for it when the flags are exactly USERDEFINED.
void zelkVertexShader::SetConstantFlags(uint32_t flags, zelkVertexConstantCallback callback)
{
    mConstantFlags = flags;
    if (flags == ZELK_VSC_USERDEFINED)
        mCallback = callback;
}

zelkVertexShader* zelkVertexShader::GetAlternate(int32_t selector) const
{
    return selector == ZELKSV_ALTERNATE1 || selector == ZELKSV_ALTERNATE2 ? mAlternates[selector - 1] : nullptr;
}

// Takes ownership: the alternate held before is deleted and null empties the slot. With any other
// selector nothing changes and the caller keeps the object.
void zelkVertexShader::SetAlternate(int32_t selector, zelkVertexShader* alternate)
{
    if (selector != ZELKSV_ALTERNATE1 && selector != ZELKSV_ALTERNATE2)
        return;
    delete mAlternates[selector - 1];
    mAlternates[selector - 1] = alternate;
}

zelkPixelShader::zelkPixelShader(const char* name, const char* description, int32_t level,
                                 uint32_t constantFlags)
    : mName(Cut(name)), mDescription(Cut(description)), mLevel(level), mConstantFlags(constantFlags)
{
    ZelkClearLastError(this);
}

zelkSamplerState* zelkPixelShader::GetSampler(int32_t index)
{
    if (index < 0 || index >= GetSamplerCount())
        return nullptr;
    return &mSamplers[static_cast<size_t>(index)];
}

// Replaces the whole list, so pointers handed out earlier by GetSampler are no longer valid. Each
// stage keeps the defaults of zelkSamplerState apart from its number and the trilinear flag.
void zelkPixelShader::CreateSamplers(int32_t count)
{
    mSamplers.assign(static_cast<size_t>(count), zelkSamplerState());
    for (int32_t i = 0; i < count; ++i)
    {
        mSamplers[static_cast<size_t>(i)].mStage = i;
        mSamplers[static_cast<size_t>(i)].mTrilinear = 1;
    }
}

zelkShader::zelkShader(const char* name, int32_t level, const char* description, const char* longDescription)
    : mName(Upper(Cut(name))), mDescription(Cut(description)),
      mLongDescription(longDescription != nullptr ? longDescription : ""), mLevel(level)
{
    ZelkClearLastError(this);
}

int32_t (*zelkShader::sEnabledOmniLights)(const zelkScene* scene) = nullptr;

zelkVertexShader* zelkShader::VertexShader(int32_t selector, int32_t pass) const
{
    if (pass < 0 || pass >= ZELK_MAX_SHADER_PASSES || pass >= GetPassCount())
        return nullptr;
    zelkVertexShader* base = mVertexShaders[static_cast<size_t>(pass)];
    if (selector == ZELKSV_BASE)
        return base;
    if (selector != ZELKSV_ALTERNATE1 && selector != ZELKSV_ALTERNATE2)
        return nullptr;
    // A pass added with a null vertex shader has no alternates to ask, so the answer for it is
    // null with every selector.
    zelkVertexShader* alternate = base != nullptr ? base->GetAlternate(selector) : nullptr;
    return alternate != nullptr ? alternate : base;
}

// Either pointer may be null. With three passes the range is [2, 3) under omni light and [0, 1)
// otherwise. A set without passes gives [0, 1) too, and the look-ups answer null for that pass.
void zelkShader::GetPassRange(const zelkScene* scene, int32_t* first, int32_t* end) const
{
    const bool omni = scene != nullptr && sEnabledOmniLights != nullptr && sEnabledOmniLights(scene) > 0;
    const int32_t passes = GetPassCount();
    if (first != nullptr)
        *first = omni && passes > 0 ? passes - 1 : 0;
    if (end != nullptr)
        *end = omni && passes > 0 ? passes : 1;
}

void zelkShader::SetDowngrade(const char* name)
{
    mDowngrade = Cut(name);
}

void zelkShader::SetUpgrade(const char* name)
{
    mUpgrade = Cut(name);
}

zelkPixelShader* zelkShader::PixelShader(int32_t pass) const
{
    if (pass < 0 || pass >= ZELK_MAX_SHADER_PASSES || pass >= GetPassCount())
        return nullptr;
    return mPixelShaders[static_cast<size_t>(pass)];
}

void zelkShader::AddPass(zelkVertexShader* vertexShader, zelkPixelShader* pixelShader)
{
    mVertexShaders.push_back(vertexShader);
    mPixelShaders.push_back(pixelShader);
}

// For "p000" the upper-cased "P000" is found in the table and gives "L1DIFFUSET0"; "P0001" matches
// no code and comes back as it is. A null name gives an empty string.
std::string ZelkShaderLookupName(const char* name)
{
    const std::string upper = Upper(Cut(name));
    for (const auto& legacy : kLegacyNames)
    {
        if (upper == legacy[0])
            return std::string(legacy[1]);
    }
    return upper;
}
