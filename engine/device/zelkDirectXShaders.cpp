// The hardware device's vertex layouts and shader compilation. Shaders are GLSL 330 texts: the
// driver checks a text and builds its shaders from it (zelkShaderPrologue.h).
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkLastError.h"
#include "engine/device/zelkShaderPrologue.h"
#include "framework/DataReport.h"
#include "platform/GraphicsDriver.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

using namespace platform;

namespace
{

// Compile flags of the device: prefer flow control, and debug information without
// optimisation for a text that asks for it. Kept for the record; GL has no use for them.
constexpr uint32_t kCompilePreferFlowControl = 0x400;
constexpr uint32_t kCompileDebugUnoptimised = 0x1 | 0x4;
// SetShaderLevelLimit replaces just these bits and leaves the other device flags as they are.
constexpr uint32_t kShaderLevelLimitBits =
    ZELK_DEVICE_LEVEL0_ONLY | ZELK_DEVICE_LEVEL1_AT_MOST | ZELK_DEVICE_LEVEL2_AT_MOST;
constexpr uint32_t kCompileLogSize = 4096;

// The compile failure, a fault of the shader's text or file (data, not the program's): the
// compiler's text said once on the error output and to the log sinks, then the last error.
int32_t FailShaderCompile(const void* device, const char* compilerText, const char* file = nullptr)
{
    // An empty or null compiler text falls back to a general phrase, so the report always has a
    // reason after the colon. The file name appears only when the caller passes one.
    std::string text = std::string("A shader could not be compiled") +
                       (file != nullptr ? std::string(" from \"") + file + "\"" : std::string()) + ": " +
                       (compilerText != nullptr && compilerText[0] != '\0' ? compilerText : "ShaderCompiler error");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    ::qorv::SayDataErrorOnce(text);
    // The last error stays this fixed sentence; the compiler's own words go only to the data error
    // report.
    ZelkSetLastError(device, -1, "Fatal error assembling shader.");
    return -1;
}

} // namespace

// Returns -1 for an unknown name. The table pointer may be null when only the existence of the
// layout matters.
int32_t zelkDirectX::GetDeclarationByName(const char* name, const void** table)
{
    const int32_t layout = ZelkFindVertexLayout(name);
    if (layout < 0)
        return -1;
    if (table != nullptr)
        *table = ZelkVertexLayoutTable(layout);
    return 0;
}

// A result of 0 means only that the table is known. The declaration handed out is still null if
// the driver failed to create it, so both need checking. The PSHADE layout is answered with the
// GSHADE entry.
int32_t zelkDirectX::FindStreamDeclaration(const void* table, void** declaration)
{
    int32_t layout = ZelkVertexLayoutOfTable(table);
    if (layout < 0)
        return -1;
    if (layout == ZELK_LAYOUT_PSHADE)
        layout = ZELK_LAYOUT_GSHADE;
    if (declaration != nullptr)
        *declaration = mDeclarations[layout].handle != 0 ? &mDeclarations[layout] : nullptr;
    return 0;
}

// Asks the driver for the elements and works out the size from them. A null declaration, an empty
// handle or a driver failure gives 0.
int32_t zelkDirectX::GetHWVertexSize(void* declaration)
{
    const auto* object = static_cast<const zelkVertexDeclaration*>(declaration);
    if (object == nullptr || object->handle == 0)
        return 0;
    GraphicsVertexElement elements[ZELK_MAX_LAYOUT_ELEMENTS];
    uint32_t count = 0;
    mLastResult = mDriver->GetDeclarationElements(object->handle, elements, ZELK_MAX_LAYOUT_ELEMENTS, &count);
    if (mLastResult != GRAPHICS_OK)
        return 0;
    // The driver's count is limited to the array's capacity so that the size is never computed
    // past its end.
    return ZelkVertexElementsSize(elements, count < ZELK_MAX_LAYOUT_ELEMENTS ? count : ZELK_MAX_LAYOUT_ELEMENTS);
}

