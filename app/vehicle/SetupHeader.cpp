// The texts the garage's file list shows for a setup file: its notes, who made it and for
// which car.
#include "app/vehicle/VehicleSetup.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"

#include <algorithm>
#include <cstring>

namespace qorv
{
namespace
{

// Longest line the header reader takes; longer lines are skipped whole.
constexpr size_t kHeaderLineLength = 255;

// The next whole line of at most kHeaderLineLength characters, without its line end, into
// line; longer lines are passed over. False at the end of the file.
bool ReadHeaderLine(BlowFishFile& file, char (&line)[kHeaderLineLength + 3])
{
    for (;;)
    {
        SmartFile::LinePiece piece;
        if (!file.ReadLinePiece(line, static_cast<int32_t>(sizeof(line)), piece))
            return false;
        if (!piece.mEnded)
        {
            file.SkipLineRest();
            continue;
        }
        size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            line[--length] = '\0';
        if (length <= kHeaderLineLength)
            return true;
    }
}

void TakeText(FileLine& line, const char* key, String* out)
{
    char value[FileLine::kLineSize];
    if (out != nullptr && line.ReadString(key, value))
        out->Assign(value);
}

} // namespace

bool ReadSetupHeader(const char* path, String* createdBy, String* car, String* notes)
{
    for (String* out : {createdBy, car, notes})
    {
        if (out != nullptr)
            out->Clear();
    }
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return false;
    char text[kHeaderLineLength + 3];
    FileLine line;
    line.mStrict = false;
    while (ReadHeaderLine(file, text))
    {
        // A line whose quotes do not close cannot hold one of the texts.
        if (std::count(text, text + std::strlen(text), '"') % 2 != 0)
            continue;
        std::memcpy(line.mLine, text, std::strlen(text) + 1);
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        TakeText(line, "Notes", notes);
        TakeText(line, "CreatedBy", createdBy);
        TakeText(line, "Car", car);
    }
    file.Close();
    return true;
}

} // namespace qorv
