/*
 * Passes frame and render-state calls to the graphics driver, with caches that hold back repeated
 * state values. A pass's state word enters SetStateFlags, which turns its changed bits into state
 * and value pairs and hands them in order to SetRenderState, where a per-state cache filters them
 * again. Depth writes and fog keep their own caches and go straight to the driver, so they neither
 * read nor update the per-state cache and are not counted in the statistics. BeginScene and
 * EndScene must alternate, which both assert.
 */
#include "engine/device/zelkDirectX.h"

#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

#include <chrono>
#include <cstring>

using namespace platform;

zelkSceneFogReader zelkDirectX::sSceneFogReader = nullptr;

zelkDirectX::zelkDirectX(GraphicsDriver* driver) : mDriver(driver)
{
    mGammaClock = []
    { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    mCullMode = GCULL_CCW;
    mClipping = 1;
    mTextureFactor = 0xFFFFFFFF;
    for (uint32_t& value : mRenderStateCache)
        value = 0xFFFFFFFF;
    for (int32_t i = 0; i < ZELK_TEXTURE_STAGES; ++i)
    {
        mStages[i].Bind(driver);
        mStages[i].stage = i;
        mStages[i].colorPreset = mStages[i].alphaPreset = -1;
        // The sampler is handed the address of this device's own counters, so that pointer holds
        // only while the device stays where it was built.
        mSamplers[i].Bind(driver, &mStatistics);
        mSamplers[i].Init(i, 0.0f, 0);
    }
}

zelkDirectX::~zelkDirectX()
{
    // Called from a destructor, this runs this class's version even if a derived class overrides
    // it.
    ReleaseDevice(nullptr);
}

int32_t zelkDirectX::BeginScene()
{
    DIALOG_ASSERT(!mInScene);
    mLastResult = mDriver->BeginScene();
    // Set even when the driver fails, so a failed BeginScene still needs its EndScene before the
    // next one.
    mInScene = true;
    DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "res == ((HRESULT)0x00000000L)");
    return mLastResult == GRAPHICS_OK ? 0 : -1;
}

int32_t zelkDirectX::EndScene()
{
    DIALOG_ASSERT(mInScene);
    mLastResult = mDriver->EndScene();
    mInScene = false;
    DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "res == ((HRESULT)0x00000000L)");
    return mLastResult == GRAPHICS_OK ? 0 : -1;
}

uint32_t zelkDirectX::GetAvailableTextureMem()
{
    return mDriver->GetAvailableTextureMem();
}

int32_t* zelkDirectX::GetDisplaySettings()
{
    return mDisplaySettings;
}

void zelkDirectX::SetDisplaySettings(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    const int32_t values[ZELK_DISPLAY_SETTINGS] = {a, b, c, d, e, f};
    std::memcpy(mDisplaySettings, values, sizeof(values));
}

uint32_t zelkDirectX::GetColorWriteMask()
{
    return mColorWriteMask;
}

void zelkDirectX::SetRenderState(uint32_t state, uint32_t value)
{
    // States beyond the cache's range are sent on every call.
    if (state < GRAPHICS_RENDER_STATES)
    {
        if (mRenderStateCache[state] == value)
            return;
        mRenderStateCache[state] = value;
    }
    mDriver->SetRenderState(state, value);
    ++mStatistics.renderStates;
}

namespace
{

// The render states one state word sends, collected before any is sent.
struct StateWordPairs
{
    void Add(uint32_t state, uint32_t value)
    {
        pairs[count][0] = state;
        pairs[count][1] = value;
        ++count;
    }
    // SRCBLEND and DESTBLEND of the pair as far as they differ from the last pair, which
    // becomes the pair.
    void AddBlendPair(uint32_t pair, uint32_t& last)
    {
        if ((pair & 0xFFFF) != (last & 0xFFFF))
            Add(GRS_SRCBLEND, pair & 0xFFFF);
        // Going from 0x00010002 to 0x00020002 leaves the low half equal, so only DESTBLEND 2 is
        // added.
        if ((pair >> 16) != (last >> 16))
            Add(GRS_DESTBLEND, pair >> 16);
        last = pair;
    }

    // Add does not check bounds: SetStateFlags collects at most 15 pairs even if every branch
    // fires, so new branches may need a larger array.
    uint32_t pairs[16][2] = {};
    int32_t count = 0;
};

constexpr uint32_t kOneZeroBlendPair = (GBLEND_ZERO << 16) | GBLEND_ONE;
constexpr uint32_t kOneOneBlendPair = (GBLEND_ONE << 16) | GBLEND_ONE;

} // namespace