// The shared layout copies a handle made earlier in this same loop, so GSHADE must keep a lower
// index than PSHADE. A layout that fails keeps handle 0, and FindStreamDeclaration then reports it
// as null.
void zelkDirectX::CreateVertexDeclarations()
{
    for (int32_t layout = 0; layout < ZELK_VERTEX_LAYOUTS; ++layout)
    {
        zelkVertexDeclaration& declaration = mDeclarations[layout];
        if (layout == ZELK_LAYOUT_PSHADE)
        {
            // Shares GSHADEDECL's object, with a reference of its own.
            declaration.handle = mDeclarations[ZELK_LAYOUT_GSHADE].handle;
            // The extra reference lets ReleaseVertexDeclarations release each non-zero entry once,
            // with no special case for the shared one.
            if (declaration.handle != 0)
                mDriver->AddDeclarationReference(declaration.handle);
            continue;
        }
        mLastResult = mDriver->CreateVertexDeclaration(ZelkVertexLayoutTable(layout), &declaration.handle);
        if (mLastResult != GRAPHICS_OK)
            declaration.handle = 0;
    }
}

void zelkDirectX::ReleaseVertexDeclarations()
{
    for (zelkVertexDeclaration& declaration : mDeclarations)
    {
        if (declaration.handle != 0)
            mDriver->ReleaseVertexDeclaration(declaration.handle);
        declaration.handle = 0;
    }
}

// Checks the macros and the profile, gathers the source, builds the full text with its defines and
// has the driver check it. The code handed out wraps that text and not a driver binary;
// CreateVertexShaderObject and CreatePixelShaderObject later pass it to the driver. With fromFile
// set, source is a path and length is ignored.
int32_t zelkDirectX::CompileShader(const char* source, int32_t length, const void* macros, const char*,
                                   const char* profile, uint32_t flags, void** code, int32_t fromFile,
                                   int32_t assemble)
{
    const auto* table = static_cast<const zelkShaderMacros*>(macros);
    // The arrays for names, values and defines below have a fixed size, so a larger or negative
    // count is refused before anything is copied.
    if (table != nullptr && (table->count < 0 || table->count > ZELK_SHADER_MACROS))
    {
        ZelkSetLastError(this, -1, "Too many shader macros");
        return -1;
    }
    if (assemble != 0)
        return FailShaderCompile(this, "assembly shaders are not supported");
    if (!ZelkKnownProfile(profile))
        return FailShaderCompile(this, (std::string("unknown profile ") + (profile != nullptr ? profile : "")).c_str());

    // Owns the file's content while sourceText only points into it, so it has to live until the
    // final text is built.
    std::string fileText;
    std::string_view sourceText;
    if (fromFile != 0)
    {
        std::ifstream file(source != nullptr ? source : "", std::ios::binary);
        if (!file)
            return FailShaderCompile(this, "the file cannot be read", source != nullptr ? source : "");
        fileText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        sourceText = fileText;
    }
    else if (source != nullptr && length > 0)
        sourceText = std::string_view(source, static_cast<size_t>(length));

    flags |= kCompilePreferFlowControl;
    if (source != nullptr && std::string_view(fromFile != 0 ? source : sourceText).find("OptimizeOff") !=
                                 std::string_view::npos)
        flags |= kCompileDebugUnoptimised;

    // Fields are 32 bytes; one filled to the end is taken whole.
    std::string names[ZELK_SHADER_MACROS];
    // The defines point into these strings, which must therefore stay alive and unchanged until
    // ZelkShaderText has returned.
    std::string values[ZELK_SHADER_MACROS];
    zelkShaderDefine defines[ZELK_SHADER_MACROS];
    const int32_t defineCount = table != nullptr ? table->count : 0;
    for (int32_t i = 0; i < defineCount; ++i)
    {
        // The length is bounded because a completely filled field has no terminating zero.
        names[i].assign(table->names[i], strnlen(table->names[i], ZELK_SHADER_MACRO_SIZE));
        values[i].assign(table->values[i], strnlen(table->values[i], ZELK_SHADER_MACRO_SIZE));
        defines[i] = {names[i].c_str(), values[i].c_str()};
    }
    const std::string text =
        ZelkShaderText(sourceText.data(), sourceText.size(), profile, defines, defineCount);

    char log[kCompileLogSize] = {};
    mLastResult = mDriver->CompileShader(text.c_str(), ZelkProfileStage(profile), flags, log, sizeof(log));
    if (mLastResult != GRAPHICS_OK)
        return FailShaderCompile(this, log, fromFile != 0 ? source : nullptr);
    // Without an output pointer the call merely checks that the text compiles.
    if (code != nullptr)
    {
        *code = ZelkNewShaderCode(text);
    }
    return 0;
}

