// Fuzz target for the info text boxes: the input is the text file a box names, read into
// lines and rendered into rows through every tag, with a lesson and a theory selected.
//
// The app tests include this file and run it over the entry's seeds (tests/fuzz/seeds/infotext)
// and fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "app/ui/pages/Options_InfoTextList.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "fuzz/MenuFuzzInput.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

const std::string& InfoTextFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("infotextfuzz", {"UIData"});
    return sFolder;
}

class InfoTextFuzzBox : public qorv::Options_InfoTextList
{
public:
    InfoTextFuzzBox() : Options_InfoTextList(kLessonInfo) {}
    std::string GetTextFileName() const override { return InfoTextFuzzFolder() + "/UIData/Fuzz.txt"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16) || InfoTextFuzzFolder().empty())
        return 0;
    test::WriteFuzzFile(InfoTextFuzzFolder() + "/UIData", "Fuzz.txt", data, size);
    const test::MenuFuzzEngine engine(InfoTextFuzzFolder());
    {
        qorv::AppOptionsScreens menus;
        std::unique_ptr<qorv::Options_Gizmo> lessons(
            qorv::CreateAppGizmo(menus, "APP_Unique_Selbox_DrivingSchoolFileList"));
        std::unique_ptr<qorv::Options_Gizmo> theories(
            qorv::CreateAppGizmo(menus, "APP_Unique_Selbox_DrivingSchoolTheoryList"));
        auto* list = dynamic_cast<qorv::Options_SchoolLessonList*>(lessons.get());
        if (list == nullptr || theories == nullptr)
            __builtin_trap();
        list->AddRow("Lesson", nullptr, nullptr, "01_Lesson.ds", false, nullptr, -1, -1, -1, -1, nullptr);
        list->SelectItem(1, false);
        InfoTextFuzzBox box;
        box.mParentOptionsScreens = &menus;
        box.SetRect(10, 200, 10, 210);
        box.UpdateLayout();
        box.OnPageEnter();
        for (const std::string& line : box.mLines)
        {
            if (line.empty() || line.size() > qorv::Options_InfoTextList::kLineLength ||
                line.find_first_of("\r\n") != std::string::npos)
                __builtin_trap();
        }
        if (box.mCurrentFont.size() > qorv::Options_InfoTextList::kFontNameLength)
            __builtin_trap();
        box.Update();
    }
    return 0;
}
