/*
 * Draws with the fixed-function pipeline's state through GLSL programs. The setters only record
 * state; Use turns the recorded cascade into a byte key, finds or links the program for that key,
 * and uploads matrices, viewport and stage values. Each program has the cascade's operations
 * compiled in as constants, with a generic program reading them from uniforms as the fallback. The
 * same pixel source also serves behind an engine vertex shader. Init must succeed, with the
 * context current, before Use. The constructor needs no context, and Abandon drops the GL names
 * when they must not be deleted.
 */
#include "platform/GlFixedFunction.h"

#include "platform/EpoxyLibrary.h"

#include <cstring>

namespace platform
{

namespace
{

// Fixed-function vertex format bits.
constexpr uint32_t kGlFvfPositionMask = 0x400E;
// The position kinds are compared for equality after masking, not tested bit by bit: masked bits
// of 0x6 equal neither kind and give no layout.
constexpr uint32_t kGlFvfXyz = 0x2;
constexpr uint32_t kGlFvfXyzRhw = 0x4;
constexpr uint32_t kGlFvfNormal = 0x10;
constexpr uint32_t kGlFvfDiffuse = 0x40;
constexpr uint32_t kGlFvfSpecular = 0x80;
// The texture set count sits in the four bits from here: 0x200 >> 8 is 2 sets.
constexpr uint32_t kGlFvfTexCountShift = 8;

// Compiled twice, with and without PRETRANSFORMED. Pretransformed pixels have their centres on
// whole numbers and GL's lie on halves, hence the 0.5: in a viewport 640 wide at x 0, pixel 0 maps
// to 0.5 * 2 / 640 - 1 = -0.9984, the middle of the leftmost pixel. The result is multiplied by w
// because GL divides by it again, which leaves the position unchanged but keeps the interpolation
// of the texture coordinates perspective-correct.
const char* const kFixedVertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTexture0;
layout(location = 5) in vec2 aTexture1;
layout(location = 6) in vec2 aTexture2;
layout(location = 7) in vec2 aTexture3;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProjection;
// The viewport: x, y, width, height in pixels from the target's top-left corner.
uniform vec4 uViewport;
uniform int uHasDiffuse;
uniform int uHasSpecular;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTexture[4];
out float vEyeDepth;
void main()
{
#ifdef PRETRANSFORMED
    // Screen pixels (centres on whole numbers) with reciprocal w.
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2((aPosition.x + 0.5 - uViewport.x) * 2.0 / uViewport.z - 1.0,
                    1.0 - (aPosition.y + 0.5 - uViewport.y) * 2.0 / uViewport.w);
    gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
    vEyeDepth = aPosition.z;
#else
    // Matrices arrive row-major for row vectors: the transpose GLSL sees takes column ones.
    vec4 eye = uView * (uWorld * vec4(aPosition.xyz, 1.0));
    // Depth 0 .. 1 of the platform's projections to GL's -1 .. 1.
    vec4 clip = uProjection * eye;
    gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);
    vEyeDepth = eye.z;
#endif
    vDiffuse = uHasDiffuse != 0 ? aDiffuse : vec4(1.0);
    vSpecular = uHasSpecular != 0 ? aSpecular : vec4(0.0);
    vTexture[0] = aTexture0;
    vTexture[1] = aTexture1;
    vTexture[2] = aTexture2;
    vTexture[3] = aTexture3;
}
)";

