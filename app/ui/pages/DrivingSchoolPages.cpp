/*
 * Runs the driving school pages. Loading a theory file sets the track, the car and a name prefix,
 * and the lesson list shows the current track's lesson files that begin with that prefix, so the
 * theory has to be loaded before the lessons are refilled. Both lists keep a vector of files in
 * step with their rows and look a selection up there by its index. The buttons find the lesson
 * list through the parent screens when they need it, and the medal texts are built from the career
 * results and the theory list's counts.
 */
#include "app/ui/pages/DrivingSchoolPages.h"

#include "app/core/ChallengeEntry.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/VehicleChoice.h"
#include "engine/util/FileFinder.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <new>
#include <string>

namespace qorv
{

namespace
{

// The folder as the file finder lists below it: ending in "\".
std::string SchoolListedFolder(std::string folder)
{
    // Only the end changes: a closing "/" becomes "\", and a folder with neither gains a "\". An
    // empty folder stays empty, and back() must not be called on it.
    if (!folder.empty() && folder.back() == '/')
        folder.back() = '\\';
    else if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

// The row's text to reselect after a refill, cut as the lists remember it.
std::string SchoolRemembered(const Options_SelectBox& list, size_t length)
{
    // A null text becomes an empty one, which SchoolReselect takes as nothing remembered.
    const char* text = list.GetSelectedText();
    return text != nullptr ? std::string(text).substr(0, length) : std::string();
}

// Reselects the remembered row; the first when nothing was remembered or it is gone.
void SchoolReselect(Options_SelectBox& list, const std::string& remembered)
{
    if (remembered.empty() || list.SelectItemByText(remembered.c_str(), true) != 0)
        list.SelectItem(1, true);
}

template <typename Value>
Value SchoolSelected(const Options_SelectBox& list, const std::vector<Value>& values)
{
    // The row index is used directly as the vector index, so a list must add one value for each
    // row. A missing selection or an index past the end gives a default value, which for the paths
    // and file names here is an empty string.
    const int32_t row = list.GetSelectedIndex();
    return row >= 0 && static_cast<size_t>(row) < values.size() ? values[static_cast<size_t>(row)] : Value();
}

CareerResults& SchoolResults()
{
    return gPlrFile.mCareerResults;
}

} // namespace

// Falls back to the name as given when it cannot be decoded. The cut comes after decoding, so
// maxLength limits the decoded name, and the extension is the first part lost.
std::string DecodedFileName(const char* fileName, size_t maxLength)
{
    if (fileName == nullptr)
        return "";
    char decoded[SmartFile::kEncodedNameSize];
    std::string name = SmartFile::DecodeFileSafeName(fileName, decoded, sizeof decoded) ? decoded : fileName;
    if (name.size() > maxLength)
        name.resize(maxLength);
    return name;
}

// The theory list.

Options_SchoolTheoryList* Options_SchoolTheoryList::Find(OptionsScreens* menus)
{
    // Null without menus, and also when the gizmo under this type index is absent or of another
    // class, so callers test the result.
    return menus != nullptr ? dynamic_cast<Options_SchoolTheoryList*>(menus->GetUniqueGizmo(kTypeIndex)) : nullptr;
}

void Options_SchoolTheoryList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    Refill();
}

void Options_SchoolTheoryList::Refill()
{
    // Taken before the rows are removed, since the selected text goes with them.
    const std::string remembered = SchoolRemembered(*this, kRememberedLength);
    RemoveAllItems();
    mPaths.clear();
    FileFinder finder;
    finder.Scan("*.dst", true, gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR));
    finder.Sort(FILEFINDER_SORT_NAME);
    for (bool more = finder.First(); more; more = finder.Next())
    {
        // A name with nothing left before its extension is skipped before the row and the path are
        // added, which keeps the two in step.
        const std::string name =
            WithoutExtension(DecodedFileName(finder.GetFileNamePart(), SmartFile::kEncodedNameSize).c_str());
        if (name.empty())
            continue;
        AddRow(name.c_str(), nullptr, GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
        mPaths.emplace_back(finder.GetPath());
    }
    // The paths are complete by now; OnSelectionChanged looks the chosen one up in them, so
    // reselecting has to come last.
    SchoolReselect(*this, remembered);
}

std::string Options_SchoolTheoryList::GetSelectedPath() const
{
    return SchoolSelected(*this, mPaths);
}

void Options_SchoolTheoryList::OnSelectionChanged(const char*, const char*, const char*, const char*)
{
    LoadTheory(GetSelectedPath());
}

void Options_SchoolTheoryList::LoadTheory(const std::string& path)
{
    // The old theory is dropped before the path is checked, so an empty selection or a failed load
    // keeps neither its prefix nor its medal counts.
    mTheory.Clear();
    mGoldCount = 0;
    mPassCount = 0;
    mPrefix.clear();
    if (path.empty())
        return;
    // A file that does not load and a file without the node both end as null, so both give the
    // same report and leave the track and the car alone.
    const DataNode* school = mTheory.Load(path.c_str(), nullptr) ? mTheory.Find("DrivingSchool") : nullptr;
    if (school == nullptr)
    {
        SayDataErrorOnce("Driving school theory " + path + " holds no \"DrivingSchool\" node");
        return;
    }
    // A new current scene also moves the lesson list, whose refill takes its folder from the scene
    // list. An unknown track leaves the player's choice as it is.
    if (const DataNode* track = school->FindChild("Track"))
    {
        // 0 only for a match (or an empty scene list, which stores nothing).
        if (gSceneList.FindByDescription(track->GetValue()) == 0)
            gSceneList.StoreCurrentInPlayerFile(nullptr);
    }
    if (const DataNode* car = school->FindChild("Car"))
    {
        SetCurrentVehicleByFile(car->GetValue());
        if (const VehData* vehicle = gVehMan.GetCurrentVehicle())
        {
            ChoosePlayerVehicle(vehicle, true);
            // The filter is set before the selection, so the car is looked up in the list as
            // filtered.
            gFilteredVehList.SetFilter(kVehicleFilter);
            gFilteredVehList.SelectByFile(vehicle->mFilePath.c_str());
        }
    }
    // Without this node the prefix stays empty and both medal counts stay 0. The prefix is cut
    // before its first use, so medals and lessons are counted against the same text.
    if (const DataNode* filter = school->FindChild("Filter"))
    {
        mPrefix = std::string(filter->GetValue()).substr(0, kPrefixLength);
        mGoldCount = SchoolResults().CountChallenges(CHALLENGE_GOLD, mPrefix.c_str());
        mPassCount = SchoolResults().CountChallenges(CHALLENGE_PASS, mPrefix.c_str());
    }
    // The prefix is compared with the names found, never made part of a search pattern.
    FileFinder finder;
    // The count starts from the configured school folder, while the lesson list scans the current
    // scene's folder, so the total and the number of rows may differ.
    finder.Scan("*.ds", true, gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR));
    mLessonCount = 0;
    for (bool more = finder.First(); more; more = finder.Next())
    {
        const std::string name = DecodedFileName(finder.GetFileNamePart(), SmartFile::kEncodedNameSize);
        mLessonCount += StrIStartsWith(name.c_str(), mPrefix.c_str()) ? 1 : 0;
    }
}

