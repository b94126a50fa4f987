// The driving school's pages: the theories (".dst" below DRIVINGSCHOOLDIR) and the lessons
// (".ds" in the current track's lesson folder) listed by their files, the lesson started in
// one of its three modes, the medals won, and the buttons shown only in the school's game
// mode. Each row keeps the path its file was found at: a file is always opened by that path,
// never by a name decoded for showing. Choosing a theory makes its track and car current for
// the whole game.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"
#include "engine/util/DataTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_Gizmo;
class OptionsScreens;

// A file's name as the lists show it: decoded from its file-safe form (the name as it stands
// when it does not decode), at most maxLength characters.
std::string DecodedFileName(const char* fileName, size_t maxLength);

// "APP_Unique_Selbox_DrivingSchoolTheoryList": the theories, by their decoded names without
// extension. Choosing one loads its file into a tree of its own, makes its "Track" and "Car"
// current and counts its lessons ("Filter": the prefix of their file names) and their medals.
class Options_SchoolTheoryList : public Options_SelectBox
{
public:
    static constexpr int32_t kTypeIndex = 62;
    static constexpr size_t kPrefixLength = 7;
    static constexpr size_t kRememberedLength = 63;
    static constexpr const char* kVehicleFilter = "AND: SIM_FULL";

    // Null when the manager has none.
    static Options_SchoolTheoryList* Find(OptionsScreens* menus);

    void OnPageEnter() override;
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;

    // Lists the theories again and reselects the remembered one (else the first).
    void Refill();
    // The selected theory's file; "" with none.
    std::string GetSelectedPath() const;

    int32_t mGoldCount = 0;
    int32_t mPassCount = 0;
    // The lessons below DRIVINGSCHOOLDIR whose name begins with the prefix (every lesson for
    // a theory without "Filter").
    int32_t mLessonCount = 0;
    std::string mPrefix;

private:
    void LoadTheory(const std::string& path);

    // The found path of each row, in row order.
    std::vector<std::string> mPaths;
    // The loaded theory; replaced whole by the next.
    DataTree mTheory;
};

// "APP_Unique_Selbox_DrivingSchoolFileList": the lessons of the current track whose names
// begin with the theory's prefix. A row shows its name from its fourth character on (the
// first three set the order; a name of three or fewer shows whole) and keeps the whole
// decoded file name as its key, the name its results are kept under.
class Options_SchoolLessonList : public Options_SelectBox
{
public:
    static constexpr int32_t kTypeIndex = 63;
    static constexpr size_t kNameLength = 127;
    static constexpr size_t kOrderLength = 3;

    static Options_SchoolLessonList* Find(OptionsScreens* menus);

    void OnPageEnter() override;
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;

    void Refill();
    // The selected lesson's file; "" with none.
    std::string GetSelectedPath() const;
    // Starts the selected lesson in the school's current mode; false, starting nothing, with
    // no lesson selected, when the track's lesson folder is no longer the one listed, or when
    // the file does not open.
    bool StartSelected();

    // The selected lesson's "DisableObserve".
    bool mObserveDisabled = false;

private:
    // The folder listed, ending in "\", and each row's file within it.
    std::string mFolder;
    std::vector<std::string> mFiles;
};

// "APP_Button_DrivingSchoolLoad" and "..._Confirm": enabled while a lesson is selected; the
// confirm button starts it. Their menu actions lead on.
class Options_SchoolLoadButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kConfirm = 857;

    explicit Options_SchoolLoadButton(int32_t typeIndex) : mKind(typeIndex) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

    int32_t mKind;
};

// "APP_Button_DrivingSchool_Attempt", "..._Observe", "..._Train": the mode, then the lesson
// started and the menu sounds stopped. Enabled while a lesson is selected; observing also
// needs the lesson to allow it.
class Options_SchoolModeButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kAttempt = 858;
    static constexpr int32_t kObserve = 859;
    static constexpr int32_t kTrain = 860;

    explicit Options_SchoolModeButton(int32_t typeIndex) : mKind(typeIndex) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

    int32_t mKind;
};

// "App_Text_Gold" .. "App_Text_ChampPass": the medal counts of the career results and of the
// chosen theory, as caption 1, set when they change.
class Options_MedalText : public Options_Text
{
public:
    static constexpr int32_t kGold = 797;
    static constexpr int32_t kPass = 798;
    static constexpr int32_t kTechniqueGold = 799;
    static constexpr int32_t kTechniquePass = 800;
    static constexpr int32_t kChampGold = 801;
    static constexpr int32_t kChampPass = 802;

    explicit Options_MedalText(int32_t typeIndex) : Options_Text(1, 0), mKind(typeIndex) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    void Update() override;
    // The text of the kind now; "" for a theory's count without the theory list.
    std::string Text() const;

    int32_t mKind;
};

// "App_SchoolVisible": shown only in the driving school's game mode.
class Options_ModeVisibleButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
};

} // namespace qorv