void zelkDirectX::GetShaderCaps(int32_t* vertexLevel, int32_t* pixelLevel, int32_t* shaderLevel)
{
    if (vertexLevel != nullptr)
        *vertexLevel = mVertexShaderLevel;
    if (pixelLevel != nullptr)
        *pixelLevel = mPixelShaderLevel;
    if (shaderLevel != nullptr)
        *shaderLevel = mShaderLevel;
}

// The new limit replaces the old one and does not add to it, so 0 lifts every limit. Bits outside
// the mask are ignored.
void zelkDirectX::SetShaderLevelLimit(uint32_t limit)
{
    mFlags = (mFlags & ~kShaderLevelLimitBits) | (limit & kShaderLevelLimitBits);
}

// The declarations come before the base class's set-up, since CreateVertexShaderObject looks them
// up and fails for a shader whose declaration is absent.
int32_t zelkDirectX::InitShaders()
{
    ClearRenderBuckets(false);
    CreateVertexDeclarations();
    mConstants.Start(mVertexShaderLevel, mPixelShaderLevel);
    return zelkGraphicsDevice::InitShaders();
}

// Unbinds both shaders and forgets the cached draw state before anything is released, so that
// neither the driver nor the cache still refers to a released handle.
void zelkDirectX::ReleaseShaders()
{
    mDriver->SetVertexShader(0);
    mDriver->SetPixelShader(0);
    ForgetDrawState();
    ReleaseVertexDeclarations();
    const auto releaseVertexShader = [this](zelkVertexShader* shader)
    {
        if (shader != nullptr && shader->mHandle != 0)
            mDriver->ReleaseShader(shader->mHandle);
    };
    // Always takes the head of the list, so the removal at the end of each pass is what moves the
    // loop on and ends it.
    while (zelkVertexShader* shader = mVertexShaders.PeekAt(0))
    {
        // The alternates are reached through their base shader, so their handles are released
        // before it leaves the list.
        releaseVertexShader(shader->GetAlternate(ZELKSV_ALTERNATE1));
        releaseVertexShader(shader->GetAlternate(ZELKSV_ALTERNATE2));
        releaseVertexShader(shader);
        mVertexShaders.Remove(shader, true);
    }
    while (zelkPixelShader* shader = mPixelShaders.PeekAt(0))
    {
        if (shader->mHandle != 0)
            mDriver->ReleaseShader(shader->mHandle);
        mPixelShaders.Remove(shader, true);
    }
    zelkGraphicsDevice::ReleaseShaders();
}

// Resolves the declaration first and then creates the driver's shader. A null code is a success
// that leaves the handle alone, which allows a call for the declaration only.
int32_t zelkDirectX::CreateVertexShaderObject(zelkVertexShader* shader, const void* code)
{
    if (shader->mDeclarationTable != nullptr)
    {
        shader->mDeclaration = GetStreamDeclaration(shader->mDeclarationTable);
        if (shader->mDeclaration == nullptr)
        {
            ZelkSetLastError(this, -1, "Error creating vertex declaration for shader %s", shader->GetDescription());
            return -1;
        }
        shader->HWVertexSize = GetHWVertexSize(shader->mDeclaration);
    }
    if (code == nullptr)
        return 0;
    // The driver takes the code as 32-bit words, so the length passed is in words and not in
    // bytes.
    mLastResult =
        mDriver->CreateVertexShader(static_cast<const uint32_t*>(code), ZelkShaderCodeWords(code), &shader->mHandle);
    if (mLastResult == GRAPHICS_OK)
        return 0;
    shader->mHandle = 0;
    ZelkSetLastError(this, -1, "Error creating vertex shader %s", shader->GetDescription());
    return -1;
}

// Follows the vertex version without a declaration. A failure shows in the -1 and in mLastResult,
// and the handle is reset to 0, which ReleaseShaders skips.
int32_t zelkDirectX::CreatePixelShaderObject(zelkPixelShader* shader, const void* code)
{
    if (code == nullptr)
        return 0;
    mLastResult =
        mDriver->CreatePixelShader(static_cast<const uint32_t*>(code), ZelkShaderCodeWords(code), &shader->mHandle);
    if (mLastResult == GRAPHICS_OK)
        return 0;
    shader->mHandle = 0;
    return -1;
}

void zelkDirectX::SetViewConstants(int32_t, zelkView* view)
{
    mConstants.SetViewConstants(nullptr, view);
}