uint32_t zelkDirectX::SetStateFlags(uint32_t word, uint32_t blendPair, uint32_t alphaRef)
{
    StateWordPairs collected;
    if (word != mStateWord)
    {
        // From 0x801 to 0x1001, changed is 0x1800 and newlySet 0x1000: blending is collected as 0,
        // then as 1, and the later value stays in force.
        const uint32_t changed = word ^ mStateWord;
        const uint32_t newlySet = changed & word;
        if ((changed & 0x4) != 0)
            collected.Add(GRS_CULLMODE, (word & 0x4) != 0 ? uint32_t{GCULL_NONE} : mCullMode);
        if ((changed & 0x400) != 0)
            collected.Add(GRS_SPECULARENABLE, (word >> 10) & 1);
        if ((changed & 0x1) != 0)
            collected.Add(GRS_ALPHATESTENABLE, word & 1);
        if ((changed & 0x800) != 0)
        {
            collected.Add(GRS_ALPHABLENDENABLE, (word >> 11) & 1);
            if ((word & 0x800) != 0)
            {
                if (blendPair != mBlendPair)
                    collected.AddBlendPair(blendPair, mBlendPair);
            }
            else if (mBlendPair != kOneZeroBlendPair)
                collected.AddBlendPair(kOneZeroBlendPair, mBlendPair);
        }
        // Additive blending stays on when the bit goes again, until bit 0x800 changes.
        if ((newlySet & 0x1000) != 0)
        {
            collected.Add(GRS_ALPHABLENDENABLE, 1);
            if (blendPair != kOneOneBlendPair)
                collected.AddBlendPair(kOneOneBlendPair, mBlendPair);
        }
        if ((newlySet & 0x10) != 0)
            collected.Add(GRS_SHADEMODE, GSHADE_FLAT);
        if ((newlySet & 0x20) != 0)
            collected.Add(GRS_SHADEMODE, GSHADE_FLAT);
        if ((newlySet & 0x100) != 0)
            collected.Add(GRS_SHADEMODE, GSHADE_GOURAUD);
    }
    // The reference waits until alpha testing is on, and is compared even when the word itself is
    // unchanged.
    if ((word & 0x1) != 0 && alphaRef != mAlphaRef)
    {
        collected.Add(GRS_ALPHAREF, alphaRef);
        mAlphaRef = alphaRef;
    }
    // Catches a new pair while bit 0x800 stays set. It comes after the additive pair, so with both
    // bits set the caller's factors win.
    if ((word & 0x800) != 0 && blendPair != mBlendPair)
        collected.AddBlendPair(blendPair, mBlendPair);

    uint32_t last = 0;
    for (int32_t i = 0; i < collected.count; ++i)
    {
        SetRenderState(collected.pairs[i][0], collected.pairs[i][1]);
        last = collected.pairs[i][1];
    }
    // Counts the batch on top of the states SetRenderState counted, even if its cache skipped them
    // all.
    if (collected.count > 0)
        ++mStatistics.renderStates;
    mStateWord = word;
    return last;
}

void zelkDirectX::SetZWriteEnable(uint32_t flag)
{
    const uint8_t on = flag != 0 ? 1 : 0;
    if (on == mZWriteCache)
        return;
    mZWriteCache = on;
    mLastResult = mDriver->SetRenderState(GRS_ZWRITEENABLE, on);
}

int32_t zelkDirectX::SetFog(zelkScene* scene)
{
    zelkFogSettings fog;
    // Without a scene, a reader or a successful read, the fog sent earlier stays in force.
    if (scene != nullptr && sSceneFogReader != nullptr && sSceneFogReader(scene, &fog))
        ApplyFog(fog);
    return 0;
}

void zelkDirectX::ApplyFog(const zelkFogSettings& fog)
{
    const int32_t mode = fog.mode & 0x70;
    if (mode == 0)
    {
        mFogEnabled = false;
        // Sent on each call without fog; the five cached values stay, so the same fog afterwards
        // resends none of them.
        mLastResult = mDriver->SetRenderState(GRS_FOGENABLE, 0);
        return;
    }
    mFogEnabled = true;
    const auto bitsOf = [](float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    };
    // The lowest set bit wins: mode 0x30 gives linear.
    const uint32_t vertexMode = (mode & 0x10) != 0 ? GFOG_LINEAR : (mode & 0x20) != 0 ? GFOG_EXP : GFOG_EXP2;
    // Floats travel as their raw bits, 1.0f as 0x3F800000. The order must match states and
    // mFogCache.
    const uint32_t values[5] = {fog.colour & 0x00FFFFFF, bitsOf(fog.start), bitsOf(fog.end), bitsOf(fog.density),
                                vertexMode};
    const uint32_t states[5] = {GRS_FOGCOLOR, GRS_FOGSTART, GRS_FOGEND, GRS_FOGDENSITY, GRS_FOGVERTEXMODE};
    for (int32_t i = 0; i < 5; ++i)
    {
        if (values[i] == mFogCache[i])
            continue;
        mFogCache[i] = values[i];
        mLastResult = mDriver->SetRenderState(states[i], values[i]);
    }
}

zelkStageState* zelkDirectX::GetStage(int32_t stage)
{
    return stage >= 0 && stage < ZELK_TEXTURE_STAGES ? &mStages[stage] : nullptr;
}

zelkSamplerState* zelkDirectX::GetSampler(int32_t stage)
{
    return stage >= 0 && stage < ZELK_TEXTURE_STAGES ? &mSamplers[stage] : nullptr;
}
