// The OpenGL driver's programmable side: vertex declarations (element tables bound to the
// attribute locations of GraphicsAttributeLocation), shaders compiled from the engine's GLSL
// texts, programs linked per vertex and pixel shader pair on first use and kept, and the
// constant registers (vc, vi0, pc) that reach a program's uniforms when they changed. A vertex
// shader without a pixel shader links with the fixed-function pixel stages.
#pragma once

#include "platform/GlFixedFunction.h"
#include "platform/GraphicsDriver.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace platform
{

class GlShaderPrograms
{
public:
    GlShaderPrograms();
    ~GlShaderPrograms();
    GlShaderPrograms(const GlShaderPrograms&) = delete;
    GlShaderPrograms& operator=(const GlShaderPrograms&) = delete;

    // Forgets every GL object without deleting it: their context is gone.
    void Abandon();

    // Compiles a text for a stage to check it; the compiler's log goes to log.
    static int32_t Check(const char* text, uint32_t stage, char* log, uint32_t logSize);
    // A shader from a checked text under the handle the driver gave it.
    int32_t CreateShader(GraphicsHandle handle, uint32_t stage, const uint32_t* code, uint32_t words);
    bool HasShader(GraphicsHandle handle, uint32_t stage) const;
    bool ReleaseShader(GraphicsHandle handle);

    void CreateDeclaration(GraphicsHandle handle, const GraphicsVertexElement* elements);
    bool HasDeclaration(GraphicsHandle handle) const { return mDeclarations.count(handle) != 0; }
    uint32_t AddDeclarationReference(GraphicsHandle handle);
    uint32_t ReleaseDeclaration(GraphicsHandle handle);
    // The elements, end element included.
    const std::vector<GraphicsVertexElement>* DeclarationElements(GraphicsHandle handle) const;

    int32_t SetVertexConstants(uint32_t first, const float* values, uint32_t count);
    int32_t SetVertexIntegers(uint32_t first, const int32_t* values, uint32_t count);
    int32_t SetPixelConstants(uint32_t first, const float* values, uint32_t count);

    // Points the attributes of a declaration's stream 0 at the bound array buffer (vertices of
    // stride bytes from byte base); every other attribute location is disabled.
    bool BindAttributes(GraphicsHandle declaration, uint32_t stride, uintptr_t base) const;
    // Makes the pair's program current (linking it on first use) with the registers, the
    // alpha test and fog of the render states and, without a pixel shader, the fixed-function
    // pixel stages. False when the pair does not link; the linker's log then goes to *error.
    bool Use(GraphicsHandle vertexShader, GraphicsHandle pixelShader, const uint32_t* renderStates,
             GlFixedFunction& fixedFunction, uint32_t boundTextures, std::string* error = nullptr);

private:
    struct Shader
    {
        uint32_t name = 0;
        uint32_t stage = 0;
    };
    struct Declaration
    {
        std::vector<GraphicsVertexElement> elements;
        uint32_t references = 1;
    };
    struct Program
    {
        uint32_t name = 0;
        int32_t vc = -1, vi0 = -1, pc = -1;
        int32_t alphaTest = -1, alphaFunc = -1, alphaRef = -1, fogEnable = -1, fogColour = -1;
        GlPixelStageUniforms pixelStages;
        // The register generations last sent to this program.
        uint64_t vertexSent = 0;
        uint64_t pixelSent = 0;
    };
    using Pair = std::pair<GraphicsHandle, GraphicsHandle>;
    // A vertex shader without a pixel shader links once per cascade of the fixed-function
    // stages it draws with; a pair with a pixel shader has the empty cascade.
    using ProgramKey = std::pair<Pair, GlFixedFunction::StagesKey>;

    Program* Link(const ProgramKey& key, GlFixedFunction& fixedFunction, std::string* error);
    void DeletePrograms(GraphicsHandle shader);

    std::map<GraphicsHandle, Shader> mShaders;
    std::map<GraphicsHandle, Declaration> mDeclarations;
    std::map<ProgramKey, Program> mPrograms;
    float mVertexRegisters[256][4] = {};
    int32_t mIntegerRegister[4] = {};
    float mPixelRegisters[32][4] = {};
    // Raised by every register change; a program holding an older one is sent the registers.
    uint64_t mVertexGeneration = 1;
    uint64_t mPixelGeneration = 1;
};

} // namespace platform