// The lesson list.

Options_SchoolLessonList* Options_SchoolLessonList::Find(OptionsScreens* menus)
{
    return menus != nullptr ? dynamic_cast<Options_SchoolLessonList*>(menus->GetUniqueGizmo(kTypeIndex)) : nullptr;
}

void Options_SchoolLessonList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    Refill();
}

void Options_SchoolLessonList::Refill()
{
    const std::string remembered = SchoolRemembered(*this, kNameLength);
    RemoveAllItems();
    mFiles.clear();
    mObserveDisabled = false;
    const Options_SchoolTheoryList* theory = Options_SchoolTheoryList::Find(mParentOptionsScreens);
    const std::string prefix = theory != nullptr ? theory->mPrefix : std::string();
    // Kept as a member because later steps depend on it: full paths are rebuilt from it, and
    // StartSelected compares it with the folder current at that time.
    mFolder = SchoolListedFolder(gSceneList.GetCurrentScenePath());
    FileFinder finder;
    finder.Scan("*.ds", true, mFolder);
    finder.Sort(FILEFINDER_SORT_NAME);
    for (bool more = finder.First(); more; more = finder.Next())
    {
        const std::string path = finder.GetPath();
        const std::string key = DecodedFileName(finder.GetFileNamePart(), kNameLength);
        // The path has to begin with the folder exactly as stored, because that many characters
        // are cut off below. The prefix is compared with the decoded name.
        if (path.compare(0, mFolder.size(), mFolder) != 0 || !StrIStartsWith(key.c_str(), prefix.c_str()))
            continue;
        const std::string stem = WithoutExtension(key.c_str());
        // The first kOrderLength characters are left off the shown text; a stem no longer than
        // that is shown whole instead of turning blank.
        const std::string shown = stem.size() > kOrderLength ? stem.substr(kOrderLength) : stem;
        AddRow(shown.c_str(), nullptr, GetFontName(), key.c_str(), false, nullptr, -1, -1, -1, -1, nullptr);
        // Kept without the folder and not decoded, as the finder gave it, while the row's key is
        // the decoded name. StartSelected passes on both.
        mFiles.push_back(path.substr(mFolder.size()));
    }
    SchoolReselect(*this, remembered);
}

std::string Options_SchoolLessonList::GetSelectedPath() const
{
    const std::string file = SchoolSelected(*this, mFiles);
    // An empty file name is returned as it is, so a caller does not mistake the bare folder for a
    // lesson.
    return file.empty() ? file : mFolder + file;
}

