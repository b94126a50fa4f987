/*
 * Keeps small vertex lists in system memory and draws each through a device buffer taken afresh
 * for every draw. Polygons made by CreatePolygon belong to one registry, which frees them on
 * DestroyPolygon or when the engine's registries are released. Callers set the vertex type first,
 * since it fixes the stride and clears the vertices, then write vertices, then draw inside a
 * scene. Because the vertices stay in the polygon, its device buffer can be dropped at any time
 * between draws and the next draw fills a new one.
 */
#include "engine/graphics/zelkPolygon.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/PtrList.h"
#include "framework/DialogAssert.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace
{

constexpr int32_t kPolygonStartRoom = 4;
// Vertices of the device's dynamic pool the buffers come from.
constexpr int32_t kPolygonPoolVertices = 2048;
// The device's state value for polygon draws.
constexpr int32_t kPolygonDrawState = 3;
// Matches a new polygon's own cull mode; Draw sets it again after each polygon, so a polygon's
// mode doesn't carry over into later draws.
constexpr int32_t kPolygonDefaultCull = 2;

// The engine's polygons (owned) and the view polygons are drawn through when the caller
// gives none, made at the first such draw.
class zelkPolygonRegistry : public zelkRegistry
{
public:
    // Takes the first polygon until the list is empty. Each polygon's destructor gives its buffer
    // back through the device, so this has to run while gZELK is still valid.
    void ReleaseAll() override
    {
        while (zelkPolygon* polygon = mPolygons.PeekAt(0))
            mPolygons.Remove(polygon, true);
        // The device may still point at the view about to be freed, so that pointer is cleared
        // first.
        if (gZELK->mGDev != nullptr && gZELK->mGDev->mCurrentView == mView.get())
            gZELK->mGDev->mCurrentView = nullptr;
        mView.reset();
    }
    zelkView& View()
    {
        if (mView == nullptr)
        {
            mView = std::make_unique<zelkView>();
            mView->Reset("POLYGONVIEW", nullptr);
            mView->SetRenderTarget(gZELK->mBackBuffer);
        }
        return *mView;
    }
    PtrList<zelkPolygon> mPolygons;
    std::unique_ptr<zelkView> mView;
};

// The registry object outlives the engine's table entry for it, so the entry is checked on every
// call and set again whenever it no longer points here.
zelkPolygonRegistry& PolygonRegistry()
{
    static zelkPolygonRegistry sRegistry;
    if (gZELK->mRegistries[ZELK_REGISTRY_POLYGONS] != &sRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_POLYGONS, &sRegistry);
    return sRegistry;
}

constexpr const char* kWrongPolygonVertexType = "Wrong vertex type -  should be screen vertex";

} // namespace

zelkPolygon::~zelkPolygon()
{
    ReleaseBuffer();
}

// Any type but world gets the screen size, including a polygon without vertices, whose room is
// zero anyway.
int32_t zelkPolygon::Stride() const
{
    return mVertexType == ZELK_POLYGON_WORLD ? ZELK_WORLD_VERTEX_SIZE : ZELK_SCREEN_VERTEX_SIZE;
}

int32_t zelkPolygon::SetVertexType(int32_t type, int32_t count)
{
    if (type != ZELK_POLYGON_SCREEN && type != ZELK_POLYGON_WORLD)
        return 0;
    // The type must be stored before Stride() is used for the size: 4 vertices take 112 bytes as
    // screen vertices and 256 as world ones. A negative count gives no room.
    mVertexType = type;
    mCapacity = count > 0 ? count : 0;
    mVertices.assign(static_cast<size_t>(mCapacity) * static_cast<size_t>(Stride()), 0);
    mVertexCount = 0;
    return 0;
}

