/*
 * Holds one error record for the whole process: each new error overwrites the code and text of the
 * one before. The object pointer is ignored by every function that takes it, so errors are not
 * kept per object. Storing an error does not report it; the callback runs only from
 * ZelkReportLastError.
 */
#include "engine/device/zelkLastError.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

int32_t sCode = 0;
char sText[ZELK_LAST_ERROR_SIZE] = {};
zelkErrorCallback sCallback = nullptr;
int32_t sLevel = ZELK_REPORT_NOTHING;

bool LevelAdmits(int32_t level, int32_t code)
{
    switch (level)
    {
    case ZELK_REPORT_ALL:
        return code == -1 || code == -2 || code == -3;
    case ZELK_REPORT_WARNINGS:
        return code == -1 || code == -2;
    case ZELK_REPORT_ERRORS:
        return code == -1;
    default:
        return false;
    }
}

} // namespace

void ZelkSetLastError(const void*, int32_t code, const char* format, ...)
{
    sCode = code;
    va_list args;
    va_start(args, format);
    std::vsnprintf(sText, sizeof(sText), format, args);
    va_end(args);
}

void ZelkGetLastError(const void*, int32_t* code, char* text)
{
    if (code != nullptr)
        *code = sCode;
    if (text != nullptr)
        std::memcpy(text, sText, std::strlen(sText) + 1);
}

void ZelkClearLastError(const void*)
{
    sCode = 0;
    sText[0] = '\0';
}

void ZelkSetErrorCallback(zelkErrorCallback callback, int32_t level)
{
    sCallback = callback;
    sLevel = level;
}

void ZelkReportLastError(const void*)
{
    // The callback gets the buffer itself, so a ZelkSetLastError inside it overwrites the text
    // being read. The error stays stored afterwards, and a second call reports it again.
    if (sCallback != nullptr && LevelAdmits(sLevel, sCode))
        sCallback(sCode, sText);
}

void ZelkResetErrorState()
{
    ZelkClearLastError(nullptr);
    sCallback = nullptr;
    sLevel = ZELK_REPORT_NOTHING;
}