// A colour op of 1 ends the cascade, and an alpha op of 1 keeps the alpha so far. A stage without
// a texture reads white, so multiplying by it changes nothing. Alpha is rounded to a whole 0 ..
// 255 before the test, which lets the equality functions work: 0.5 becomes 128. uFog holds start,
// end and density; linear fog from 10 to 110 at depth 60 gives (110 - 60) / 100 = 0.5, half fog
// colour.
const char* const kFixedPixelSource = R"(
#ifdef ZELK_SHADER_VERTEX
// After a shader of the engine's: its fixed-function outputs and its fog factor.
#define vDiffuse zelkDiffuseOut
#define vSpecular zelkSpecularOut
#define vTexture zelkTextureOut
#define vEyeDepth zelkFog
#endif
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTexture[4];
in float vEyeDepth;
out vec4 fragColour;
uniform sampler2D uSampler[4];
#ifdef ZELK_FIXED_STAGES
// The stages' operations are the program's own: the compiler folds every choice on them, where
// choices read from uniforms cost every pixel of a software renderer all of their branches.
const ivec3 uColourOp[4] = ivec3[4](ZELK_COLOUR_OPS);
const ivec3 uAlphaOp[4] = ivec3[4](ZELK_ALPHA_OPS);
const int uTexCoord[4] = int[4](ZELK_TEX_COORDS);
const int uBound[4] = int[4](ZELK_BOUND);
const int uAlphaTest = ZELK_ALPHA_TEST;
const int uAlphaFunc = ZELK_ALPHA_FUNC;
const int uFogMode = ZELK_FOG_MODE;
#else
// Per stage: colour op, arg1, arg2, alpha op, arg1, arg2; texture set; texture bound.
uniform ivec3 uColourOp[4];
uniform ivec3 uAlphaOp[4];
uniform int uTexCoord[4];
uniform int uBound[4];
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform int uFogMode;
#endif
uniform vec4 uTextureFactor;
uniform float uAlphaRef;
uniform vec4 uFogColour;
uniform vec3 uFog;

vec4 SampleStage(int stage, vec2 uv)
{
    if (stage == 0) return texture(uSampler[0], uv);
    if (stage == 1) return texture(uSampler[1], uv);
    if (stage == 2) return texture(uSampler[2], uv);
    return texture(uSampler[3], uv);
}

vec4 Argument(int arg, vec4 current, vec4 texel)
{
    vec4 value;
    int which = arg & 7;
    if (which == 0) value = vDiffuse;
    else if (which == 1) value = current;
    else if (which == 2) value = texel;
    else if (which == 3) value = uTextureFactor;
    else if (which == 4) value = vSpecular;
    else value = current;
    if ((arg & 0x10) != 0) value = vec4(1.0) - value;
    if ((arg & 0x20) != 0) value = vec4(value.a);
    return value;
}

vec4 Operate(int op, vec4 a, vec4 b, vec4 current, vec4 texel)
{
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 4) return a * b;
    if (op == 5) return clamp(2.0 * a * b, 0.0, 1.0);
    if (op == 6) return clamp(4.0 * a * b, 0.0, 1.0);
    if (op == 7) return clamp(a + b, 0.0, 1.0);
    if (op == 8) return clamp(a + b - 0.5, 0.0, 1.0);
    if (op == 9) return clamp(2.0 * (a + b - 0.5), 0.0, 1.0);
    if (op == 10) return clamp(a - b, 0.0, 1.0);
    if (op == 11) return clamp(a + b - a * b, 0.0, 1.0);
    if (op == 12) return mix(b, a, vDiffuse.a);
    if (op == 13) return mix(b, a, texel.a);
    if (op == 14) return mix(b, a, uTextureFactor.a);
    if (op == 15) return clamp(a + b * (1.0 - texel.a), 0.0, 1.0);
    if (op == 16) return mix(b, a, current.a);
    if (op == 24) return vec4(clamp(4.0 * dot(a.rgb - 0.5, b.rgb - 0.5), 0.0, 1.0));
    return a * b;
}

bool AlphaPasses(float alpha)
{
    float ref = uAlphaRef;
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return alpha < ref;
    if (uAlphaFunc == 3) return alpha == ref;
    if (uAlphaFunc == 4) return alpha <= ref;
    if (uAlphaFunc == 5) return alpha > ref;
    if (uAlphaFunc == 6) return alpha != ref;
    if (uAlphaFunc == 7) return alpha >= ref;
    return true;
}

// One enabled stage over the colour so far.
vec4 RunStage(int stage, vec4 current)
{
    vec4 texel = vec4(1.0);
    if (uBound[stage] != 0)
        texel = SampleStage(stage, vTexture[uTexCoord[stage]]);
    vec4 colour = Operate(uColourOp[stage].x, Argument(uColourOp[stage].y, current, texel),
                          Argument(uColourOp[stage].z, current, texel), current, texel);
    vec4 alpha = current;
    if (uAlphaOp[stage].x != 1)
        alpha = Operate(uAlphaOp[stage].x, Argument(uAlphaOp[stage].y, current, texel),
                        Argument(uAlphaOp[stage].z, current, texel), current, texel);
    return vec4(colour.rgb, alpha.a);
}