int32_t zelkPolygon::SetScreenVertex(int32_t index, float x, float y, float z, float u, float v, uint32_t colour)
{
    if (mVertexType != ZELK_POLYGON_SCREEN || index < 0)
    {
        ZelkSetLastError(this, -1, mVertexType != ZELK_POLYGON_SCREEN ? kWrongPolygonVertexType
                                                                      : "Polygon vertex index out of range");
        return -1;
    }
    // Index 5 in a polygon with room for 4 makes both count and room 6, or 168 bytes. New room is
    // zeroed, but skipped vertices within the old room keep whatever they held, such as values
    // from before ClearVertices.
    if (index >= mVertexCount)
    {
        mVertexCount = index + 1;
        if (mCapacity < mVertexCount)
        {
            mCapacity = mVertexCount;
            mVertices.resize(static_cast<size_t>(mCapacity) * ZELK_SCREEN_VERTEX_SIZE, 0);
        }
    }
    const zelkScreenVertex vertex{x, y, z, 1.0f, colour, u, v};
    std::memcpy(mVertices.data() + static_cast<size_t>(index) * ZELK_SCREEN_VERTEX_SIZE, &vertex, sizeof(vertex));
    mFlags |= ZELK_POLYGON_CHANGED;
    return 0;
}

int32_t zelkPolygon::GetVertex(int32_t index, float* x, float* y, float* z, float* u, float* v, uint32_t* colour)
{
    // The test is against the room, not the count, so a vertex not yet written can be read and
    // gives zeros or its earlier values. A polygon with no room fails here, before its type is
    // looked at.
    if (index < 0 || index >= mCapacity)
    {
        ZelkSetLastError(this, -1, "Polygon vertex index out of range");
        return -1;
    }
    if (mVertexType != ZELK_POLYGON_SCREEN)
    {
        ZelkSetLastError(this, -1, kWrongPolygonVertexType);
        return -1;
    }
    zelkScreenVertex vertex;
    std::memcpy(&vertex, mVertices.data() + static_cast<size_t>(index) * ZELK_SCREEN_VERTEX_SIZE, sizeof(vertex));
    for (auto [out, value] : {std::pair{x, vertex.x}, {y, vertex.y}, {z, vertex.z}, {u, vertex.u}, {v, vertex.v}})
    {
        if (out != nullptr)
            *out = value;
    }
    if (colour != nullptr)
        *colour = vertex.colour;
    return 0;
}

int32_t zelkPolygon::SetColor(uint32_t colour)
{
    // The diffuse colour sits at the same offset in both vertex layouts.
    static_assert(offsetof(zelkScreenVertex, colour) == 16);
    // The colour is at byte 24 of a world vertex and byte 16 of a screen vertex, so vertex 2's
    // colour starts at 152 or 72.
    const size_t at = mVertexType == ZELK_POLYGON_WORLD ? 24 : offsetof(zelkScreenVertex, colour);
    if (mVertexType != ZELK_POLYGON_NO_VERTICES)
    {
        for (int32_t i = 0; i < mVertexCount && i < mCapacity; ++i)
            std::memcpy(mVertices.data() + static_cast<size_t>(i) * static_cast<size_t>(Stride()) + at, &colour,
                        sizeof(colour));
    }
    mFlags |= ZELK_POLYGON_CHANGED;
    return 0;
}

void zelkPolygon::SetDrawFlags(uint32_t drawFlags, uint32_t textureFlags)
{
    mDrawFlags = drawFlags;
    mTextureFlags = textureFlags;
}

// Clearing the pointer makes a second call harmless. Without a device the pointer is just
// forgotten.
void zelkPolygon::ReleaseBuffer()
{
    if (mBuffer != nullptr && gZELK->mGDev != nullptr)
        gZELK->mGDev->ReleaseVertexBuffer(mBuffer, 0);
    mBuffer = nullptr;
    mFlags = (mFlags & ~uint32_t{ZELK_POLYGON_BUFFER_VALID}) | ZELK_POLYGON_CHANGED;
}