void Options_SchoolLessonList::OnSelectionChanged(const char*, const char*, const char*, const char*)
{
    const std::string file = SchoolSelected(*this, mFiles);
    // Without a file Observe is disabled and the school is not asked. The question uses the file's
    // name without its extension, not the shortened text of the row.
    mObserveDisabled = file.empty() || gDrivingSchool.IsObserveDisabled(WithoutExtension(file.c_str()).c_str());
}

bool Options_SchoolLessonList::StartSelected()
{
    const char* key = GetSelectedKey();
    const std::string file = SchoolSelected(*this, mFiles);
    if (key == nullptr || key[0] == '\0' || file.empty())
        return false;
    // The school opens its lessons in the player's track folder: the list must still show it.
    if (!platform::EqualsNoCase(SchoolListedFolder(DrivingSchool::GetTrackFolder()), mFolder))
    {
        // The list dates from its last refill and the track may have changed since, so starting
        // now could look for the file in the wrong folder.
        SayDataErrorOnce("Driving school: the lessons listed from " + mFolder + " are not the current track's");
        return false;
    }
    return gDrivingSchool.StartLessonFile(file, key);
}

// The buttons.

Options_Gizmo* Options_SchoolLoadButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_SchoolLoadButton(typeIndex);
}

int32_t Options_SchoolLoadButton::OnUpdate()
{
    const Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(mParentOptionsScreens);
    // Tested on each update, so the button follows the selection without the list having to tell
    // it.
    SetDisabled(lessons == nullptr || lessons->GetSelectedItem() == nullptr);
    return 0;
}

int32_t Options_SchoolLoadButton::PreRelease()
{
    // Other kinds of this button start nothing here.
    if (mKind == kConfirm)
    {
        if (Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(mParentOptionsScreens))
            lessons->StartSelected();
    }
    return 0;
}

Options_Gizmo* Options_SchoolModeButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_SchoolModeButton(typeIndex);
}

int32_t Options_SchoolModeButton::OnUpdate()
{
    const Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(mParentOptionsScreens);
    const bool selected = lessons != nullptr && lessons->GetSelectedItem() != nullptr;
    // Only Observe looks at the lesson's own flag. Testing the selection first also keeps a null
    // list from being read.
    SetDisabled(!selected || (mKind == kObserve && lessons->mObserveDisabled));
    return 0;
}

int32_t Options_SchoolModeButton::PreRelease()
{
    // The mode is set before the lesson starts, so that the start finds it in place. A kind other
    // than Attempt or Observe means training.
    switch (mKind)
    {
    case kAttempt: gDrivingSchool.SetAttemptMode(); break;
    case kObserve: gDrivingSchool.SetObserveMode(); break;
    default: gDrivingSchool.SetTrainingMode(); break;
    }
    if (Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(mParentOptionsScreens))
        lessons->StartSelected();
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->StopAllSounds();
    return 0;
}

// The medal texts.

Options_Gizmo* Options_MedalText::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_MedalText(typeIndex);
}

std::string Options_MedalText::Text() const
{
    const CareerResults& results = SchoolResults();
    const Options_SchoolTheoryList* theory = Options_SchoolTheoryList::Find(mParentOptionsScreens);
    // Starts empty, so the technique texts stay blank on a page without the theory list. A text
    // too long for the buffer is cut at 127 characters.
    char text[128] = "";
    switch (mKind)
    {
    case kGold:
        std::snprintf(text, sizeof text, "%d", results.mGoldCount);
        break;
    // Gold lessons count as passed too: 3 gold, 5 passed and 20 lessons read "8 of 20" here, and
    // "8 / 20" in the technique text.
    case kPass:
        std::snprintf(text, sizeof text, "%d %s %d", results.mGoldCount + results.mPassCount,
                      gDictionary.Translate("of"), results.mLessonCount);
        break;
    case kTechniqueGold:
        if (theory != nullptr)
            std::snprintf(text, sizeof text, "%d", theory->mGoldCount);
        break;
    case kTechniquePass:
        if (theory != nullptr)
            std::snprintf(text, sizeof text, "%d / %d", theory->mGoldCount + theory->mPassCount, theory->mLessonCount);
        break;
    case kChampGold:
        std::snprintf(text, sizeof text, "%d", results.mChampionshipWins);
        break;
    default:
        std::snprintf(text, sizeof text, "%d %s %d", results.mChampionshipPlacings, gDictionary.Translate("of"),
                      results.mUnlockFileCount);
        break;
    }
    return text;
}

void Options_MedalText::Update()
{
    SetCaptionIfChanged(Text().c_str());
}

Options_Gizmo* Options_ModeVisibleButton::Create(int32_t)
{
    return new (std::nothrow) Options_ModeVisibleButton();
}

int32_t Options_ModeVisibleButton::OnUpdate()
{
    // Read on each update, so a change of the settings mode shows without entering the page again.
    SetVisible(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL);
    return 0;
}

} // namespace qorv
