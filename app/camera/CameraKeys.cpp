/*
 * Moves the numbers of camera blocks between text lines and plain record memory, driven by a table
 * of keys. Reading offers one line to each key of the table, writing puts out one line per key.
 * Both sides turn base plus offset into a float or int32_t pointer, so an entry's type and count
 * have to match the field it points at.
 */
#include "app/camera/CameraKeys.h"

#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"

#include <cstdio>
#include <string>

namespace qorv
{

namespace
{

// Scans into a local copy first, so out stays whole when the line fails. count has to be 1 to 3,
// the size of that copy.
bool ReadCameraFloatsN(FileLine& line, const char* name, float* out, int32_t count)
{
    // Slots past count get 0 instead of being read from out, which may point at a single number.
    float scanned[3] = {out[0], count > 1 ? out[1] : 0.0f, count > 2 ? out[2] : 0.0f};
    bool read = false;
    if (count == 1)
        read = line.ReadFloats(name, &scanned[0]);
    else if (count == 2)
        read = line.ReadFloats(name, &scanned[0], &scanned[1]);
    else
        read = line.ReadFloats(name, &scanned[0], &scanned[1], &scanned[2]);
    // A value that does not scan stores nothing, not even the numbers before the fault.
    if (read)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = scanned[i];
    }
    return read;
}

bool ReadCameraLongsN(FileLine& line, const char* name, int32_t* out, int32_t count)
{
    int32_t scanned[3] = {out[0], count > 1 ? out[1] : 0, count > 2 ? out[2] : 0};
    bool read = false;
    if (count == 1)
        read = line.ReadLongs(name, &scanned[0]);
    else if (count == 2)
        read = line.ReadLongs(name, &scanned[0], &scanned[1]);
    else
        read = line.ReadLongs(name, &scanned[0], &scanned[1], &scanned[2]);
    if (read)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = scanned[i];
    }
    return read;
}

} // namespace

void ReadCameraKeys(FileLine& line, void* base, const CameraKey* keys, size_t count)
{
    char* bytes = static_cast<char*>(base);
    // A match does not end the loop: the line is offered to the remaining keys too.
    for (size_t k = 0; k < count; ++k)
    {
        const CameraKey& key = keys[k];
        if (key.integer)
            ReadCameraLongsN(line, key.name, reinterpret_cast<int32_t*>(bytes + key.offset), key.count);
        else
            ReadCameraFloatsN(line, key.name, reinterpret_cast<float*>(bytes + key.offset), key.count);
    }
}

void WriteCameraFloats(SmartFile& file, const char* indent, const char* name, const float* values,
                       int32_t count)
{
    std::string text = std::string(indent) + "  " + name + "=(";
    // The longest float in "%f" takes a sign, 39 digits, the point and 6 decimals; with ", " and
    // the end mark that is 50 characters.
    char number[64];
    for (int32_t i = 0; i < count; ++i)
    {
        std::snprintf(number, sizeof(number), i == 0 ? "%f" : ", %f", static_cast<double>(values[i]));
        text += number;
    }
    text += ")\n";
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    file.FPrintf("%s", text.c_str());
}

void WriteCameraKeys(SmartFile& file, const char* indent, const void* base, const CameraKey* keys,
                     size_t count)
{
    const char* bytes = static_cast<const char*>(base);
    for (size_t k = 0; k < count; ++k)
    {
        const CameraKey& key = keys[k];
        if (!key.integer)
        {
            WriteCameraFloats(file, indent, key.name, reinterpret_cast<const float*>(bytes + key.offset),
                              key.count);
            continue;
        }
        const int32_t* values = reinterpret_cast<const int32_t*>(bytes + key.offset);
        std::string text = std::string(indent) + "  " + key.name + "=(";
        char number[32];
        for (int32_t i = 0; i < key.count; ++i)
        {
            std::snprintf(number, sizeof(number), i == 0 ? "%d" : ", %d", values[i]);
            text += number;
        }
        text += ")\n";
        file.FPrintf("%s", text.c_str());
    }
}

} // namespace qorv
