// Drawing what is not a mesh section: the engine's polygons (screen quads of the HUD and the
// menus) from a vertex buffer range, and font text straight from memory.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkDrawAccess.h"

using namespace platform;

namespace
{

// Flags of the caller's material and the extra flags of a buffer draw.
constexpr uint32_t kBufferBlend = 0x20;
constexpr uint32_t kBufferSpecular = 0x40;
// Matters only together with kBufferBlend on a textured draw, where it selects the other blend
// pair.
constexpr uint32_t kBufferAdditive = 0x80000;
// Tested in the extra flags, as are the two clamp flags below; the blend, specular and additive
// flags are tested in the material flags.
constexpr uint32_t kBufferAlphaTest = 0x80;
constexpr uint32_t kBufferClampU = 0x400;
constexpr uint32_t kBufferClampV = 0x800;

} // namespace

// Sets up stage 0, its sampler, the state word and the shader for DrawBuffers and
// DrawUserPrimitives. It returns false when a texture was asked for but cannot be found or
// updated, and the callers then skip the draw. A null texture is valid and selects the untextured
// setup.
bool zelkDirectX::SetBufferDrawState(zelkShader* set, zelkSurface* texture, uint32_t materialFlags,
                                     uint32_t extraFlags, int32_t alphaRef)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    uint32_t word = 0x100;
    uint32_t blend = 0x10002;
    if (texture != nullptr)
    {
        // Without an installed access object frame stays null and the function returns, so access
        // can be used freely further down.
        zelkTexture* frame = access != nullptr ? access->Texture(texture) : nullptr;
        if (frame == nullptr || UpdateTexture(frame) == 0)
            return false;
        mStages[0].SetColorMicrostate(4);
        mSamplers[0].SetTexture(access->Surface(frame));
        mSamplers[0].SetAddressU((extraFlags & kBufferClampU) != 0 ? 1 : 0);
        mSamplers[0].SetAddressV((extraFlags & kBufferClampV) != 0 ? 1 : 0);
        if ((materialFlags & kBufferSpecular) != 0)
            word |= 0x400;
        if ((extraFlags & kBufferAlphaTest) != 0)
        {
            word |= 0x1;
            mStages[0].SetAlphaMicrostate(3);
        }
        // Placed after the alpha test so that with both flags the blending microstate 2 replaces
        // 3, while the word keeps the bits of both.
        if ((materialFlags & kBufferBlend) != 0)
        {
            word |= 0x800;
            mStages[0].SetAlphaMicrostate(2);
            blend = (materialFlags & kBufferAdditive) != 0 ? 0x20005 : 0x60005;
        }
    }
    else
    {
        mStages[0].SetColorMicrostate(0);
        if ((materialFlags & kBufferBlend) != 0)
        {
            // The same bits a textured blended draw gets from 0x100 and 0x800; the specular and
            // alpha test flags have no effect without a texture.
            word = 0x900;
            mStages[0].SetAlphaMicrostate(2);
            blend = 0x50006;
        }
    }
    SetStateFlags(word, blend, static_cast<uint32_t>(alphaRef));
    // These draws use stage 0 alone, so a second stage left on by an earlier draw has to be turned
    // off.
    mStages[1].Disable();
    SetVertexShader(nullptr, set, 0, 0);
    return true;
}

// Draws from vertex first onwards. A positive fanCount is a number of triangles and selects a fan,
// so 2 draws a quad from four vertices, and count is then ignored. Otherwise count is a number of
// vertices for a triangle list.
void zelkDirectX::DrawBuffers(zelkVertexBuffer* buffer, int32_t first, int32_t count, zelkShader* set,
                              zelkSurface* texture, uint32_t materialFlags, uint32_t extraFlags, int32_t alphaRef,
                              int32_t fanCount)
{
    if (buffer == nullptr)
        return;
    // Depth testing is off for the draw, so it covers what is already on screen whatever its
    // depth.
    mDriver->SetRenderState(GRS_ZENABLE, 0);
    if (SetBufferDrawState(set, texture, materialFlags, extraFlags, alphaRef))
    {
        SetGeometry(nullptr, buffer);
        if (fanCount > 0)
            mLastResult = mDriver->DrawPrimitive(GPT_TRIANGLEFAN, static_cast<uint32_t>(first),
                                                 static_cast<uint32_t>(fanCount));
        else
            mLastResult = mDriver->DrawPrimitive(GPT_TRIANGLELIST, static_cast<uint32_t>(first),
                                                 static_cast<uint32_t>(count / 3));
        ReportDrawResult();
    }
    // Runs even when the state setup failed, so that later draws get the device's own depth
    // setting back.
    mDriver->SetRenderState(GRS_ZENABLE, mZEnable);
}

