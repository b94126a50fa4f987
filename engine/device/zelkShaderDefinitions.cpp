// The reader of shader definition files (".GFX") and the shader start-up of every device.
#include "engine/device/zelkShaderDefinitions.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkShaderPrologue.h"
#include "engine/device/zelkVertexDecl.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace
{

constexpr size_t kGfxNameSize = 64;
constexpr size_t kGfxLongTextSize = 512;
// Caps both the lines of one kind kept for a shader and the stage numbers they may carry, so
// accepted numbers run from 0 to 7.
constexpr int32_t kGfxMaxStageLines = 8;

// One row of a name-to-number table. Names are matched exactly, with case, by GfxCodeOf.
struct GfxCode
{
    const char* name;
    int32_t value;
};

// These are bits that ConstantFlags combines, and DEFAULT is shorthand for VIEWPROJ, WORLD and
// MATLIGHT together: 0x1 | 0x2 | 0x4 = 0x7.
const GfxCode kGfxVertexGroups[] = {
    {"NONE", 0x0},          {"VIEWPROJ", 0x1},   {"WORLD", 0x2},       {"MATLIGHT", 0x4},
    {"DEFAULT", 0x7},       {"SHADOWPROJECT", 0x8}, {"FOG", 0x10},     {"OMNILIGHT", 0x20},
    {"SPOTLIGHT", 0x40},    {"BONES", 0x80},     {"BUMPMAP", 0x100},   {"SHADOWDRAW", 0x200},
    {"USERDEFINED", 0x1000},
};
// The pixel groups start at 0x10000, above the highest vertex bit 0x1000. SHADOWPROJECT stands in
// both tables with different bits, 0x8 for vertex and 0x40000 for pixel shaders, so the right
// table must be searched.
const GfxCode kGfxPixelGroups[] = {
    {"NONE", 0x0}, {"LIGHTING", 0x10000}, {"CUBEMAPBLEND", 0x20000}, {"SHADOWPROJECT", 0x40000}, {"SPECPOWER", 0x80000},
};
const GfxCode kGfxMapTypes[] = {
    {"DIFFUSEMAP", 1}, {"SPECULARMAP", 2}, {"OPACITYMAP", 3},  {"BUMPMAP", 5},        {"SPECULARPOWERMAP", 9},
    {"SPHEREMAP", 10}, {"CUBEMAP", 11},    {"NORMALIZER", 14}, {"COMPUTATIONAL", 15}, {"MATH", 15},
};
// Plain codes, not bits. MULTIPLY and MODULATE are two spellings of the same code, 3.
const GfxCode kGfxOperations[] = {
    {"DEFAULT", 0}, {"REPLACE", 1}, {"ADD", 2},     {"MULTIPLY", 3}, {"MODULATE", 3},
    {"SHADER", 4},  {"LERP", 5},    {"DIFFUSE", 6}, {"BLEND", 7},    {"MULTIPLYADD", 9},
};
const GfxCode kGfxAddressing[] = {{"WRAP", 0}, {"CLAMP", 1}, {"MIRROR", 2}};

constexpr int32_t kGfxMapCube = 11;
constexpr int32_t kGfxMapNormalizer = 14;
constexpr int32_t kGfxMapSpecularPower = 9;
constexpr int32_t kGfxOperationLerp = 5;

// The code of a name, or fallback.
template <size_t N>
int32_t GfxCodeOf(const GfxCode (&table)[N], const char* name, int32_t fallback)
{
    for (const GfxCode& row : table)
    {
        if (std::strcmp(row.name, name) == 0)
            return row.value;
    }
    return fallback;
}

struct GfxLevelProfile
{
    const char* vertexProfile;
    const char* pixelProfile; // null: no pixel profile at this level
};

// SHADERLEVEL 0, 1 and 2.
const GfxLevelProfile kGfxLevelProfiles[3] = {{"vs_1_1", nullptr}, {"vs_1_1", "ps_1_2"}, {"vs_2_0", "ps_2_0"}};

// Shared by two keywords. For STAGESTATE, first is the map type and second the operation; for
// SAMPLERSTATE the three words are the U, V and W addressing.
struct GfxStageLine
{
    int32_t number = 0;
    char first[kGfxNameSize] = {};
    char second[kGfxNameSize] = {};
    char third[kGfxNameSize] = {};
};

// One VERTEXSHADER or PIXELSHADER block as read.
struct GfxShaderBlock
{
    char name[kGfxNameSize] = {};
    char description[kGfxNameSize] = {};
    char fileName[kGfxNameSize] = {};
    // The text itself, copied from mSources or from the shader files when the FILE line is read,
    // so closing the block needs no further file access.
    std::string source;
    bool hasFile = false;
    // True for assembler source, false for HLSL. It is set by a LANGUAGE line or by FILE ASM or
    // FILE HLSL, and the last such line wins.
    bool assemble = false;
    char layout[kGfxNameSize] = {};
    zelkShaderMacros macros;
    int32_t defineLines = 0;
    char constants[8][kGfxNameSize] = {};
    int32_t constantCount = 0;
    bool altProfile = false;
    GfxStageLine stageLines[kGfxMaxStageLines];
    int32_t stageCount = 0;
    GfxStageLine samplerLines[kGfxMaxStageLines];
    int32_t samplerCount = 0;
    bool badStage = false;
};

// The innermost block open at the current line. Nesting is fixed as set, level, pass, shader, so
// CloseBlock can name the parent without a stack.
enum GfxBlock
{
    GFX_OUTSIDE,
    GFX_SET,
    GFX_LEVEL,
    GFX_PASS,
    GFX_VERTEX,
    GFX_PIXEL,
};

// Reads one definition file into the device's library.
class GfxReader
{
public:
    GfxReader(zelkGraphicsDevice& device, zelkKeywordLines& lines) : mDevice(device), mLines(lines) {}

    // Feeds lines to the state machine: Keyword opens blocks and gathers values, CloseBlock acts
    // on what was gathered. The first failure stops the file, but shaders and sets added before it
    // stay in the device. A block still open at the end of the file is never closed, so its shader
    // or pass is not added.
    int32_t Run()
    {
        for (int32_t state = mLines.ReadLine(); state != ZELK_KEYWORD_END; state = mLines.ReadLine())
        {
            int32_t result = 0;
            if (state == ZELK_KEYWORD_BLOCK_END)
                result = CloseBlock();
            else if (state == ZELK_KEYWORD_LINE)
                result = Keyword();
            if (result != 0)
                return -1;
        }
        return 0;
    }

private:
    // Returns -1 so that a caller can record the error and leave in one statement.
    int32_t Fail(const char* format, const char* argument)
    {
        ZelkSetLastError(&mDevice, -1, format, argument);
        return -1;
    }

    // Count must not exceed 8, the size of the pointer array, because it is handed to GetWords
    // unchanged. Callers take a positive result to mean that the line carries this keyword.
    int32_t Words(const char* keyword, char (*words)[kGfxNameSize], int32_t count)
    {
        char* outs[8] = {};
        for (int32_t i = 0; i < count && i < 8; ++i)
            outs[i] = words[i];
        return mLines.GetWords(keyword, kGfxNameSize, outs, count);
    }

    bool Word(const char* keyword, char* word)
    {
        char* outs[1] = {word};
        return mLines.GetWords(keyword, kGfxNameSize, outs, 1) > 0;
    }

    int32_t Keyword()
    {
        switch (mBlock)
        {
        case GFX_OUTSIDE:
            return SetKeywords(true);
        case GFX_SET:
            return SetKeywords(false);
        // Inside a level the one keyword acted on is PASS; other lines are passed over.
        case GFX_LEVEL:
            if (mLines.GetNumber("PASS", &mPassNumber) > 0)
            {
                // Cleared for each pass, so a pass that names just one shader does not inherit the
                // other from the pass before it.
                mVertexName[0] = mPixelName[0] = '\0';
                mConditional = false;
                mBlock = GFX_PASS;
            }
            return 0;
        case GFX_PASS:
            return PassKeywords();
        case GFX_VERTEX:
        case GFX_PIXEL:
            return ShaderKeywords();
        }
        return 0;
    }

    // Serves lines outside any set and lines directly inside one. SHADERNAME is accepted in both
    // places and starts a fresh set; the other keywords need a set to be open.
    int32_t SetKeywords(bool outside)
    {
        char name[kGfxNameSize] = {};
        if (Word("SHADERNAME", name))
        {
            // Links, visibility and level are reset for the new set, while both descriptions are
            // deliberately left alone and carry over. Clearing mSetCreated keeps the links and
            // passes of this set from reaching the previous one.
            CopyOut(mSetName, sizeof(mSetName), name);
            mDowngrade[0] = mUpgrade[0] = '\0';
            mPublic = true;
            mStoredLevel = 1;
            mSetCreated = nullptr;
            mSkipLevel = false;
            mBlock = GFX_SET;
            return 0;
        }
        if (outside)
            return 0;
        char word[kGfxNameSize] = {};
        int32_t level = 0;
        if (mLines.GetText("SHADERDESC", mDescription, sizeof(mDescription)) > 0 ||
            mLines.GetText("SHADERLONGDESC", mLongDescription, sizeof(mLongDescription)) > 0)
            return 0;
        if (Word("SHADERDOWNGRADE", word))
            CopyOut(mDowngrade, sizeof(mDowngrade), word);
        else if (Word("SHADERUPGRADE", word))
            CopyOut(mUpgrade, sizeof(mUpgrade), word);
        else if (Word("SHADERPUBLIC", word))
            mPublic = std::strcmp(word, "TRUE") == 0;
        else if (mLines.GetNumber("SHADERLEVEL", &level) > 0)
        {
            if (level < 0 || level > 2)
                return Fail("Invalid shader level in shader %s", mSetName);
            // Stored levels are one higher than written: SHADERLEVEL 2 is stored as 3 and takes
            // the vs_2_0 and ps_2_0 profiles.
            mStoredLevel = level + 1;
            mProfile = kGfxLevelProfiles[level];
            // Level 0 suits every device. Level 1 is refused at vertex shader level 1, and level 2
            // at 1 and 2: with mVertexShaderLevel at 2, SHADERLEVEL 1 is kept and SHADERLEVEL 2 is
            // not. The pixel test below has the same form with 256 and 512. An unsupported level
            // is still read to its end, so that the block nesting stays right.
            mVertexSupported = level == 0 || (level == 1 ? mDevice.mVertexShaderLevel != 1
                                                         : mDevice.mVertexShaderLevel != 1 &&
                                                               mDevice.mVertexShaderLevel != 2);
            mPixelSupported = level == 0 || (level == 1 ? mDevice.mPixelShaderLevel != 256
                                                        : mDevice.mPixelShaderLevel != 256 &&
                                                              mDevice.mPixelShaderLevel != 512);
            mPassNumber = 0;
            mBlock = GFX_LEVEL;
        }
        return 0;
    }

    int32_t PassKeywords()
    {
        char word[kGfxNameSize] = {};
        if (Word("CONDITIONAL", word))
        {
            // A CONDITIONAL line must come before the end of the pass's vertex shader block,
            // because CloseVertexShader reads this value when it builds the flags.
            mConditional = std::strcmp(word, "TRUE") == 0;
            return 0;
        }
        char name[kGfxNameSize] = {};
        const bool vertex = mLines.GetText("VERTEXSHADER", name, sizeof(name)) > 0;
        if (!vertex && mLines.GetText("PIXELSHADER", name, sizeof(name)) <= 0)
            return 0;
        // Starts from an empty block, so that source, macros, stage lines and counts of the
        // previous shader cannot leak into this one.
        mShader = GfxShaderBlock();
        CopyOut(mShader.name, sizeof(mShader.name), name);
        // The pass remembers the name even if the shader is not created here, because one of that
        // name may exist already. ClosePass refers to shaders by name.
        CopyOut(vertex ? mVertexName : mPixelName, kGfxNameSize, name);
        mBlock = vertex ? GFX_VERTEX : GFX_PIXEL;
        return 0;
    }

    // Three results: 0 when the line is not this keyword, 1 when it was stored, -1 when it was
    // refused. Lines are stored in reading order, not at the index given by their number. A ninth
    // line of one kind, or a number outside 0 to 7, fails the file.
    int32_t StageLine(const char* keyword, GfxStageLine* lines, int32_t& count)
    {
        GfxStageLine line;
        char* outs[3] = {line.first, line.second, line.third};
        if (mLines.GetNumberAndWords(keyword, &line.number, kGfxNameSize, outs, 3) < 0)
            return 0;
        if (count >= kGfxMaxStageLines || line.number < 0 || line.number >= kGfxMaxStageLines)
            return Fail("Invalid stage in pixel shader %s", mShader.name);
        lines[count++] = line;
        return 1;
    }

    int32_t ShaderKeywords()
    {
        GfxShaderBlock& block = mShader;
        char words[8][kGfxNameSize] = {};
        if (Word("FILE", words[0]))
        {
            // FILE has two uses: the words ASM and HLSL choose the language, and any other word is
            // the name of a source file. The first letter is enough to tell the two languages
            // apart.
            if (std::strcmp(words[0], "ASM") == 0 || std::strcmp(words[0], "HLSL") == 0)
                block.assemble = words[0][0] == 'A';
            else
            {
                CopyOut(block.fileName, sizeof(block.fileName), words[0]);
                const auto known = mSources.find(block.fileName);
                if (known != mSources.end())
                {
                    block.source = known->second;
                }
                else
                {
                    zelkShaderFiles* files = mDevice.mShaderFiles;
                    if (files == nullptr || !files->Load(block.fileName, block.source))
                        return Fail("Error opening shader source %s", block.fileName);
                    mSources.emplace(block.fileName, block.source);
                }
                block.hasFile = true;
            }
            return 0;
        }
        // The tests form one chain, since a line holds one keyword. VERTEXDECL is recognised only
        // in vertex blocks, and ALTPROFILE, STAGESTATE and SAMPLERSTATE only in pixel blocks;
        // elsewhere those lines pass without effect.
        if (Word("LANGUAGE", words[0]))
            block.assemble = std::strcmp(words[0], "ASM") == 0;
        else if (Word("DESC", words[0]))
            CopyOut(block.description, sizeof(block.description), words[0]);
        else if (mBlock == GFX_VERTEX && Word("VERTEXDECL", words[0]))
            CopyOut(block.layout, sizeof(block.layout), words[0]);
        else if (Words("DEFINE", words, 2) > 0)
        {
            if (block.macros.count >= ZELK_SHADER_MACROS)
                return Fail("Too many DEFINE lines in shader %s", block.name);
            const int32_t i = block.macros.count++;
            CopyOut(block.macros.names[i], ZELK_SHADER_MACRO_SIZE, words[0]);
            CopyOut(block.macros.values[i], ZELK_SHADER_MACRO_SIZE, words[1]);
        }
        else if (const int32_t count = Words("SHADERCONSTANTS", words, 8); count > 0)
        {
            for (int32_t i = 0; i < count; ++i)
                CopyOut(block.constants[i], kGfxNameSize, words[i]);
            // A second SHADERCONSTANTS line overwrites from the first slot, but the count never
            // shrinks. After a line of three names and then a line of one, slot 0 holds the new
            // name, slots 1 and 2 the old ones, and the count is 3.
            block.constantCount = std::max(block.constantCount, count);
        }
        else if (mBlock == GFX_PIXEL && Word("ALTPROFILE", words[0]))
            block.altProfile = std::strcmp(words[0], "TRUE") == 0;
        else if (mBlock == GFX_PIXEL)
        {
            const int32_t stage = StageLine("STAGESTATE", block.stageLines, block.stageCount);
            // SAMPLERSTATE is tried only when the line was not a STAGESTATE line.
            if (stage == 0 && StageLine("SAMPLERSTATE", block.samplerLines, block.samplerCount) < 0)
                return -1;
            return stage < 0 ? -1 : 0;
        }
        return 0;
    }

    // Combines the bits of the named groups. Unknown names add nothing, so a misspelt group leaves
    // its constants out without an error.
    uint32_t ConstantFlags(bool vertex) const
    {
        uint32_t flags = 0;
        for (int32_t i = 0; i < mShader.constantCount; ++i)
        {
            flags |= static_cast<uint32_t>(vertex ? GfxCodeOf(kGfxVertexGroups, mShader.constants[i], 0)
                                                  : GfxCodeOf(kGfxPixelGroups, mShader.constants[i], 0));
        }
        return flags;
    }

    // Steps back to the parent block and then does the work of the block that ended. Shaders close
    // before the pass around them, so their objects are in the device by the time ClosePass names
    // them.
    int32_t CloseBlock()
    {
        switch (mBlock)
        {
        case GFX_OUTSIDE:
            return 0;
        case GFX_SET:
            mBlock = GFX_OUTSIDE;
            // The links are set at the end of the set because SHADERDOWNGRADE and SHADERUPGRADE
            // may stand anywhere in it. If every level was skipped or unsupported, mSetCreated is
            // null and an existing set keeps its own links.
            if (mSetCreated != nullptr && mDowngrade[0] != '\0')
                mSetCreated->SetDowngrade(mDowngrade);
            if (mSetCreated != nullptr && mUpgrade[0] != '\0')
                mSetCreated->SetUpgrade(mUpgrade);
            return 0;
        case GFX_LEVEL:
            mBlock = GFX_SET;
            return 0;
        case GFX_PASS:
            mBlock = GFX_LEVEL;
            return ClosePass();
        case GFX_VERTEX:
            mBlock = GFX_PASS;
            return CloseVertexShader();
        case GFX_PIXEL:
            mBlock = GFX_PASS;
            return ClosePixelShader();
        }
        return 0;
    }

    int32_t CloseVertexShader()
    {
        GfxShaderBlock& block = mShader;
        // Both layout checks come before the support test, so a bad declaration fails the file on
        // every device and not just on those able to run the shader.
        if (block.layout[0] != '\0' && ZelkFindVertexLayout(block.layout) < 0)
            return Fail("Unknown vertex declaration %s", block.layout);
        if (block.hasFile && block.layout[0] == '\0')
            return Fail("Vertex shader %s has no VERTEXDECL", block.name);
        // The first definition of a name wins; a later block with the same name is passed over
        // without compiling.
        if (!mVertexSupported || mDevice.FindVertexShader(block.name) != nullptr)
            return 0;
        void* code = nullptr;
        if (block.hasFile &&
            mDevice.CompileShader(block.source.c_str(), static_cast<int32_t>(block.source.size()), &block.macros,
                                  block.name, mProfile.vertexProfile, 0, &code, 0, block.assemble ? 1 : 0) != 0)
            return Fail("Fatal error compiling vertex shader %s.  Please compile offline for more info.",
                        block.fileName);
        auto* shader = new zelkVertexShader(block.name, block.description, mStoredLevel, 0, 0);
        // A null table can occur only for a shader without a source file, since a file without a
        // VERTEXDECL was refused above.
        shader->mDeclarationTable = block.layout[0] != '\0' ? mDevice.GetVertexDeclaration(block.layout) : nullptr;
        const int32_t created = mDevice.CreateVertexShaderObject(shader, code);
        // The compiled code is released whether or not the object was created; the shader does not
        // take it over. Without a source file the pointer is still null here.
        ZelkFreeShaderCode(code);
        if (created != 0)
        {
            // The shader is not in the device's library until AddVertexShader, so until then this
            // method must delete it.
            delete shader;
            return -1;
        }
        shader->SetConstantFlags(ConstantFlags(true) | (mConditional ? ZELK_VSC_CONDITIONAL : 0u), nullptr);
        mDevice.AddVertexShader(shader);
        return 0;
    }

    int32_t ClosePixelShader()
    {
        GfxShaderBlock& block = mShader;
        // Checked before any compiling, because the second attempt below adds a macro of its own
        // and needs a free slot.
        if (block.altProfile && block.macros.count >= ZELK_SHADER_MACROS)
            return Fail("Too many DEFINE lines in shader %s", block.name);
        if (!mPixelSupported || mDevice.FindPixelShader(block.name) != nullptr)
            return 0;
        auto* shader = new zelkPixelShader(block.name, block.description, mStoredLevel, ConstantFlags(false));
        if (block.hasFile)
        {
            int32_t created = -1;
            // The second attempt is for a shader that compiled but whose object could not be
            // created, and only if the block asked for ALTPROFILE. It compiles the same source
            // again for ps_1_1 with ALTPROFILE defined as 1, so the source can choose a simpler
            // path. A compile error ends the file at once, without a second attempt.
            for (int32_t attempt = 0; attempt < 2 && created != 0; ++attempt)
            {
                const char* profile = mProfile.pixelProfile;
                if (attempt == 1)
                {
                    if (!block.altProfile)
                        break;
                    const int32_t i = block.macros.count++;
                    CopyOut(block.macros.names[i], ZELK_SHADER_MACRO_SIZE, "ALTPROFILE");
                    CopyOut(block.macros.values[i], ZELK_SHADER_MACRO_SIZE, "1");
                    profile = "ps_1_1";
                }
                void* code = nullptr;
                // SHADERLEVEL 0 has no pixel profile, so the compiler is given the text NULL in
                // place of a null pointer.
                if (mDevice.CompileShader(block.source.c_str(), static_cast<int32_t>(block.source.size()),
                                          &block.macros, block.name, profile != nullptr ? profile : "NULL", 0, &code,
                                          0, block.assemble ? 1 : 0) != 0)
                {
                    delete shader;
                    return Fail("Fatal error compiling pixel shader %s.  Please compile offline for more info.",
                                block.fileName);
                }
                created = mDevice.CreatePixelShaderObject(shader, code);
                ZelkFreeShaderCode(code);
            }
            if (created != 0)
            {
                delete shader;
                return -1;
            }
        }
        // The cube-map/lerp stage: the last CUBEMAP line, or LERP line (its own stage when
        // it is a CUBEMAP line, else the one before).
        bool cubeOrLerp = false;
        for (int32_t k = 0; k < block.stageCount; ++k)
        {
            const bool cube = GfxCodeOf(kGfxMapTypes, block.stageLines[k].first, 1) == kGfxMapCube;
            const bool lerp = GfxCodeOf(kGfxOperations, block.stageLines[k].second, -1) == kGfxOperationLerp;
            if (cube)
                shader->mCubeStage = k;
            if (lerp)
                shader->mCubeStage = cube ? k : std::max(k - 1, 0);
            cubeOrLerp = cubeOrLerp || cube || lerp;
        }
        // The count comes from the highest number written in either kind of line: stages 0 and 1
        // with a sampler line numbered 3 give four samplers.
        int32_t samplers = 0;
        for (int32_t k = 0; k < block.stageCount; ++k)
            samplers = std::max(samplers, block.stageLines[k].number + 1);
        for (int32_t k = 0; k < block.samplerCount; ++k)
            samplers = std::max(samplers, block.samplerLines[k].number + 1);
        // Must come before the loop below, which works on the samplers this call is told to
        // provide.
        mDevice.AddPixelShader(shader, samplers);
        for (int32_t k = 0; k < shader->GetSamplerCount(); ++k)
        {
            zelkSamplerState& sampler = *shader->GetSampler(k);
            // Line k goes to sampler k in reading order; the number written on the line has served
            // only for the count. Samplers beyond the last line keep the values they already have.
            if (k < block.stageCount)
            {
                sampler.mMapType = GfxCodeOf(kGfxMapTypes, block.stageLines[k].first, 1);
                // An unknown operation leaves the sampler's own value, while an unknown map type
                // becomes 1 and unknown addressing -1.
                sampler.mBlendOp = GfxCodeOf(kGfxOperations, block.stageLines[k].second, sampler.mBlendOp);
            }
            if (k < block.samplerCount)
            {
                sampler.mAddressU = GfxCodeOf(kGfxAddressing, block.samplerLines[k].first, -1);
                sampler.mAddressV = GfxCodeOf(kGfxAddressing, block.samplerLines[k].second, -1);
                sampler.mAddressW = GfxCodeOf(kGfxAddressing, block.samplerLines[k].third, -1);
            }
            if (sampler.mMapType == kGfxMapNormalizer || sampler.mMapType == kGfxMapSpecularPower)
                sampler.mLinear = 0;
            if (cubeOrLerp && k == shader->mCubeStage)
                sampler.mCube = 1;
        }
        return 0;
    }

    int32_t ClosePass()
    {
        // A level needs both kinds of shader supported; otherwise its passes are dropped without
        // an error and the set is not created at this level.
        if (!mVertexSupported || !mPixelSupported)
            return 0;
        // Pass 0 creates the set, so it must come first in its level: later passes are added to
        // mSetCreated. If the name and level exist already, mSkipLevel drops the later passes too,
        // so they cannot alter the earlier definition.
        if (mPassNumber == 0)
        {
            mSkipLevel = mDevice.FindShader(mSetName, mStoredLevel) != nullptr;
            if (mSkipLevel)
                return 0;
            mSetCreated = mDevice.CreateShaderSet(mSetName, mStoredLevel, mDescription, mVertexName, mPixelName,
                                                  mLongDescription, mPublic);
            return mSetCreated != nullptr ? 0 : -1;
        }
        // A pass naming no shader is ignored.
        if ((mVertexName[0] == '\0' && mPixelName[0] == '\0') || mSetCreated == nullptr || mSkipLevel)
            return 0;
        return mDevice.SetShaderPass(mSetCreated, mPassNumber, mVertexName, mPixelName);
    }

    zelkGraphicsDevice& mDevice;
    zelkKeywordLines& mLines;
    GfxBlock mBlock = GFX_OUTSIDE;
    char mSetName[kGfxNameSize] = {};
    // Kept from block to block within a file when a block names none.
    char mDescription[kGfxLongTextSize] = {};
    char mLongDescription[kGfxLongTextSize] = {};
    char mDowngrade[kGfxNameSize] = {};
    char mUpgrade[kGfxNameSize] = {};
    bool mPublic = true;
    int32_t mStoredLevel = 1;
    GfxLevelProfile mProfile = kGfxLevelProfiles[0];
    // Set by SHADERLEVEL together with mPixelSupported. Each decides whether its kind of shader is
    // compiled, and ClosePass needs both.
    bool mVertexSupported = true;
    bool mPixelSupported = true;
    // The set this shader block created last, null before its first.
    zelkShader* mSetCreated = nullptr;
    // Pass 0 of this level found its set defined already: the level adds nothing.
    bool mSkipLevel = false;
    int32_t mPassNumber = 0;
    bool mConditional = false;
    char mVertexName[kGfxNameSize] = {};
    char mPixelName[kGfxNameSize] = {};
    GfxShaderBlock mShader;
    // Each source file named in this file, by its name as written, read once: many blocks
    // compile one source with other defines.
    std::unordered_map<std::string, std::string> mSources;
};

} // namespace

