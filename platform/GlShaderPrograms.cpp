/*
 * Turns shader texts, vertex element tables and register writes into the GL state a draw needs.
 * Handles lead to compiled shaders and declarations in maps; Use takes a shader pair, finds or
 * links its program and makes it current. Register setters only write to arrays here and raise a
 * generation number, and Use uploads them when a program's last sent number differs.
 * BindAttributes works apart from programs, since attribute locations follow from usage alone.
 * Releasing a shader also deletes the programs linked from it. Apart from Abandon, the register
 * setters and the declaration bookkeeping, the work needs a current GL context.
 */
#include "platform/GlShaderPrograms.h"

#include "platform/EpoxyLibrary.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform
{

namespace
{

// Attribute locations the prologue may read: 0-15.
constexpr GLuint kShaderAttributes = 16;
// A declaration longer than this is not one of the device's.
constexpr size_t kMaxDeclarationElements = 64;

// How GL reads one element type: components, component type, normalised, integer packing.
struct GlElementFormat
{
    // Holds a component count or GL_BGRA, which glVertexAttribPointer takes in place of a count to
    // swap red and blue; GL allows that only with normalised set to GL_TRUE.
    GLint size;
    GLenum type;
    GLboolean normalised;
};

// Answers false for a type without a case and leaves *format as it was, so BindAttributes skips
// that element.
bool GlElementFormatOf(uint8_t type, GlElementFormat* format)
{
    switch (type)
    {
    // The count comes from the distance to FLOAT1, so the four values must stay consecutive:
    // FLOAT3 lies 2 above FLOAT1 and gives 3 components.
    case GDECLTYPE_FLOAT1:
    case GDECLTYPE_FLOAT2:
    case GDECLTYPE_FLOAT3:
    case GDECLTYPE_FLOAT4:
        *format = {static_cast<GLint>(type - GDECLTYPE_FLOAT1 + 1), GL_FLOAT, GL_FALSE};
        return true;
    case GDECLTYPE_D3DCOLOR:
        // Packed ARGB read as r, g, b, a.
        *format = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case GDECLTYPE_UBYTE4:
        *format = {4, GL_UNSIGNED_BYTE, GL_FALSE};
        return true;
    case GDECLTYPE_UBYTE4N:
        *format = {4, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case GDECLTYPE_SHORT2:
    case GDECLTYPE_SHORT4:
        *format = {type == GDECLTYPE_SHORT2 ? 2 : 4, GL_SHORT, GL_FALSE};
        return true;
    case GDECLTYPE_SHORT2N:
    case GDECLTYPE_SHORT4N:
        *format = {type == GDECLTYPE_SHORT2N ? 2 : 4, GL_SHORT, GL_TRUE};
        return true;
    case GDECLTYPE_USHORT2N:
    case GDECLTYPE_USHORT4N:
        *format = {type == GDECLTYPE_USHORT2N ? 2 : 4, GL_UNSIGNED_SHORT, GL_TRUE};
        return true;
    // GL's packed 10-10-10-2 layout must be read as 4 components, though three carry the data.
    // Unnormalised, each 10-bit field reaches the shader as 0 to 1023; DEC3N below is signed and
    // scaled to -1 .. 1.
    case GDECLTYPE_UDEC3:
        *format = {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
        return true;
    case GDECLTYPE_DEC3N:
        *format = {4, GL_INT_2_10_10_10_REV, GL_TRUE};
        return true;
    case GDECLTYPE_FLOAT16_2:
    case GDECLTYPE_FLOAT16_4:
        *format = {type == GDECLTYPE_FLOAT16_2 ? 2 : 4, GL_HALF_FLOAT, GL_FALSE};
        return true;
    default:
        return false;
    }
}

// Cuts the text to fit and always ends it with a NUL when there is room for one: a logSize of 8
// takes at most 7 characters. A null or zero-sized log is left alone.
void GlCopyLog(const std::string& text, char* log, uint32_t logSize)
{
    if (log == nullptr || logSize == 0)
        return;
    const size_t length = std::min<size_t>(text.size(), logSize - 1);
    std::memcpy(log, text.data(), length);
    log[length] = '\0';
}

// A compiled shader object, or 0 with the compiler's log in *log.
GLuint GlCompileText(const char* text, uint32_t stage, std::string* log)
{
    // Any stage other than GSHADER_PIXEL compiles as a vertex shader.
    const GLuint shader = glCreateShader(stage == GSHADER_PIXEL ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != 0)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing NUL and is 0 when there is no log; at least one byte keeps
    // the buffer valid to write to. The resize below then drops the NUL from the string.
    std::string message(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(message.size()), nullptr, message.data());
    message.resize(std::strlen(message.c_str()));
    if (log != nullptr)
        *log = message.empty() ? "compile failed" : message;
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlShaderPrograms::GlShaderPrograms() = default;

// Deletes GL objects, so the context must still be current here, unless Abandon has emptied the
// maps first.
GlShaderPrograms::~GlShaderPrograms()
{
    for (auto& [pair, program] : mPrograms)
    {
        if (program.name != 0)
            glDeleteProgram(program.name);
    }
    for (auto& [handle, shader] : mShaders)
    {
        if (shader.name != 0)
            glDeleteShader(shader.name);
    }
}

// Declarations go too, so their handles are unknown afterwards. The register values stay, and
// programs linked later receive them on first use.
void GlShaderPrograms::Abandon()
{
    mPrograms.clear();
    mShaders.clear();
    mDeclarations.clear();
}

// The shader object is thrown away whatever the result. Success empties the caller's log, while a
// null text returns before the log is touched.
int32_t GlShaderPrograms::Check(const char* text, uint32_t stage, char* log, uint32_t logSize)
{
    if (text == nullptr)
        return GRAPHICS_INVALID_CALL;
    std::string message;
    const GLuint shader = GlCompileText(text, stage, &message);
    if (shader == 0)
    {
        GlCopyLog(message, log, logSize);
        return GRAPHICS_INVALID_CALL;
    }
    glDeleteShader(shader);
    GlCopyLog("", log, logSize);
    return GRAPHICS_OK;
}

int32_t GlShaderPrograms::CreateShader(GraphicsHandle handle, uint32_t stage, const uint32_t* code, uint32_t words)
{
    if (code == nullptr || words == 0)
        return GRAPHICS_INVALID_CALL;
    // The text ends at its NUL within the words, never past them.
    const auto* bytes = reinterpret_cast<const char*>(code);
    // With 3 words at most 12 bytes are searched for the NUL; copying into a string supplies the
    // terminator GlCompileText needs when the words hold none.
    const std::string text(bytes, strnlen(bytes, size_t{words} * 4));
    const GLuint name = GlCompileText(text.c_str(), stage, nullptr);
    if (name == 0)
        return GRAPHICS_INVALID_CALL;
    mShaders[handle] = Shader{name, stage};
    return GRAPHICS_OK;
}

bool GlShaderPrograms::HasShader(GraphicsHandle handle, uint32_t stage) const
{
    auto found = mShaders.find(handle);
    return found != mShaders.end() && found->second.stage == stage;
}

// Programs go first because their keys hold this handle; left behind, they would stay in the map
// with no shader to match them. An unknown handle changes nothing and answers false.
bool GlShaderPrograms::ReleaseShader(GraphicsHandle handle)
{
    auto found = mShaders.find(handle);
    if (found == mShaders.end())
        return false;
    DeletePrograms(handle);
    glDeleteShader(found->second.name);
    mShaders.erase(found);
    return true;
}

// A shader can be in several programs, as either half of the pair or with different fixed-function
// cascades, so the whole map is walked. erase hands back the next entry, hence the step forward
// only in the other branch.
void GlShaderPrograms::DeletePrograms(GraphicsHandle shader)
{
    for (auto program = mPrograms.begin(); program != mPrograms.end();)
    {
        if (program->first.first.first == shader || program->first.first.second == shader)
        {
            glDeleteProgram(program->second.name);
            program = mPrograms.erase(program);
        }
        else
        {
            ++program;
        }
    }
}

// Copies the table up to and including its end element, stream 0xFF, so the caller's array need
// not outlive the call. Copying stops after 64 elements if no end is met.
void GlShaderPrograms::CreateDeclaration(GraphicsHandle handle, const GraphicsVertexElement* elements)
{
    Declaration created;
    for (size_t i = 0; i < kMaxDeclarationElements; ++i)
    {
        created.elements.push_back(elements[i]);
        if (elements[i].stream == 0xFF)
            break;
    }
    mDeclarations[handle] = std::move(created);
}

uint32_t GlShaderPrograms::AddDeclarationReference(GraphicsHandle handle)
{
    auto found = mDeclarations.find(handle);
    return found != mDeclarations.end() ? ++found->second.references : 0;
}

// Answers the references left, 0 also for an unknown handle. The last release erases the elements,
// so a pointer from DeclarationElements must not be kept past it.
uint32_t GlShaderPrograms::ReleaseDeclaration(GraphicsHandle handle)
{
    auto found = mDeclarations.find(handle);
    if (found == mDeclarations.end())
        return 0;
    const uint32_t left = --found->second.references;
    if (left == 0)
        mDeclarations.erase(found);
    return left;
}

const std::vector<GraphicsVertexElement>* GlShaderPrograms::DeclarationElements(GraphicsHandle handle) const
{
    auto found = mDeclarations.find(handle);
    return found != mDeclarations.end() ? &found->second.elements : nullptr;
}

// The count is checked against the room left rather than by adding, which could wrap: from
// register 250, 6 registers pass and 7 are refused. A refused call writes nothing.
int32_t GlShaderPrograms::SetVertexConstants(uint32_t first, const float* values, uint32_t count)
{
    if (values == nullptr || first > 256 || count > 256 - first)
        return GRAPHICS_INVALID_CALL;
    std::memcpy(mVertexRegisters[first], values, sizeof(float) * 4 * count);
    ++mVertexGeneration;
    return GRAPHICS_OK;
}

int32_t GlShaderPrograms::SetVertexIntegers(uint32_t first, const int32_t* values, uint32_t count)
{
    // One integer register, i0, is all the engine's shaders read.
    if (values == nullptr || first != 0 || count != 1)
        return GRAPHICS_INVALID_CALL;
    std::memcpy(mIntegerRegister, values, sizeof(mIntegerRegister));
    // Shares the generation of the float registers, so a change to either sends both.
    ++mVertexGeneration;
    return GRAPHICS_OK;
}

int32_t GlShaderPrograms::SetPixelConstants(uint32_t first, const float* values, uint32_t count)
{
    if (values == nullptr || first > 32 || count > 32 - first)
        return GRAPHICS_INVALID_CALL;
    std::memcpy(mPixelRegisters[first], values, sizeof(float) * 4 * count);
    ++mPixelGeneration;
    return GRAPHICS_OK;
}

// The array buffer and vertex array must be bound before the call, as glVertexAttribPointer
// records the buffer bound at that moment. An unknown declaration answers false with the
// attributes untouched.
bool GlShaderPrograms::BindAttributes(GraphicsHandle declaration, uint32_t stride, uintptr_t base) const
{
    const std::vector<GraphicsVertexElement>* elements = DeclarationElements(declaration);
    if (elements == nullptr)
        return false;
    // Enabled locations persist in the vertex array, so one left on by an earlier declaration
    // would go on reading with its old pointer.
    for (GLuint location = 0; location < kShaderAttributes; ++location)
        glDisableVertexAttribArray(location);
    for (const GraphicsVertexElement& element : *elements)
    {
        if (element.stream == 0xFF)
            break;
        const int32_t location = GraphicsAttributeLocation(element.usage, element.usageIndex);
        GlElementFormat format{};
        // Other streams, and usages the prologue has no input for, are not read.
        if (element.stream != 0 || location < 0 || !GlElementFormatOf(element.type, &format))
            continue;
        // With a buffer bound GL takes this pointer as a byte offset into it: base 64 and element
        // offset 12 read from byte 76.
        const auto at = reinterpret_cast<const void*>(base + element.offset);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalised,
                              static_cast<GLsizei>(stride), at);
    }
    return true;
}

// Expects the shaders in the key to exist, which Use has checked; the pixel iterator is followed
// only for a nonzero handle. A failed link is not stored, so the next Use of the pair tries again.
GlShaderPrograms::Program* GlShaderPrograms::Link(const ProgramKey& key, GlFixedFunction& fixedFunction,
                                                  std::string* error)
{
    const Pair& pair = key.first;
    auto vertex = mShaders.find(pair.first);
    auto pixel = mShaders.find(pair.second);
    const GLuint pixelName =
        pair.second != 0 ? pixel->second.name : fixedFunction.ShaderVertexPixelStages(key.second);
    Program program;
    program.name = glCreateProgram();
    glAttachShader(program.name, vertex->second.name);
    glAttachShader(program.name, pixelName);
    glLinkProgram(program.name);
    // A linked program no longer needs its shaders; detached, they can be freed as soon as they
    // are deleted instead of living on with the program.
    glDetachShader(program.name, vertex->second.name);
    glDetachShader(program.name, pixelName);
    GLint linked = 0;
    glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        char log[2048] = {};
        glGetProgramInfoLog(program.name, sizeof(log), nullptr, log);
        if (error != nullptr)
            *error = log[0] != '\0' ? log : "link failed";
        glDeleteProgram(program.name);
        return nullptr;
    }
    const GLuint name = program.name;
    // A uniform the linker dropped gives -1, which glUniform calls ignore, so Use sets them
    // without checking.
    program.vc = glGetUniformLocation(name, "vc");
    program.vi0 = glGetUniformLocation(name, "vi0");
    program.pc = glGetUniformLocation(name, "pc");
    program.alphaTest = glGetUniformLocation(name, "zelkAlphaTest");
    program.alphaFunc = glGetUniformLocation(name, "zelkAlphaFunc");
    program.alphaRef = glGetUniformLocation(name, "zelkAlphaRef");
    program.fogEnable = glGetUniformLocation(name, "zelkFogEnable");
    program.fogColour = glGetUniformLocation(name, "zelkFogColor");
    // glUniform1i writes to the current program, so this must come before the sampler loop. Units
    // are fixed per sampler and stay with the program, so setting them once is enough.
    glUseProgram(name);
    // Sampler si and the cube sampler sci read texture unit i.
    for (int32_t unit = 0; unit < 8; ++unit)
    {
        for (const char* prefix : {"s", "sc"})
        {
            const GLint location = glGetUniformLocation(name, (prefix + std::to_string(unit)).c_str());
            if (location >= 0)
                glUniform1i(location, unit);
        }
    }
    if (pair.second == 0)
        GlFixedFunction::LocatePixelStages(name, &program.pixelStages);
    // The sent generations are still 0 while the counters start at 1, so the first Use uploads all
    // registers. Map entries do not move, so the pointer holds until this program is erased.
    return &(mPrograms[key] = program);
}

// Checks the handles, finds or links the program, then sends what changed. A handle that is
// missing or of the wrong stage answers false with *error unwritten.
bool GlShaderPrograms::Use(GraphicsHandle vertexShader, GraphicsHandle pixelShader, const uint32_t* renderStates,
                           GlFixedFunction& fixedFunction, uint32_t boundTextures, std::string* error)
{
    if (!HasShader(vertexShader, GSHADER_VERTEX) || (pixelShader != 0 && !HasShader(pixelShader, GSHADER_PIXEL)))
        return false;
    // Only without a pixel shader do the stage states and bound textures choose the program;
    // otherwise the key part is empty and changing them never links another.
    const ProgramKey key{Pair{vertexShader, pixelShader},
                         pixelShader == 0 ? fixedFunction.CurrentStages(2, boundTextures) : GlFixedFunction::StagesKey{}};
    auto found = mPrograms.find(key);
    Program* program = found != mPrograms.end() ? &found->second : Link(key, fixedFunction, error);
    if (program == nullptr)
        return false;
    glUseProgram(program->name);
    // Uniforms belong to a program, so each tracks its own number: one last sent generation 5
    // catches up on its next Use even if 6 and 7 were set while others were current.
    if (program->vertexSent != mVertexGeneration)
    {
        glUniform4fv(program->vc, 256, &mVertexRegisters[0][0]);
        glUniform4iv(program->vi0, 1, mIntegerRegister);
        program->vertexSent = mVertexGeneration;
    }
    if (program->pixelSent != mPixelGeneration)
    {
        glUniform4fv(program->pc, 32, &mPixelRegisters[0][0]);
        program->pixelSent = mPixelGeneration;
    }
    if (pixelShader == 0)
    {
        fixedFunction.ApplyPixelStages(program->pixelStages, boundTextures);
        return true;
    }
    // The pixel epilogue: alpha test against a reference of 0 .. 255 and the fog colour.
    glUniform1i(program->alphaTest, renderStates[GRS_ALPHATESTENABLE] != 0 ? 1 : 0);
    glUniform1i(program->alphaFunc, static_cast<GLint>(renderStates[GRS_ALPHAFUNC]));
    // Only the low byte counts: 0x180 becomes 0x80, or 128 / 255, about 0.502.
    glUniform1f(program->alphaRef, static_cast<float>(renderStates[GRS_ALPHAREF] & 0xFF) / 255.0f);
    glUniform1i(program->fogEnable, renderStates[GRS_FOGENABLE] != 0 ? 1 : 0);
    // Red sits in bits 16 to 23 and the top byte is ignored: 0x00FF8000 gives 1.0, about 0.502 and
    // 0.0.
    const uint32_t fog = renderStates[GRS_FOGCOLOR];
    glUniform3f(program->fogColour, static_cast<float>((fog >> 16) & 0xFF) / 255.0f,
                static_cast<float>((fog >> 8) & 0xFF) / 255.0f, static_cast<float>(fog & 0xFF) / 255.0f);
    return true;
}

} // namespace platform