// Takes the same state path as DrawBuffers, but reads the vertices from the caller's memory: three
// per triangle, stride bytes apart. They must stay readable during the call.
void zelkDirectX::DrawUserPrimitives(const zelkScreenVertex* vertices, zelkShader* set, zelkSurface* texture,
                                     uint32_t materialFlags, uint32_t extraFlags, int32_t alphaRef, int32_t triangles,
                                     int32_t stride)
{
    mDriver->SetRenderState(GRS_ZENABLE, 0);
    if (SetBufferDrawState(set, texture, materialFlags, extraFlags, alphaRef))
    {
        // No vertex buffer is bound because DrawPrimitiveUP is handed its vertices directly.
        SetGeometry(nullptr, nullptr);
        mLastResult = mDriver->DrawPrimitiveUP(GPT_TRIANGLELIST, static_cast<uint32_t>(triangles), vertices,
                                               static_cast<uint32_t>(stride));
        ReportDrawResult();
    }
    mDriver->SetRenderState(GRS_ZENABLE, mZEnable);
}

// Draws the active particles of a system in one indexed call. It returns without drawing when
// there is no system, no access object, no particle data or no active particle. Unlike the two
// draws above, it leaves the depth setting alone.
void zelkDirectX::DrawIndexedBuffers(zelkView* view, zelkParticleSystem* system)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    zelkDrawParticles particles;
    if (system == nullptr || access == nullptr || !access->Particles(system, &particles) ||
        particles.activeCount <= 0)
        return;
    const zelkMaterial* material = access->Material(particles.section);
    zelkDrawStage stage;
    zelkSurfaceData* texture = nullptr;
    if (material != nullptr && access->Stage(material, particles.section, 0, &stage) && stage.texture != nullptr)
    {
        // A texture that cannot be updated ends the draw here, before any shader, buffer or stage
        // has been set.
        if (UpdateTexture(stage.texture) == 0)
            return;
        texture = access->Surface(stage.texture);
    }
    const uint32_t materialFlags = material != nullptr ? access->MaterialFlags(material) : 0;
    // Systems without a culling flag of their own are seen from both sides.
    uint32_t word = (particles.flags & 0x800) != 0 ? 0x100 : 0x104;
    uint32_t blend = 0x10002;
    if ((materialFlags & kBufferSpecular) != 0)
        word |= 0x400;
    // texture is non-null only if the stage was filled in, so it has to be tested before
    // stage.texture is used.
    if (texture != nullptr && access->AlphaTested(stage.texture))
        word |= 0x1;
    if ((materialFlags & kBufferBlend) != 0)
    {
        word |= 0x800;
        // material cannot be null here, since a missing material gives flags of 0 and the blend
        // test fails.
        blend = access->BlendPair(material);
    }
    SetVertexShader(nullptr, particles.shader, 0, 0);
    SetGeometry(nullptr, particles.vertexBuffer);
    SetIndexBuffer(particles.indexBuffer);
    if (particles.shader != nullptr)
    {
        // The constants are applied after SetVertexShader has selected the set, and need the view
        // and the section being drawn.
        if (zelkVertexShader* vs = particles.shader->VertexShader(ZELKSV_BASE, 0))
            vs->ApplyConstants(view, particles.section);
    }
    SetStateFlags(word, blend, 63);
    mStages[0].SetColorMicrostate(7);
    mStages[0].SetAlphaMicrostate(2);
    mSamplers[0].SetTexture(texture);
    mSamplers[0].SetAddressU(0);
    mSamplers[0].SetAddressV(0);
    mStages[1].Disable();
    // The used fields give the base vertex and the first index, so the indices count from that
    // base vertex. With 4 vertices and 6 indices per particle, 10 active particles cover 40
    // vertices and 20 triangles.
    mLastResult = mDriver->DrawIndexedPrimitive(
        GPT_TRIANGLELIST, particles.vertexBuffer->used, 0,
        static_cast<uint32_t>(particles.verticesPerParticle * particles.activeCount),
        static_cast<uint32_t>(particles.indexBuffer->used),
        static_cast<uint32_t>(particles.indicesPerParticle * particles.activeCount / 3));
    ReportDrawResult();
}