int32_t zelkPolygon::Draw(zelkSurface* target, zelkView* view)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    DIALOG_ASSERT_TEXT(device != nullptr && device->InScene(), "mGDev->InScene()");
    if (mVertexCount <= 0 || device == nullptr)
        return mVertexCount;
    zelkView* polygonView = nullptr;
    // With a caller's view, target is not looked at: the view applies its own.
    if (view != nullptr)
        view->Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION | ZELK_APPLY_VIEWPORT | ZELK_APPLY_TARGET |
                    ZELK_APPLY_CONSTANTS);
    else
    {
        polygonView = &PolygonRegistry().View();
        // The polygon view rests on the back buffer between draws, so only another surface needs a
        // target and viewport set.
        if (target == nullptr || static_cast<zelkSurfaceData*>(target) == device->GetScreenMode())
            polygonView->Apply(ZELK_APPLY_CONSTANTS);
        else
        {
            polygonView->SetRenderTarget(target);
            polygonView->Apply(ZELK_APPLY_VIEWPORT | ZELK_APPLY_TARGET | ZELK_APPLY_CONSTANTS);
        }
    }

    const uint32_t format = mVertexType == ZELK_POLYGON_WORLD ? ZELK_STREAM_WORLD_VERTEX : ZELK_STREAM_SCREEN_VERTEX;
    const int32_t count = mVertexCount < mCapacity ? mVertexCount : mCapacity;
    const int32_t bytes = count * Stride();
    // The old buffer goes back first, because creating the new one overwrites mBuffer.
    ReleaseBuffer();
    int32_t result = -1;
    // A buffer without writable data counts as a failure too, and the else branch then gives it
    // back.
    if (device->CreateDynamicVertexBuffer(0, kPolygonPoolVertices, bytes, format, &mBuffer, &mBufferOffset, 0) == 0 &&
        mBuffer != nullptr && mBuffer->data != nullptr)
    {
        std::memcpy(mBuffer->data, mVertices.data(), static_cast<size_t>(bytes));
        device->UnlockVertexBuffer(mBuffer, format);
        mFlags = (mFlags | ZELK_POLYGON_BUFFER_VALID) & ~uint32_t{ZELK_POLYGON_CHANGED};
        device->SetCullMode(mCullMode);
        // The last argument is 0 for a triangle list and 2 for the fan.
        device->DrawBuffers(mBuffer, mBufferOffset, count, mShader, mTexture, mDrawFlags, mTextureFlags,
                            kPolygonDrawState, (mFlags & ZELK_POLYGON_TRIANGLE_LIST) != 0 ? 0 : 2);
        device->SetCullMode(kPolygonDefaultCull);
        result = 0;
    }
    else
        ReleaseBuffer();
    // The polygon view goes back to the back buffer even after a failed draw, so it never keeps
    // a surface the caller may free.
    if (polygonView != nullptr)
    {
        polygonView->SetRenderTarget(gZELK->mBackBuffer);
        polygonView->Apply(ZELK_APPLY_TARGET | ZELK_APPLY_CONSTANTS);
    }
    return result;
}

int32_t CreatePolygon(const void* caller, zelkPolygon** out, int32_t vertexType, zelkSurface* texture,
                      uint32_t drawFlags, uint32_t textureFlags)
{
    if (out == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid pointer address for CreatePolygon");
        return -1;
    }
    auto* polygon = new zelkPolygon();
    // Registered before it is set up, so the registry owns it from here on. An unknown vertex type
    // still succeeds, leaving a polygon with no room and no shader. The texture is only pointed
    // at, never freed by the polygon, so it must outlive its use in draws.
    PolygonRegistry().mPolygons.Append(polygon, true);
    polygon->SetVertexType(vertexType, kPolygonStartRoom);
    polygon->mTexture = texture;
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device != nullptr && (vertexType == ZELK_POLYGON_SCREEN || vertexType == ZELK_POLYGON_WORLD))
        polygon->mShader = device->FindShader(vertexType == ZELK_POLYGON_SCREEN ? "L0SCREENT0" : "L0NOLIGHTING", 0);
    polygon->SetDrawFlags(drawFlags, textureFlags);
    *out = polygon;
    return 0;
}

int32_t DestroyPolygon(const void* caller, zelkPolygon* polygon)
{
    zelkPolygonRegistry& registry = PolygonRegistry();
    if (polygon == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid pointer for DestroyPolygon");
        return -1;
    }
    // A polygon the engine does not hold (destroyed before) is refused, never freed twice.
    if (!registry.mPolygons.Remove(polygon, true))
    {
        ZelkSetLastError(caller, -1, "Invalid pointer for DestroyPolygon");
        return -1;
    }
    return 0;
}

void ZelkReleasePolygonBuffers()
{
    // Releasing a buffer leaves the list and the vertices alone, so walking by index is sound.
    const PtrList<zelkPolygon>& polygons = PolygonRegistry().mPolygons;
    for (int32_t i = 0; i < polygons.Count(); ++i)
        polygons.PeekAt(i)->ReleaseBuffer();
}

int32_t ZelkPolygonCount()
{
    return PolygonRegistry().mPolygons.Count();
}