void main()
{
    vec4 current = vDiffuse;
#ifdef ZELK_FIXED_STAGES
    // The enabled stages, each a call of its own with its number fixed.
#if ZELK_STAGES > 0
    current = RunStage(0, current);
#endif
#if ZELK_STAGES > 1
    current = RunStage(1, current);
#endif
#if ZELK_STAGES > 2
    current = RunStage(2, current);
#endif
#if ZELK_STAGES > 3
    current = RunStage(3, current);
#endif
#else
    for (int stage = 0; stage < 4; ++stage)
    {
        if (uColourOp[stage].x == 1)
            break;
        current = RunStage(stage, current);
    }
#endif
    if (uAlphaTest != 0 && !AlphaPasses(floor(current.a * 255.0 + 0.5)))
        discard;
    if (uFogMode != 0)
    {
#ifdef ZELK_SHADER_VERTEX
        float factor = vEyeDepth;
#else
        float depth = abs(vEyeDepth);
        float factor = 1.0;
        if (uFogMode == 3) factor = (uFog.y - depth) / max(uFog.y - uFog.x, 1e-6);
        else if (uFogMode == 1) factor = exp(-uFog.z * depth);
        else if (uFogMode == 2) factor = exp(-(uFog.z * depth) * (uFog.z * depth));
#endif
        current.rgb = mix(uFogColour.rgb, current.rgb, clamp(factor, 0.0, 1.0));
    }
    fragColour = current;
}
)";

