// Fuzz target for the shader definition reader: any bytes read as a ".GFX" file into the
// library of a hardware device on the recording driver, every FILE line finding a source,
// stay inside the reader's buffers and leave a library that releases cleanly.
//
// The graphics engine tests include this file and run it over tests/fuzz/seeds/shaders and
// fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/device/zelkDirectX.h"
#include "engine/graphics/zelkShaderServices.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/ShaderFilesInMemory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::RecordingGraphicsDriver driver;
    driver.recording = false;
    zelkDirectX device(&driver);
    test::ShaderFilesInMemory files;
    files.anySource = "void main() {}\n";
    device.mShaderFiles = &files;
    device.InitShaders();
    ZelkParseShaderDefinitions(device, reinterpret_cast<const char*>(data),
                               static_cast<int32_t>(size > 0x7FFFFFFF ? 0 : size));
    device.ReleaseShaders();
    return 0;
}
