#include "framework/DialogAssert.h"

#include "framework/DataReport.h"
#include "framework/LogSinkStack.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"

namespace qorv
{

bool ShowYesNoWarning(const std::string& caption, const std::string& text)
{
    const int answer = platform::ShowMessageBox(
        caption, text, platform::BOX_YESNO | platform::BOX_ICONWARNING | platform::BOX_DEFBUTTON2);
    return answer != platform::BOX_RESULT_NO;
}

void ReportFailure(const char* caption, const std::string& message)
{
    // A check that fails while a data file is read is the file's fault: said, never a box.
    if (DataFileScope::SayFault(message))
        return;
    LogSinkStack::instance().write(message);
    const std::string text = "Assert:'" + message + "'.\r\n\r\nDo you want to ignore it and continue?";
    if (ShowYesNoWarning(caption, text))
        return;
    LogSinkStack::instance().write(std::string());
    platform::EndProcessNow(kAssertExitStatus);
}

} // namespace qorv