// An ARGB word as a colour with components 0 .. 1.
void GlColourOfWord(uint32_t word, float* rgba)
{
    // 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128 / 255 = 0.502. Alpha needs no mask, as
    // the shift leaves only the top byte.
    rgba[0] = static_cast<float>((word >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((word >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(word & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>(word >> 24) / 255.0f;
}

// Float render states arrive as the bits of the float in an integer: 0x3F800000 is 1.0. Copying
// the bytes keeps to the aliasing rules, where a converting cast would give the number 1065353216.
float GlFloatOfBits(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Returns a shader the caller owns, or 0 after deleting the failed one. The log, cut to 1023
// characters, goes to error unless that is null.
GLuint GlCompileStage(GLenum type, const std::string& source, std::string* error)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        if (error != nullptr)
            *error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Reads the same by rows and by columns, so it needs no thought about matrix order.
constexpr float kGlIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

// Walks the format's parts in their fixed order in memory, adding up offsets: position, normal,
// diffuse, specular, texture sets. Format 0x152 has three position floats at 0, the normal at 12,
// diffuse at 24, one set of two floats at 28, and a size of 36. A format with another position
// kind returns at once with the layout as constructed.
GlVertexLayout GlLayoutOfVertexFormat(uint32_t vertexFormat)
{
    GlVertexLayout layout;
    int32_t offset = 0;
    const uint32_t position = vertexFormat & kGlFvfPositionMask;
    if (position == kGlFvfXyz)
        layout.positionFloats = 3;
    else if (position == kGlFvfXyzRhw)
        layout.positionFloats = 4, layout.pretransformed = true;
    else
        return layout;
    layout.position = offset;
    offset += layout.positionFloats * 4;
    if ((vertexFormat & kGlFvfNormal) != 0)
        layout.normal = offset, offset += 12;
    if ((vertexFormat & kGlFvfDiffuse) != 0)
        layout.diffuse = offset, offset += 4;
    if ((vertexFormat & kGlFvfSpecular) != 0)
        layout.specular = offset, offset += 4;
    layout.textureSets = static_cast<int32_t>((vertexFormat >> kGlFvfTexCountShift) & 0xF);
    // The count field can say up to 15, but the size codes have room for eight sets: a ninth would
    // shift a 32-bit value by 32, which is undefined.
    if (layout.textureSets > 8)
        layout.textureSets = 8;
    for (int32_t set = 0; set < layout.textureSets; ++set)
    {
        // Each set's size: bits 16 + 2 set of the format, 0 = two floats, 1 three, 2 four, 3 one.
        const uint32_t code = (vertexFormat >> (16 + 2 * set)) & 3;
        const int32_t floats = code == 0 ? 2 : code == 1 ? 3 : code == 2 ? 4 : 1;
        layout.texture[set] = offset;
        offset += floats * 4;
    }
    // The end of the last part is the distance from one vertex to the next.
    layout.size = offset;
    return layout;
}

// A linked program with its uniform locations. A location stays -1 where the linker dropped the
// uniform, as with the matrices in a pretransformed program; GL ignores writes to -1, so Use can
// set them all without asking which kind it has.
struct GlFixedFunction::Program
{
    GLuint name = 0;
    GLint world = -1, view = -1, projection = -1, viewport = -1, hasDiffuse = -1, hasSpecular = -1;
    GlPixelStageUniforms pixel;
};

// Null generic programs let the destructor run even when Init was never called or stopped halfway.
GlFixedFunction::GlFixedFunction() : mGeneric{nullptr, nullptr}
{
    std::memcpy(mWorld, kGlIdentityMatrix, sizeof(mWorld));
    std::memcpy(mView, kGlIdentityMatrix, sizeof(mView));
    std::memcpy(mProjection, kGlIdentityMatrix, sizeof(mProjection));
    // The platform's default cascade: stage 0 modulates texture and diffuse, takes the
    // texture's alpha; the others are off.
    for (uint32_t stage = 0; stage < GL_FIXED_FUNCTION_STAGES; ++stage)
    {
        // The six values stand in the order SetStageState indexes them: colour op and its two
        // arguments, then alpha op and its two arguments.
        const uint32_t defaults[6] = {stage == 0 ? uint32_t{GTOP_MODULATE} : uint32_t{GTOP_DISABLE},
                                      GTA_TEXTURE,
                                      GTA_CURRENT,
                                      stage == 0 ? uint32_t{GTOP_SELECTARG1} : uint32_t{GTOP_DISABLE},
                                      GTA_TEXTURE,
                                      GTA_CURRENT};
        std::memcpy(mStages[stage], defaults, sizeof(defaults));
        // Each stage starts with the texture coordinate set of its own number.
        mTexCoordIndex[stage] = stage;
    }
}

// Deletes what is still named, so the context must be current unless Abandon has cleared the
// names.
GlFixedFunction::~GlFixedFunction()
{
    const auto remove = [](Program* program)
    {
        // A null entry in the map stands for a cascade whose program did not build, and a zero
        // name for one that Abandon dropped.
        if (program != nullptr && program->name != 0)
            glDeleteProgram(program->name);
        delete program;
    };
    for (Program* program : mGeneric)
        remove(program);
    for (auto& [key, program] : mSpecialised)
        remove(program);
    for (GLuint shader : mVertexShaders)
        if (shader != 0)
            glDeleteShader(shader);
    for (auto& [key, shader] : mShaderVertexSpecialised)
        if (shader != 0)
            glDeleteShader(shader);
    if (mShaderVertexPixelStages != 0)
        glDeleteShader(mShaderVertexPixelStages);
}

void GlFixedFunction::Abandon()
{
    for (Program* program : mGeneric)
    {
        if (program != nullptr)
            program->name = 0;
    }
    for (auto& [key, program] : mSpecialised)
        program->name = 0;
    // The destructor skips zero names, so dropping them here without a delete call leaves it no
    // shader to delete.
    mVertexShaders[0] = mVertexShaders[1] = 0;
    mShaderVertexSpecialised.clear();
    mShaderVertexPixelStages = 0;
}

// Gives the pixel stages to link behind an engine vertex shader, compiled on the first request for
// a key and kept. The shader stays owned by this object, so the caller must not delete it.
uint32_t GlFixedFunction::ShaderVertexPixelStages(const StagesKey& stages)
{
    auto found = mShaderVertexSpecialised.find(stages);
    if (found == mShaderVertexSpecialised.end())
    {
        const GLuint made = GlCompileStage(GL_FRAGMENT_SHADER,
                                           std::string("#version 330 core\n#define ZELK_SHADER_VERTEX\n") +
                                               StagesHeader(stages) + kFixedPixelSource,
                                           nullptr);
        // A failed compile is stored as 0 too, so the same cascade is not compiled again on every
        // request.
        found = mShaderVertexSpecialised.emplace(stages, made).first;
    }
    // The fallback reads the cascade from uniforms, which ApplyPixelStages sets in either case.
    return found->second != 0 ? found->second : mShaderVertexPixelStages;
}

// Links the shared vertex shader of the kind (0 transformed by the matrices, 1 pretransformed)
// with a pixel shader made for this program. An empty header gives the form that reads the stages
// from uniforms. Init must have compiled the vertex shader first. The caller owns the result; null
// means a failed compile or link, with the log in error unless that is null.
GlFixedFunction::Program* GlFixedFunction::LinkProgram(int32_t kind, const std::string& pixelHeader, std::string* error)
{
    const GLuint pixel =
        GlCompileStage(GL_FRAGMENT_SHADER, std::string("#version 330 core\n") + pixelHeader + kFixedPixelSource, error);
    if (pixel == 0)
        return nullptr;
    auto* program = new Program();
    program->name = glCreateProgram();
    glAttachShader(program->name, mVertexShaders[kind]);
    glAttachShader(program->name, pixel);
    glLinkProgram(program->name);
    // The vertex shader is only detached, since later programs of the same kind link with it
    // again.
    glDetachShader(program->name, mVertexShaders[kind]);
    // The pixel shader is still attached, so GL only marks it here and frees it together with the
    // program.
    glDeleteShader(pixel);
    GLint linked = 0;
    glGetProgramiv(program->name, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program->name, sizeof(log), nullptr, log);
        if (error != nullptr)
            *error = log;
        glDeleteProgram(program->name);
        delete program;
        return nullptr;
    }
    // Locations exist only after a successful link, and each program has its own.
    const GLuint name = program->name;
    program->world = glGetUniformLocation(name, "uWorld");
    program->view = glGetUniformLocation(name, "uView");
    program->projection = glGetUniformLocation(name, "uProjection");
    program->viewport = glGetUniformLocation(name, "uViewport");
    program->hasDiffuse = glGetUniformLocation(name, "uHasDiffuse");
    program->hasSpecular = glGetUniformLocation(name, "uHasSpecular");
    LocatePixelStages(name, &program->pixel);
    return program;
}

// Stops at the first failure with the log in error; whatever was made until then is left to the
// destructor. The vertex shader of a kind comes before its generic program, which links with it.
bool GlFixedFunction::Init(std::string* error)
{
    for (int32_t kind = 0; kind < 2; ++kind)
    {
        // GLSL wants the version line ahead of everything but comments and blanks, so the sources
        // carry none and each define is placed after it.
        const std::string header = std::string("#version 330 core\n") + (kind == 1 ? "#define PRETRANSFORMED\n" : "");
        mVertexShaders[kind] = GlCompileStage(GL_VERTEX_SHADER, header + kFixedVertexSource, error);
        if (mVertexShaders[kind] == 0)
            return false;
        // The stages read from uniforms, for a cascade whose own program does not link.
        mGeneric[kind] = LinkProgram(kind, "", error);
        if (mGeneric[kind] == nullptr)
            return false;
    }
    // Without ZELK_FIXED_STAGES this form reads the cascade from uniforms, and so can stand in for
    // any key.
    mShaderVertexPixelStages = GlCompileStage(
        GL_FRAGMENT_SHADER, std::string("#version 330 core\n#define ZELK_SHADER_VERTEX\n") + kFixedPixelSource, error);
    return mShaderVertexPixelStages != 0;
}

// The key must hold everything StagesHeader compiles in, or two different cascades would share one
// program. Values that stay uniforms, such as the texture factor, the alpha reference and the fog
// colour and range, are left out, so changing them makes no new program. Bit n of boundTextures
// says whether stage n has a texture.
GlFixedFunction::StagesKey GlFixedFunction::CurrentStages(int32_t kind, uint32_t boundTextures) const
{
    StagesKey key{};
    key[0] = static_cast<uint8_t>(kind);
    // Fog on without a vertex fog mode: -1, which only an engine vertex shader's factor uses.
    key[1] = static_cast<uint8_t>(FogModeValue() + 1);
    // One is added so that 0 can mean no test: function 7 is stored as 8, and StagesHeader takes
    // the one off again.
    key[2] = static_cast<uint8_t>(mAlphaTest != 0 ? (mAlphaFunc & 0xF) + 1 : 0);
    for (int32_t stage = 0; stage < GL_FIXED_FUNCTION_STAGES; ++stage)
    {
        // Stages from the first disabled one on are never run: they do not tell programs apart.
        if (mStages[stage][0] == GTOP_DISABLE)
            break;
        uint8_t* entry = &key[kStagesKeyHeader + stage * kStagesKeyStride];
        // The low byte keeps the parts of an argument the shader reads: the source in the low
        // three bits, 0x10 for the complement and 0x20 for alpha replication.
        for (int32_t i = 0; i < 6; ++i)
            entry[i] = static_cast<uint8_t>(mStages[stage][i] & 0xFF);
        const uint32_t set = mTexCoordIndex[stage];
        // The vertex shader passes on four sets, so a higher number falls back to set 0.
        // ApplyPixelStages makes the same choice, which keeps both kinds of program alike.
        entry[6] = static_cast<uint8_t>(set < 4 ? set : 0);
        entry[7] = static_cast<uint8_t>((boundTextures >> stage) & 1);
    }
    return key;
}

// Writes the key as the defines the pixel source expects. With only stage 0 enabled and bound,
// ZELK_STAGES is 1 and ZELK_BOUND is 1,0,0,0. The lists run to four entries even then, because the
// GLSL array constructors they fill take exactly four.
std::string GlFixedFunction::StagesHeader(const StagesKey& key)
{
    std::string colourOps;
    std::string alphaOps;
    std::string coords;
    std::string bound;
    int32_t stages = 0;
    for (int32_t stage = 0; stage < GL_FIXED_FUNCTION_STAGES; ++stage)
    {
        const uint8_t* entry = &key[kStagesKeyHeader + stage * kStagesKeyStride];
        if (entry[0] != 0)
            stages = stage + 1;
        const char* comma = stage > 0 ? "," : "";
        // A stage the key left at zero is written as op 1, disabled. The parentheses make the
        // right side a std::string first; without them two character pointers would be added,
        // which does not compile.
        colourOps += comma + ("ivec3(" + std::to_string(entry[0] != 0 ? entry[0] : 1) + "," + std::to_string(entry[1]) +
                              "," + std::to_string(entry[2]) + ")");
        alphaOps += comma + ("ivec3(" + std::to_string(entry[0] != 0 ? entry[3] : 1) + "," + std::to_string(entry[4]) +
                             "," + std::to_string(entry[5]) + ")");
        coords += comma + std::to_string(entry[6]);
        bound += comma + std::to_string(entry[7]);
    }
    // With the test off the function is written as 0, which the shader never consults because
    // ZELK_ALPHA_TEST is 0.
    const int32_t alphaFunc = key[2] != 0 ? key[2] - 1 : 0;
    return "#define ZELK_FIXED_STAGES\n#define ZELK_STAGES " + std::to_string(stages) + "\n#define ZELK_COLOUR_OPS " +
           colourOps + "\n#define ZELK_ALPHA_OPS " + alphaOps + "\n#define ZELK_TEX_COORDS " + coords +
           "\n#define ZELK_BOUND " + bound + "\n#define ZELK_ALPHA_TEST " + (key[2] != 0 ? "1" : "0") +
           "\n#define ZELK_ALPHA_FUNC " + std::to_string(alphaFunc) + "\n#define ZELK_FOG_MODE " +
           std::to_string(static_cast<int32_t>(key[1]) - 1) + "\n";
}

// Gives 0 for no fog, the vertex fog mode when one is set, and -1 for fog enabled without a mode.
// The shader enters its fog branch on anything but 0: at -1 a fixed-function vertex keeps a factor
// of 1, so its colour is unchanged, while an engine shader's own factor applies.
int32_t GlFixedFunction::FogModeValue() const
{
    return mFogEnable == 0 ? 0 : mFogMode != GFOG_NONE ? static_cast<int32_t>(mFogMode) : -1;
}

// A program with its stages compiled in has no uniforms for them, so those locations come back as
// -1 and later writes to them do nothing.
void GlFixedFunction::LocatePixelStages(uint32_t program, GlPixelStageUniforms* uniforms)
{
    uniforms->colourOp = glGetUniformLocation(program, "uColourOp");
    uniforms->alphaOp = glGetUniformLocation(program, "uAlphaOp");
    uniforms->texCoord = glGetUniformLocation(program, "uTexCoord");
    uniforms->bound = glGetUniformLocation(program, "uBound");
    uniforms->sampler = glGetUniformLocation(program, "uSampler");
    uniforms->textureFactor = glGetUniformLocation(program, "uTextureFactor");
    uniforms->alphaTest = glGetUniformLocation(program, "uAlphaTest");
    uniforms->alphaFunc = glGetUniformLocation(program, "uAlphaFunc");
    uniforms->alphaRef = glGetUniformLocation(program, "uAlphaRef");
    uniforms->fogMode = glGetUniformLocation(program, "uFogMode");
    uniforms->fogColour = glGetUniformLocation(program, "uFogColour");
    uniforms->fog = glGetUniformLocation(program, "uFog");
}

// Records the value for the next Use or ApplyPixelStages; no GL call is made. Stages past the last
// and types not handled here are ignored.
void GlFixedFunction::SetStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= GL_FIXED_FUNCTION_STAGES)
        return;
    // The offset from GTSS_COLOROP is the index into the stage's six values, so those type
    // constants must stay consecutive and in that order.
    if (type >= GTSS_COLOROP && type <= GTSS_ALPHAARG2)
        mStages[stage][type - GTSS_COLOROP] = value;
    else if (type == GTSS_TEXCOORDINDEX)
        mTexCoordIndex[stage] = value & 0xFFFF;
}

// Copies the sixteen floats, so the caller's matrix need not outlive the call. A null matrix or
// another transform state leaves everything as it was.
void GlFixedFunction::SetTransform(uint32_t state, const float* matrix)
{
    if (matrix == nullptr)
        return;
    float* target = state == GTS_VIEW ? mView : state == GTS_PROJECTION ? mProjection : state == GTS_WORLD ? mWorld : nullptr;
    if (target != nullptr)
        std::memcpy(target, matrix, sizeof(float) * 16);
}

// Keeps the states the shaders need and ignores the rest. Nothing reaches GL until the next Use or
// ApplyPixelStages.
void GlFixedFunction::SetRenderState(uint32_t state, uint32_t value)
{
    switch (state)
    {
    case GRS_TEXTUREFACTOR:
        mTextureFactor = value;
        break;
    case GRS_ALPHATESTENABLE:
        mAlphaTest = value;
        break;
    case GRS_ALPHAFUNC:
        mAlphaFunc = value;
        break;
    case GRS_ALPHAREF:
        // The shader compares against alpha scaled to 0 .. 255, so only the low byte counts.
        mAlphaRef = value & 0xFF;
        break;
    case GRS_FOGENABLE:
        mFogEnable = value;
        break;
    case GRS_FOGVERTEXMODE:
        mFogMode = value;
        break;
    case GRS_FOGCOLOR:
        mFogColour = value;
        break;
    case GRS_FOGSTART:
        // The fog range and density come as float bits in the integer: a converted number would
        // put the fog at a wildly wrong distance.
        mFogStart = GlFloatOfBits(value);
        break;
    case GRS_FOGEND:
        mFogEnd = GlFloatOfBits(value);
        break;
    case GRS_FOGDENSITY:
        mFogDensity = GlFloatOfBits(value);
        break;
    default:
        break;
    }
}

// Makes the program for the recorded state current and uploads its uniforms, so it has to run
// after the state changes and before the draw. It relies on Init having made the generic program
// of each kind. Programs stay in the map until destruction, one for each distinct key.
void GlFixedFunction::Use(const GlVertexLayout& layout, const GraphicsViewport& viewport, uint32_t boundTextures)
{
    const int32_t kind = layout.pretransformed ? 1 : 0;
    const StagesKey key = CurrentStages(kind, boundTextures);
    auto found = mSpecialised.find(key);
    if (found == mSpecialised.end())
    {
        // Made once per cascade; one that does not build is drawn by the generic program.
        Program* made = LinkProgram(kind, StagesHeader(key), nullptr);
        found = mSpecialised.emplace(key, made != nullptr ? made : nullptr).first;
    }
    const Program& program = found->second != nullptr ? *found->second : *mGeneric[kind];
    // Uniform writes go to the program in use, so this comes before all of them.
    glUseProgram(program.name);
    // The matrices go up untransposed although they are row-major: GL reads elements 12 to 14, the
    // translation of a row-vector matrix, as the fourth column, just where the shader's matrix *
    // vector needs them.
    glUniformMatrix4fv(program.world, 1, GL_FALSE, mWorld);
    glUniformMatrix4fv(program.view, 1, GL_FALSE, mView);
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, mProjection);
    glUniform4f(program.viewport, static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    // A negative offset means the format lacks the colour; the shader then takes white for diffuse
    // and zero for specular instead of reading the attribute.
    glUniform1i(program.hasDiffuse, layout.diffuse >= 0 ? 1 : 0);
    glUniform1i(program.hasSpecular, layout.specular >= 0 ? 1 : 0);
    ApplyPixelStages(program.pixel, boundTextures);
}

// Uploads the cascade and its values to the program in use, which must be the one the locations
// were taken from. It writes the stage arrays for programs with compiled-in stages too, where they
// have no effect.
void GlFixedFunction::ApplyPixelStages(const GlPixelStageUniforms& uniforms, uint32_t boundTextures) const
{
    GLint colourOps[GL_FIXED_FUNCTION_STAGES * 3];
    GLint alphaOps[GL_FIXED_FUNCTION_STAGES * 3];
    GLint texCoords[GL_FIXED_FUNCTION_STAGES];
    GLint bound[GL_FIXED_FUNCTION_STAGES];
    GLint samplers[GL_FIXED_FUNCTION_STAGES];
    for (int32_t stage = 0; stage < GL_FIXED_FUNCTION_STAGES; ++stage)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            // Three values per stage lie side by side as one ivec3: stage 1 fills elements 3 to 5.
            colourOps[stage * 3 + i] = static_cast<GLint>(mStages[stage][i]);
            alphaOps[stage * 3 + i] = static_cast<GLint>(mStages[stage][3 + i]);
        }
        const uint32_t set = mTexCoordIndex[stage];
        texCoords[stage] = static_cast<GLint>(set < 4 ? set : 0);
        bound[stage] = (boundTextures >> stage) & 1;
        // Stage n samples texture unit n, so the textures must be bound to the units in stage
        // order.
        samplers[stage] = stage;
    }
    glUniform3iv(uniforms.colourOp, GL_FIXED_FUNCTION_STAGES, colourOps);
    glUniform3iv(uniforms.alphaOp, GL_FIXED_FUNCTION_STAGES, alphaOps);
    glUniform1iv(uniforms.texCoord, GL_FIXED_FUNCTION_STAGES, texCoords);
    glUniform1iv(uniforms.bound, GL_FIXED_FUNCTION_STAGES, bound);
    glUniform1iv(uniforms.sampler, GL_FIXED_FUNCTION_STAGES, samplers);
    float factor[4];
    GlColourOfWord(mTextureFactor, factor);
    glUniform4fv(uniforms.textureFactor, 1, factor);
    glUniform1i(uniforms.alphaTest, mAlphaTest != 0 ? 1 : 0);
    glUniform1i(uniforms.alphaFunc, static_cast<GLint>(mAlphaFunc));
    glUniform1f(uniforms.alphaRef, static_cast<float>(mAlphaRef));
    glUniform1i(uniforms.fogMode, FogModeValue());
    float fogColour[4];
    GlColourOfWord(mFogColour, fogColour);
    glUniform4fv(uniforms.fogColour, 1, fogColour);
    // The order matches the shader's reading: x start, y end, z density.
    glUniform3f(uniforms.fog, mFogStart, mFogEnd, mFogDensity);
}

} // namespace platform
