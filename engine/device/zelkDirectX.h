// The hardware graphics device: the device interface over a graphics driver (platform/), with
// the caches that send the driver only what changes. It never calls a graphics library itself.
// Operations whose work comes with later parts of the device keep the null device's answer.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkStageState.h"

#include <cstdint>

namespace platform
{
class GraphicsDriver;
}

constexpr int32_t ZELK_TEXTURE_STAGES = 8;

// The fog of a scene as SetFog sends it: mode 16 linear, 32 exponential, 64 squared
// exponential (other bits ignored, none of them: no fog), RGB colour, start, end, density.
struct zelkFogSettings
{
    int32_t mode = 0;
    uint32_t colour = 0;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// Reads a scene's fog; installed by the engine, which knows its scenes.
using zelkSceneFogReader = bool (*)(const zelkScene* scene, zelkFogSettings* fog);

class zelkDirectX : public zelkGraphicsDevice
{
public:
    // The driver stays the caller's and must outlive the device.
    explicit zelkDirectX(platform::GraphicsDriver* driver);

    platform::GraphicsDriver* GetDriver() const { return mDriver; }

    int32_t BeginScene() override;
    int32_t EndScene() override;
    uint32_t GetAvailableTextureMem() override;
    int32_t* GetDisplaySettings() override;
    void SetDisplaySettings(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) override;
    uint32_t GetColorWriteMask() override;

    // The render-state cache and the state word of a pass.
    void SetRenderState(uint32_t state, uint32_t value) override;
    uint32_t SetStateFlags(uint32_t word, uint32_t blendPair, uint32_t alphaRef) override;
    void SetZWriteEnable(uint32_t flag) override;
    // The scene's fog through the reader the engine installed (nothing without one); 0.
    int32_t SetFog(zelkScene* scene) override;
    // The fog cache: FOGENABLE 0 for no fog, else each changed value; straight to the driver.
    void ApplyFog(const zelkFogSettings& fog);

    // Vertex and index buffers, plain and in the pools (zelkDirectXBuffers.cpp).
    int32_t CreateVertexBuffer(zelkVertexBuffer** slot, int32_t count, uint32_t streamMask, uint32_t flags) override;
    // A buffer several users hold only loses one user; the last one releases it.
    void ReleaseVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask) override;
    void LockVertexBuffer(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask) override;
    void UnlockVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask) override;
    int32_t CreateIndexBuffer(zelkIndexBuffer** slot, int32_t count, uint32_t flags) override;
    void ReleaseIndexBuffer(zelkIndexBuffer* buffer) override;
    void LockIndexBuffer(zelkIndexBuffer* buffer, int32_t first, int32_t count) override;
    void UnlockIndexBuffer(zelkIndexBuffer* buffer) override;
    int32_t CreateStaticVertexBuffer(PtrList<zelkVertexBuffer>* list, int32_t hint, int32_t count, uint32_t streamMask,
                                     zelkVertexBuffer** buffer, int32_t* first, int32_t key, int32_t keyed) override;
    int32_t CreatePooledIndexBuffer(PtrList<zelkIndexBuffer>* list, int32_t hint, int32_t count,
                                    zelkIndexBuffer** buffer, int32_t* first, int32_t key, int32_t keyed) override;
    int32_t CreateDynamicVertexBuffer(PtrList<zelkVertexBuffer>* list, int32_t newSize, int32_t count,
                                      uint32_t streamMask, zelkVertexBuffer** buffer, int32_t* first,
                                      int32_t exclusive) override;
    int32_t CreateDynamicIndexBuffer(PtrList<zelkIndexBuffer>* list, int32_t newSize, int32_t count,
                                     zelkIndexBuffer** buffer, int32_t* first) override;
    void LockAllPoolBuffers() override;
    void UnlockStaticBuffers(int32_t staticOnly) override;
    void PurgeBuffers() override;
    int32_t ReleaseAllBuffers() override;

    zelkStageState* GetStage(int32_t stage);
    zelkSamplerState* GetSampler(int32_t stage);

    static zelkSceneFogReader sSceneFogReader;

    // Last value sent per render state; all bits set: not sent yet.
    uint32_t mRenderStateCache[256];

private:
    // Creates one stream of a kind: the out-of-video-memory retry after a texture-cache flush,
    // the reports and the last error of a failure. 0 or -1.
    int32_t CreateStream(uint32_t kind, int32_t count, uint32_t flags, std::unique_ptr<zelkVertexStream>& stream);
    // Releases every stream (after unlocking it as often as it is locked) and marks the buffer
    // released.
    void ReleaseStreams(zelkVertexBuffer* buffer);
    void ReleaseIndexObject(zelkIndexBuffer* buffer);
    // Locks with the given platform lock flags; whether the buffer ended up locked.
    bool LockVertexRange(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask,
                         uint32_t lockFlags);
    bool LockIndexRange(zelkIndexBuffer* buffer, int32_t first, int32_t count, uint32_t lockFlags);
    // A new pooled buffer appended to the list and locked whole; null on failure.
    zelkVertexBuffer* NewPoolVertexBuffer(PtrList<zelkVertexBuffer>& list, int32_t count, uint32_t streamMask,
                                          uint32_t flags, uint32_t lockFlags);
    zelkIndexBuffer* NewPoolIndexBuffer(PtrList<zelkIndexBuffer>& list, int32_t count, uint32_t flags,
                                        uint32_t lockFlags);
    // Takes a buffer a dynamic request drops out of its list: released now when nobody holds
    // a range of it, else by its last user.
    void DropVertexBuffer(PtrList<zelkVertexBuffer>& list, zelkVertexBuffer* buffer);
    void DropIndexBuffer(PtrList<zelkIndexBuffer>& list, zelkIndexBuffer* buffer);

    platform::GraphicsDriver* mDriver;
    // The state-word cache: the last word, blend pair (source low, destination high) and
    // alpha reference.
    uint32_t mStateWord = 0;
    uint32_t mBlendPair = 0x10002;
    uint32_t mAlphaRef = 0xFFFFFFFF;
    // SetZWriteEnable's own cache: 0, 1, or 0xFF before the first call.
    uint8_t mZWriteCache = 0xFF;
    // The fog cache beside mFogEnabled: colour, start, end and density bits, vertex mode.
    uint32_t mFogCache[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    zelkStageState mStages[ZELK_TEXTURE_STAGES];
    zelkSamplerState mSamplers[ZELK_TEXTURE_STAGES];
};