// Each call makes its own reader, so descriptions, block state and loaded sources last for one
// file.
int32_t zelkGraphicsDevice::LoadShaderDefinitions(zelkKeywordLines* lines)
{
    if (lines == nullptr)
        return -1;
    return GfxReader(*this, *lines).Run();
}

// Reads the loose definition files first and the archive's entries after them. Without shader
// files there is nothing to do and the result is 0. Failures leave the loops instead of returning,
// so that the scan folder is removed and an opened archive closed on every path.
int32_t zelkGraphicsDevice::LoadDefinitionFiles()
{
    zelkShaderFiles* files = mShaderFiles;
    if (files == nullptr)
        return 0;
    files->AddScanFolder(mShaderFolder);
    // Reports the failure at once and returns false, which the loops turn into a result of -1.
    const auto parse = [&](const std::string& bytes)
    {
        if (files->ParseDefinitions(*this, bytes) == 0)
            return true;
        ZelkReportLastError(this);
        return false;
    };
    std::vector<std::string> names;
    files->ListFiles("GFX", names);
    int32_t result = 0;
    for (const std::string& name : names)
    {
        std::string bytes;
        if (!files->Load(name.c_str(), bytes))
        {
            ZelkSetLastError(this, -1, "Error opening shader file %s", name.c_str());
            result = -1;
            break;
        }
        if (!parse(bytes))
        {
            result = -1;
            break;
        }
    }
    // After a failure among the loose files the archive is not opened: -1 entries skips both the
    // loop and the closing call. A negative answer from OpenArchive does the same but leaves the
    // result at 0, so an archive that cannot be opened is no failure.
    const int32_t entries = result == 0 ? files->OpenArchive(mShaderArchive) : -1;
    for (int32_t i = 0; i < entries && result == 0; ++i)
    {
        const char* entry = files->ArchiveEntryName(i);
        // The archive is not filtered by type, so entries without .GFX in capitals somewhere in
        // their name are passed over here.
        if (entry == nullptr || std::strstr(entry, ".GFX") == nullptr)
            continue;
        std::string bytes;
        if (!files->LoadArchiveEntry(i, bytes))
        {
            ZelkSetLastError(this, -1, "Error opening shader file %s", entry);
            result = -1;
        }
        else if (!parse(bytes))
            result = -1;
    }
    if (entries >= 0)
        files->CloseArchive();
    files->RemoveScanFolder(mShaderFolder);
    return result;
}
