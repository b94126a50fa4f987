// The descriptive text boxes ("App_Text_GDBInfo", "App_Text_OfficialChampionship",
// "App_Text_CustomChampionship", "APP_Text_DrivingSchoolInfo", "APP_Text_DrivingSchoolTheory"):
// a text file read line by line into rows. Plain lines are word-wrapped paragraphs; a line that
// is one of the tags (any case) becomes pictures, headers, a font change or values of the
// driving school's and the championship's results; a tag that takes an argument consumes the
// next line. A box follows the selection of the list that names its file, frame by frame.
// A missing file gives an empty box; unknown tags are plain text.
#pragma once

#include "app/ui/Options_SelectBox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_Gizmo;

class Options_InfoTextList : public Options_SelectBox
{
public:
    static constexpr int32_t kGameDatabaseInfo = 794;
    static constexpr int32_t kOfficialChampionship = 795;
    static constexpr int32_t kCustomChampionship = 796;
    static constexpr int32_t kLessonInfo = 854;
    static constexpr int32_t kTheoryInfo = 855;
    // Characters kept of a line, and of a font name.
    static constexpr size_t kLineLength = 2047;
    static constexpr size_t kFontNameLength = 31;
    static constexpr const char* kSchoolArchive = "DrivingSchool.QVF";
    // How an empty line of the file is kept.
    static constexpr const char* kEmptyLine = "!";

    explicit Options_InfoTextList(int32_t typeIndex) : mKind(typeIndex) {}
    static Options_Gizmo* Create(int32_t typeIndex);

    // The file whose lines the box shows: by kind, the loaded game database's, the selected
    // lesson's or theory's file with ".txt" for its extension; only ".txt" (no file) for the
    // championship kinds and without a selection.
    virtual std::string GetTextFileName() const;
    // Replaces the lines by the file's: at most kLineLength characters each, ended by a line
    // feed or a carriage return; an empty line is stored as kEmptyLine.
    void LoadLines();
    // The lines as rows, from the box's first font on; an empty line gives an empty row.
    void Render();

    void UpdateLayout() override;
    void OnPageEnter() override;
    // A changed file name reloads and renders the box again.
    void Update() override;
    // The driving school's boxes take their pictures from DRIVINGSCHOOLDIR's archive.
    void GetListAssetsPath(char* buffer, int32_t size) const override;

    // A row of a value text in the current font; nothing for an empty text.
    void AddValueRow(const std::string& text);

    int32_t mKind;
    std::vector<std::string> mLines;
    std::string mFileName;
    // The font of the rows Render adds.
    std::string mCurrentFont;

private:
    void Rebuild();
};

} // namespace qorv
