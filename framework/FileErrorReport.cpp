#include "framework/FileErrorReport.h"

#include "framework/DialogAssert.h"
#include "framework/LogSinkStack.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace qorv
{

void ReportFileError(const std::string& fileName)
{
    std::string systemText;
    if (!platform::ErrorText(platform::LastErrorCode(), systemText))
        return;
    const std::string text = "File: '" + fileName + "':" + systemText + ". Do you want to continue?";
    const int answer = platform::ShowMessageBox(
        "File error", text, platform::BOX_YESNO | platform::BOX_ICONINFORMATION | platform::BOX_DEFBUTTON2);
    if (answer != platform::BOX_RESULT_NO)
        return;
    LogSinkStack::instance().write(std::string());
    platform::EndProcessNow(kAssertExitStatus);
}

void ReportNotAFile(const std::string& fileName)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(fileName).second)
        return;
    std::fprintf(stderr, "\"%s\" is not a regular file (a pipe, a device or a folder); it is not opened.\n",
                 fileName.c_str());
}

} // namespace qorv
