#include "app/player/CareerText.h"

#include "engine/util/FileSafeName.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

int32_t ReadCareerLine(SmartFile& file, FileLine& line)
{
    if (file.ReadLine(line.mLine, kCareerLineSize) == nullptr)
        return -1;
    line.mStrict = false;
    return line.ProcessStr();
}

bool PutCareerText(SmartFile& file, const char* text)
{
    const std::string clean = QuoteSafeText(text, QUOTESAFE_DROP);
    return clean.empty() || file.PutString(clean.c_str());
}

bool SaveCareerText(const char* path, const std::function<void(SmartFile&)>& write)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    SmartFile file;
    if (!file.WriteOpen(CareerTempName(path).c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false))
        return false;
    write(file);
    return ReplaceCareerText(path, file.Close());
}

std::string CareerTempName(const char* path)
{
    return std::string(path != nullptr ? path : "") + ".tmp";
}

bool ReplaceCareerText(const char* path, bool written)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string temporary = CareerTempName(path);
    char encodedTemporary[SmartFile::kEncodedNameSize];
    char encodedTarget[SmartFile::kEncodedNameSize];
    if (!EncodeFileSafeName(temporary.c_str(), encodedTemporary, sizeof(encodedTemporary)) ||
        !EncodeFileSafeName(path, encodedTarget, sizeof(encodedTarget)))
        return false;
    const std::string from = platform::ResolveDataPath(encodedTemporary);
    if (written && std::rename(from.c_str(), platform::ResolveDataPath(encodedTarget).c_str()) == 0)
        return true;
    std::remove(from.c_str());
    return false;
}

} // namespace qorv
