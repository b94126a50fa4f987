// The device's operations, in their fixed order: the order is each operation's identity, so an
// operation is added, moved or removed only here. Each row is
//     OWN or ZERO (return type, name, (parameter types), name in the operation table)
// OWN rows have a null-device body of their own in zelkGraphicsDevice.cpp; ZERO rows do nothing
// on the null device and answer 0 (false, null). Rows without a name of their own keep their
// places and do nothing in every device. Three rows are declared under the names the engine core
// calls them by (GetImageInfoQuick, ReadBackBuffer, GetFeatureBits).
#pragma once

// Expands to one OWN or ZERO call per row, in row order, so a user passes two macros that take
// four arguments. The parentheses around a parameter list keep its commas inside one argument. The
// number in a NoOperation name is its row counted from 1: NoOperation14 follows thirteen rows, so
// a row inserted earlier would put the later names out of step. ZELK_DEVICE_OPERATION_COUNT below
// is a separate literal and must change with the number of rows. Notes between rows must be block
// comments, because the backslashes join the lines and a line comment would swallow the remaining
// rows.
#define ZELK_DEVICE_OPERATIONS(OWN, ZERO)                                                                      \
    ZERO(void, AddAdapter, (zelkAdapterInfo * /*record, owned by the list*/), AddAdapter)                      \
    ZERO(void, RemoveAdapter, (zelkAdapterInfo*), RemoveAdapter)                                               \
    ZERO(int32_t, GetBestSurface, (zelkSurfaceData*, void** /*out*/, int32_t /*level*/, uint32_t /*copy*/),   \
         GetBestSurface)                                                                                       \
    ZERO(int32_t, GetBestSurfaces,                                                                             \
         (zelkSurfaceData*, void** /*out*/, int32_t /*level*/, uint32_t /*copy*/, int32_t /*face*/),           \
         GetBestSurfaces)                                                                                      \
    ZERO(void, ReleaseSurfaceObject, (zelkSurfaceData*, void* /*surface object*/, uint32_t /*copy*/),          \
         ReleaseSurfaceObject)                                                                                 \
    ZERO(uint32_t, SetStateFlags, (uint32_t /*state word*/, uint32_t /*blend pair*/, uint32_t /*alpha ref*/),  \
         SetStateFlags)                                                                                        \
    ZERO(void, SetSectionShader, (zelkMeshSection*, zelkView*, zelkVertexBuffer*, zelkShader*),                \
         SetSectionShader)                                                                                     \
    ZERO(void, SetGeometry, (zelkMeshSection*, zelkVertexBuffer*), SetGeometry)                                \
    ZERO(void, SetStreamSource, (const zelkVertexStream*), SetStreamSource)                                    \
    ZERO(void, SetIndexBuffer, (zelkIndexBuffer*), SetIndexBuffer)                                             \
    ZERO(void, SetVertexShader, (zelkMeshSection*, zelkShader*, int32_t /*pass*/, int32_t /*selector*/),       \
         SetVertexShader)                                                                                      \
    ZERO(void, SetRenderState, (uint32_t /*state*/, uint32_t /*value*/), SetRenderState)                       \
    ZERO(bool, SetMaterialTextures, (zelkMaterial*, zelkMeshSection*), SetMaterialTextures)                    \
    ZERO(void, NoOperation14, (), (no operation))                                                              \
    ZERO(void, NoOperation15, (), (no operation))                                                              \
    ZERO(void, NoOperation16, (), (no operation))                                                              \
    ZERO(void, DeprecatedCall, (), DeprecatedCall)                                                             \
    ZERO(void, NoOperation18, (), (no operation))                                                              \
    OWN(void, DrawRenderBucket,                                                                               \
         (zelkScene*, zelkView*, int32_t /*bucket*/, int32_t /*depth write*/, bool /*clear*/), DrawRenderBucket) \
    ZERO(void, SetZWriteEnable, (uint32_t), SetZWriteEnable)                                                   \
    ZERO(void, CopyPixels32,                                                                                   \
         (const void*, int32_t /*pitch*/, void*, int32_t /*pitch*/, int32_t /*width*/, int32_t /*height*/,     \
          uint32_t /*colour key*/, int32_t /*format*/),                                                        \
         CopyPixels32)                                                                                         \
    ZERO(void, FillPixels32,                                                                                   \
         (void*, int32_t /*pitch*/, int32_t /*width*/, int32_t /*height*/, uint32_t /*value*/, int32_t /*format*/), \
         FillPixels32)                                                                                         \
    ZERO(void, DrawDebugObject, (const void*, int32_t, zelkInstance*, zelkMesh*), DrawDebugObject)             \
    OWN(int32_t, CreateDirect3D, (), CreateDirect3D)                                                           \
    OWN(void, ReleaseDirect3D, (), ReleaseDirect3D)                                                            \
    OWN(void, ResetFogCache, (), ResetFogCache)                                                                \
    ZERO(void, NoOperation27, (), (no operation))                                                              \
    ZERO(int32_t, NoOperation28, (), (no operation))                                                           \
    OWN(void, EnumerateAdapters, (uint32_t /*flags*/), EnumerateAdapters)                                      \
    OWN(int32_t, EnumerateDisplayModes, (zelkAdapterData*, int32_t), EnumerateDisplayModes)                     \
    ZERO(int32_t, CreateDevice,                                                                                \
         (zelkAdapterData*, void* /*window*/, int32_t /*width*/, int32_t /*height*/, int32_t /*format*/,           \
          uint32_t /*flags*/, int32_t /*multisample*/, int32_t /*refresh rate*/),                              \
         CreateDevice)                                                                                         \
    OWN(int32_t, GetDesktopMode, (int32_t* /*width*/, int32_t* /*height*/, int32_t* /*format*/), GetDesktopMode) \
    OWN(void, ReleaseDevice, (void*), ReleaseDevice)                                                           \
    OWN(void, SetModeLimits, (int32_t, int32_t, int32_t, int32_t), SetModeLimits)                              \
    ZERO(int32_t, DetectShaderLevel, (int32_t /*adapter*/, uint32_t /*vertex*/, uint32_t /*pixel*/),           \
         DetectShaderLevel)                                                                                    \
    ZERO(int32_t, CreateRenderWindow,                                                                          \
         (void* /*instance*/, void* /*procedure*/, int32_t /*width*/, int32_t /*height*/, bool /*windowed*/,   \
          void** /*window*/, void** /*second window*/, bool /*show*/),                                         \
         CreateRenderWindow)                                                                                   \
    ZERO(void, DestroyRenderWindow, (void* /*instance*/, void* /*window*/, void* /*second*/),                  \
         DestroyRenderWindow)                                                                                  \
    ZERO(int32_t*, GetDisplaySettings, (), GetDisplaySettings)                                                 \
    ZERO(void, SetDisplaySettings, (int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), SetDisplaySettings) \
    ZERO(zelkSurfaceData*, GetCurrentRenderTarget, (), GetCurrentRenderTarget)                                 \
    ZERO(void, SetCurrentRenderTarget, (zelkSurfaceData*), SetCurrentRenderTarget)                             \
    OWN(void*, GetD3DDevice, (), GetD3DDevice)                                                                 \
    OWN(int32_t, GetD3DFormat, (uint32_t* /*out*/, int32_t /*format*/, int32_t /*bits*/), GetD3DFormat)        \
    OWN(void, GetFormatBits, (uint32_t /*platform format*/, int32_t* /*bits*/, int32_t* /*format*/),           \
        GetFormatBits)                                                                                         \
    OWN(int32_t, GetTextureFormat, (int32_t /*bits*/, int32_t /*alpha*/), GetTextureFormat)                    \
    OWN(int32_t, GetTextureFormatAlt, (int32_t /*bits*/, int32_t /*alpha*/), GetTextureFormatAlt)              \
    ZERO(uint32_t, GetAvailableTextureMem, (), GetAvailableTextureMem)                                         \
    OWN(int32_t, GetAdapterCount, (), GetAdapterCount)                                                         \
    OWN(int32_t, GetCurrentAdapterIndex, (), GetCurrentAdapterIndex)                                           \
    OWN(const zelkAdapterInfo*, GetAdapter, (int32_t), GetAdapter)                                             \
    OWN(void, FormatAdapterId, (const uint8_t* /*16 bytes*/, char* /*out*/), FormatAdapterId)                  \
    ZERO(void, NoOperation52, (), (no operation))                                                              \
    ZERO(void, SetColorWriteMask, (uint32_t), SetColorWriteMask)                                               \
    OWN(uint32_t, GetColorWriteMask, (), GetColorWriteMask)                                                    \
    OWN(int32_t, CreateSurfaceObjects, (zelkSurfaceData*, int32_t /*mip levels*/), CreateSurfaceObjects)       \
    OWN(int32_t, ReleaseSurfaceObjects, (zelkSurfaceData*), ReleaseSurfaceObjects)                             \
    ZERO(int32_t, DescribeSurface, (zelkSurfaceData*), DescribeSurface)                                        \
    ZERO(int32_t, CreateTextureObjects,                                                                        \
         (zelkSurfaceData*, int32_t /*mips*/, uint32_t /*usage*/, uint32_t /*format*/, uint32_t /*pool*/),     \
         CreateTextureObjects)                                                                                 \
    OWN(int32_t, SaveScreenshot, (zelkSurfaceData*, int32_t, int32_t, int32_t, int32_t, const char*),          \
        SaveScreenshot)                                                                                        \
    ZERO(int32_t, ResetDeviceState, (), ResetDeviceState)                                                      \
    ZERO(void, ReleaseScreenBuffers, (), ReleaseScreenBuffers)                                                 \
    ZERO(int32_t, CreateZBuffer, (zelkAdapterData*, zelkSurfaceData*, int32_t /*multisample*/, int32_t /*quality*/), \
         CreateZBuffer)                                                                                        \
    ZERO(int32_t, ReleaseZBuffer, (zelkSurfaceData*), ReleaseZBuffer)                                          \
    OWN(int32_t, CopySurface, (zelkSurfaceData*, uint32_t, zelkSurfaceData*, uint32_t, int32_t), CopySurface)   \
    ZERO(int32_t, CopySurfaceLevels, (zelkSurfaceData*, uint32_t, zelkSurfaceData*, uint32_t, uint32_t),       \
         CopySurfaceLevels)                                                                                    \
    OWN(int32_t, LoadSurfaceFromMemory, (const void*, int32_t, zelkSurfaceData*, uint32_t, int32_t),           \
        LoadSurfaceFromMemory)                                                                                 \
    ZERO(int32_t, NoOperation67, (), (no operation))                                                           \
    OWN(int32_t, GetImageInfo, (const void*, int32_t, int32_t*, int32_t*, int32_t*, int32_t*), GetImageInfo)   \
    OWN(bool, GetImageInfoQuick, (const void*, int32_t), IsDDSImage)                                           \
    ZERO(void*, GetTextureSurface, (zelkSurfaceData*, int32_t /*face*/), GetTextureSurface)                    \
    OWN(void, RoundUpPowerOfTwo, (int32_t* /*in and out*/), RoundUpPowerOfTwo)                                 \
    OWN(int32_t, GetBestFormat, (int32_t /*kind*/), GetBestFormat)                                             \
    ZERO(int32_t, GetMeshBufferBytes, (zelkMeshData*), GetMeshBufferBytes)                                         \
    ZERO(int32_t, GetTextureBytes, (const zelkSurfaceData*), GetTextureBytes)                                  \
    OWN(int32_t, ReadBackBuffer,                                                                               \
        (zelkSurfaceData*, int32_t, int32_t, zelkSurfaceData*, int32_t, int32_t, int32_t, int32_t, int32_t,    \
         int32_t, int32_t),                                                                                    \
        BlitSurfaceRect)                                                                                       \
    OWN(int32_t, ColorFill, (zelkSurfaceData*, int32_t, int32_t, int32_t, int32_t, uint32_t), ColorFill)       \
    OWN(void*, LockSurface, (zelkSurfaceData*, int32_t /*level*/, uint32_t /*copy*/, int32_t /*mode*/),        \
        LockSurface)                                                                                           \
    OWN(void, UnlockSurface, (zelkSurfaceData*, int32_t /*level*/, uint32_t /*copy*/), UnlockSurface)          \
    OWN(int32_t, RefreshSurface, (zelkSurfaceData*, uint32_t /*from*/, uint32_t /*to*/), RefreshSurface)       \
    OWN(int32_t, RefreshTexture, (zelkSurfaceData*, uint32_t /*from*/, uint32_t /*to*/), RefreshTexture)       \
    OWN(int32_t, UpdateTexture, (zelkTexture*), UpdateTexture)                                                 \
    ZERO(int32_t, CreateCachedTexture, (zelkTexture*), CreateCachedTexture)                                    \
    OWN(void, ReleaseCachedTexture, (zelkTexture*, int32_t /*mode*/), ReleaseCachedTexture)                    \
    ZERO(void, flushTextureCache, (int32_t /*force*/), flushTextureCache)                                      \
    ZERO(void, RestorePolygons, (), RestorePolygons)                                                           \
    ZERO(int32_t, NoOperation86, (), (no operation))                                                           \
    ZERO(int32_t, ReleaseAllBuffers, (), ReleaseAllBuffers)                                                    \
    ZERO(void, LockAllPoolBuffers, (), LockAllPoolBuffers)                                                     \
    ZERO(void, UnlockStaticBuffers, (int32_t /*static only*/), UnlockStaticBuffers)                            \
    ZERO(void, PurgeBuffers, (), PurgeBuffers)                                                                 \
    OWN(int32_t, CreateDynamicVertexBuffer,                                                                    \
        (PtrList<zelkVertexBuffer>*, int32_t /*new size*/, int32_t /*count*/, uint32_t /*stream mask*/,        \
         zelkVertexBuffer**, int32_t* /*first*/, int32_t /*exclusive*/),                                       \
        CreateDynamicVertexBuffer)                                                                             \
    OWN(int32_t, CreateDynamicIndexBuffer,                                                                     \
        (PtrList<zelkIndexBuffer>*, int32_t /*new size*/, int32_t /*count*/, zelkIndexBuffer**, int32_t*),     \
        CreateDynamicIndexBuffer)                                                                              \
    OWN(int32_t, CreateStaticVertexBuffer,                                                                     \
        (PtrList<zelkVertexBuffer>*, int32_t /*hint*/, int32_t /*count*/, uint32_t /*stream mask*/,            \
         zelkVertexBuffer**, int32_t* /*first*/, int32_t /*key*/, int32_t /*keyed*/),                          \
        CreateStaticVertexBuffer)                                                                              \
    OWN(int32_t, CreatePooledIndexBuffer,                                                                      \
        (PtrList<zelkIndexBuffer>*, int32_t /*hint*/, int32_t /*count*/, zelkIndexBuffer**, int32_t*,          \
         int32_t /*key*/, int32_t /*keyed*/),                                                                  \
        CreatePooledIndexBuffer)                                                                               \
    ZERO(int32_t, NoOperation95, (), (no operation))                                                           \
    ZERO(void, FillSectionBuffers, (zelkSectionData*, int32_t, int32_t /*use placement*/), FillSectionBuffers) \
    OWN(int32_t, UploadSection, (zelkSectionData*, int32_t /*force*/), UploadSection)                          \
    OWN(int32_t, UploadMesh, (zelkMeshData*), UploadMesh)                                                          \
    OWN(void, ReleaseMeshBuffers, (zelkMeshData*), ReleaseMeshBuffers)                                             \
    OWN(int32_t, CreateVertexBuffer, (zelkVertexBuffer**, int32_t /*count*/, uint32_t /*mask*/, uint32_t),     \
        CreateVertexBuffer)                                                                                    \
    OWN(void, ReleaseVertexBuffer, (zelkVertexBuffer*, uint32_t /*stream mask*/), ReleaseVertexBuffer)         \
    ZERO(void, LockVertexBuffer, (zelkVertexBuffer*, int32_t /*first*/, int32_t /*count*/, uint32_t /*mask*/), \
         LockVertexBuffer)                                                                                     \
    ZERO(void, UnlockVertexBuffer, (zelkVertexBuffer*, uint32_t /*mask*/), UnlockVertexBuffer)                 \
    ZERO(void, DrawBuffers,                                                                                    \
         (zelkVertexBuffer*, int32_t /*first*/, int32_t /*count*/, zelkShader*, zelkSurface*,                  \
          uint32_t /*material flags*/, uint32_t /*extra flags*/, int32_t /*alpha ref*/, int32_t /*fan count*/), \
         DrawBuffers)                                                                                          \
    ZERO(void, DrawIndexedBuffers, (zelkView*, zelkParticleSystem*), DrawIndexedBuffers)                       \
    ZERO(void, DrawUserPrimitives,                                                                             \
         (const zelkScreenVertex*, zelkShader*, zelkSurface*, uint32_t, uint32_t, int32_t, int32_t /*triangles*/, \
          int32_t /*stride*/),                                                                                 \
         DrawUserPrimitives)                                                                                   \
    ZERO(int32_t, CreateQuery, (const char* /*name*/, int32_t /*type*/, zelkQuery** /*out*/), CreateQuery)     \
    ZERO(void, ReleaseQueryByName, (const char*), ReleaseQueryByName)                                          \
    ZERO(void, ReleaseQuery, (zelkQuery*), ReleaseQuery)                                                       \
    ZERO(zelkQuery*, FindQuery, (const char*), FindQuery)                                                      \
    OWN(int32_t, CreateIndexBuffer, (zelkIndexBuffer**, int32_t /*count*/, uint32_t /*flags*/), CreateIndexBuffer) \
    OWN(void, ReleaseIndexBuffer, (zelkIndexBuffer*), ReleaseIndexBuffer)                                      \
    ZERO(void, LockIndexBuffer, (zelkIndexBuffer*, int32_t /*first*/, int32_t /*count*/), LockIndexBuffer)     \
    ZERO(void, UnlockIndexBuffer, (zelkIndexBuffer*), UnlockIndexBuffer)                                       \
    OWN(int32_t, BeginScene, (), BeginScene)                                                                   \
    OWN(int32_t, EndScene, (), EndScene)                                                                       \
    ZERO(int32_t, BeginFrame, (), BeginFrame)                                                                  \
    ZERO(void, ClearRenderTarget, (zelkView*, uint32_t /*flags*/), ClearRenderTarget)                          \
    OWN(int32_t, RenderView, (zelkScene*, zelkView*, bool /*clear*/), RenderView)                                \
    ZERO(void, SetGammaRamp, (const uint16_t* /*3 x 256*/), SetGammaRamp)                                      \
    ZERO(void, FadeGamma, (const uint16_t*, const uint16_t*, float /*seconds*/, int32_t /*wait*/), FadeGamma)  \
    ZERO(void, DrawScreenLines, (zelkSurface*, const zelkScreenLine*, int32_t /*style*/, int32_t /*count*/),   \
         DrawScreenLines)                                                                                      \
    ZERO(void, DrawScreenLine, (zelkSurface*, const float* /*start*/, const float* /*end*/, uint32_t),         \
         DrawScreenLine)                                                                                       \
    ZERO(void, DrawWorldLines, (zelkView*, int32_t, const float* /*lines*/, uint32_t, int32_t /*count*/),      \
         DrawWorldLines)                                                                                       \
    ZERO(void, DrawWorldLine, (zelkView*, int32_t, const float* /*start*/, const float* /*end*/, uint32_t),    \
         DrawWorldLine)                                                                                        \
    ZERO(void, DrawDebugBox, (int32_t, const float* /*8 corners*/, uint32_t), DrawDebugBox)                    \
    ZERO(void, DrawDebugAxes, (int32_t, const float* /*6 points*/, uint32_t), DrawDebugAxes)                   \
    ZERO(void, FillTexture, (zelkSurfaceData*, float /*exponent*/), FillTexture)                               \
    OWN(int32_t, FillCubeTexture, (zelkSurfaceData*), FillCubeTexture)                                         \
    ZERO(void, DrawMeshImmediate, (zelkProjector*, zelkMesh*, const zelkShader*, int32_t /*textured*/),        \
         DrawMeshImmediate)                                                                                    \
    OWN(void, SetBlendFactor, (uint32_t), SetBlendFactor)                                                      \
    OWN(uint32_t, GetBlendFactor, (), GetBlendFactor)                                                          \
    ZERO(int32_t, NoOperation133, (), (no operation))                                                          \
    ZERO(uint32_t, GetFeatureBits, (), GetCompressedFormatCaps)                                                \
    ZERO(int32_t, NoOperation135, (), (no operation))                                                          \
    ZERO(int32_t, SupportsCubeMaps, (), SupportsCubeMaps)                                                      \
    ZERO(int32_t, SupportsAnisotropy, (), SupportsAnisotropy)                                                  \
    ZERO(int32_t, GetMaxAnisotropy, (), GetMaxAnisotropy)                                                      \
    ZERO(void, NoOperation139, (), (no operation))                                                             \
    ZERO(void, SetMipLodBias, (float), SetMipLodBias)                                                          \
    ZERO(int32_t, SetTextureFilter, (int32_t /*level*/, int32_t /*stage or -1*/), SetTextureFilter)            \
    ZERO(void, SetCullMode, (int32_t), SetCullMode)                                                            \
    ZERO(void, SetTransform, (int32_t /*type*/, const float* /*4 x 4*/), SetTransform)                         \
    ZERO(void, SetViewport, (zelkView*), SetViewport)                                                          \
    ZERO(void, SetRenderTarget, (zelkSurfaceData*, zelkView*), SetRenderTarget)                                \
    ZERO(int32_t, SetFog, (zelkScene*), SetFog)                                                                \
    OWN(int32_t, InitShaders, (), InitShaders)                                                                 \
    OWN(void, ReleaseShaders, (), ReleaseShaders)                                                              \
    ZERO(int32_t, CompileShader,                                                                               \
         (const char* /*source or file*/, int32_t /*length*/, const void* /*macros*/, const char* /*entry*/,   \
          const char* /*profile*/, uint32_t /*flags*/, void** /*out code*/, int32_t /*from file*/,             \
          int32_t /*assemble*/),                                                                               \
         CompileShader)                                                                                        \
    OWN(int32_t, LoadShaderDefinitions, (zelkKeywordLines*), LoadShaderDefinitions)                             \
    OWN(int32_t, SelectSectionShader, (zelkMeshSection*), SelectSectionShader)                                \
    OWN(zelkShader*, CreateShaderSet,                                                                          \
        (const char*, int32_t, const char*, const char*, const char*, const char*, bool), CreateShaderSet)     \
    OWN(int32_t, SetShaderPass, (zelkShader*, int32_t, const char*, const char*), SetShaderPass)               \
    OWN(int32_t, GetShaderCount, (), GetShaderCount)                                                           \
    OWN(zelkShader*, GetShader, (int32_t), GetShader)                                                          \
    OWN(zelkShader*, FindShader, (const char*, int32_t), FindShader)                                           \
    ZERO(void, GetShaderCaps, (int32_t*, int32_t*, int32_t*), GetShaderCaps)                                   \
    ZERO(void, SetShaderLevelLimit, (uint32_t), SetShaderLevelLimit)                                           \
    OWN(const void*, GetVertexDeclaration, (const char*), GetVertexDeclaration)                               \
    OWN(int32_t, GetDeclarationByName, (const char*, const void** /*out table*/), GetDeclarationByName)        \
    OWN(void*, GetStreamDeclaration, (const void* /*table*/), GetStreamDeclaration)                           \
    OWN(int32_t, FindStreamDeclaration, (const void* /*table*/, void** /*out*/), FindStreamDeclaration)        \
    ZERO(int32_t, GetHWVertexSize, (void* /*declaration*/), GetHWVertexSize)                                   \
    OWN(int32_t, ResetStatistics, (), ResetStatistics)                                                         \
    OWN(void, FormatStatistics, (char* /*buffer or null*/), FormatStatistics)                                  \
    OWN(void, GetStatistics,                                                                                   \
        (int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,   \
         int32_t*, int32_t*, int32_t*, int32_t*, int32_t*),                                                    \
        GetStatistics)

// The number of operations.
constexpr int ZELK_DEVICE_OPERATION_COUNT = 166;
