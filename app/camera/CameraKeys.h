// The keyed numbers of camera blocks as one list per record part: each entry names the key
// as it is written, how many numbers it holds, whether they are integers, and where they
// live in the part. The block reader and the block writer walk the same list, so a key can't
// be read and forgotten when written.
#pragma once

#include <cstddef>
#include <cstdint>

class FileLine;
class SmartFile;

namespace qorv
{

struct CameraKey
{
    const char* name;
    int32_t count;
    bool integer;
    size_t offset;
};

// Offers the line to every key of the list, storing what scans into the part at base. A
// value that does not scan (reported by the strict line) leaves its numbers unchanged.
void ReadCameraKeys(FileLine& line, void* base, const CameraKey* keys, size_t count);

// Writes "<indent>  Name=(a, b)" for every key of the list: floats with "%f", integers with
// "%d".
void WriteCameraKeys(SmartFile& file, const char* indent, const void* base, const CameraKey* keys,
                     size_t count);

// A line of n float values "<indent>  Name=(a, b, c)", as the keys are written.
void WriteCameraFloats(SmartFile& file, const char* indent, const char* name, const float* values,
                       int32_t count);

} // namespace qorv
