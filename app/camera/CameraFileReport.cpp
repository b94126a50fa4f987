/*
 * Puts a camera file's name and current line in front of a fault text and passes it on.
 */
#include "app/camera/CameraFileReport.h"

#include "engine/util/SmartFile.h"
#include "framework/DataReport.h"

namespace qorv
{

void SayCameraFileError(const SmartFile& file, const std::string& what)
{
    SayDataErrorOnce("\"" + std::string(file.GetName()) + "\", line " + std::to_string(file.GetPieceLine()) + ": " +
                     what);
}

} // namespace qorv
