/*
 * Reports file failures either in a box that can end the process or as a data error said once.
 */
#include "framework/FileErrorReport.h"

#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/LogSinkStack.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"


namespace qorv
{

void ReportFileError(const std::string& fileName)
{
    std::string systemText;
    // The error code is fetched before the message is built and the box shown, because later
    // system calls can replace it.
    if (!platform::ErrorText(platform::LastErrorCode(), systemText))
        return;
    const std::string text = "File: '" + fileName + "':" + systemText + ". Do you want to continue?";
    const int answer = platform::ShowMessageBox(
        "File error", text, platform::BOX_YESNO | platform::BOX_ICONINFORMATION | platform::BOX_DEFBUTTON2);
    // Every answer except No continues, so the process ends only on an explicit refusal.
    if (answer != platform::BOX_RESULT_NO)
        return;
    LogSinkStack::instance().write(std::string());
    platform::EndProcessNow(kAssertExitStatus);
}

void ReportNotAFile(const std::string& fileName)
{
    SayDataErrorOnce("\"" + fileName + "\" is not a regular file (a pipe, a device or a folder); it is not opened");
}

} // namespace qorv
