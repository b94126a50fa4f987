// The time-trial exchange pages over the shipped exchange (never ready: the remote list stays
// empty and every asking button stops at the readiness check) and over a scripted one: the
// result codes of the overwrite, upload and delete checks lead to their pages and texts, a
// lap's summary is registered after an upload, remote names that are not one bare name make
// no request, no remote name deletes a local file, and a download replaces a local lap only
// once it was written whole.
#include "app/ui/pages/TimeTrialExchange.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/lobby/LobbyExchangeService.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/replay/HotLapRecord.h"
#include "app/slots/Slot.h"
#include "app/support/MenuWidgetKinds.h"
#include "app/support/GhostLapFile.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/OnlineLobbyPages.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "app/support/FakeExchange.h"
#include "support/MenuMouse.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The file name at the end, "2006_Eastmoor.trk", is what the pages pass to the exchange as the
// track's folder, as the "select" requests below show.
constexpr const char* kExchangeTrack = "GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk";

// The scripted exchange with the time trial's own requests and a download that stores the
// scripted bytes the one way a service stores them.
struct TimeTrialScripted : test::ScriptedExchange
{
    // Each call adds a line to the shared request list, so the tests can check what was asked and
    // in which order.
    void SetRootFolder(const std::string& name) override { requests.push_back("root " + name); }
    // Indices count from 1, so 1 reads the first value. Any index outside the list gives 0, which
    // is why a row whose test sets no values ends in "\t0".
    int32_t GetRemoteValue(int32_t i) const override
    {
        return i >= 1 && i <= static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(i) - 1] : 0;
    }
    // With an empty user the text has two blanks after "register", which the expected strings
    // below rely on. The driver's name comes from the record, so it shows that the lap file was
    // read.
    bool RegisterUpload(const std::string& user, const std::string& track, const std::string& path,
                        const HotLapRecord& record) override
    {
        requests.push_back("register " + user + " " + track + " " + path + " " + record.mDriverName);
        return true;
    }
    // The request is noted before the file is stored, so a download whose write fails is still
    // seen as asked for. The result is that of the store.
    bool Download(const std::string& path) override
    {
        requests.push_back("download " + path);
        return StoreDownload(path, download);
    }
    std::vector<int32_t> values;
    std::vector<uint8_t> download;
};

// A manager with the exchange's lists as its single-instance gizmos and every page the
// buttons open.
class ExchangeMenus : public OptionsScreens
{
public:
    // Hands out the manager's own two list members, so the pointers stay good as long as the
    // manager lives. Any other id gives null.
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        if (id == Options_TimeTrialRemoteList::kUniqueIndex)
            return &remote;
        if (id == Options_TimeTrialOnlineLocalList::kUniqueIndex)
            return &local;
        return nullptr;
    }
    Options_TimeTrialRemoteList remote;
    Options_TimeTrialOnlineLocalList local;
};

// Runs the exchange buttons and lists against a temporary time-attack folder. Click starts a
// button's action directly, the lists supply the selected lap, and the outcome is read from the
// current page, the join failure message and the script's request list. The folder setting, the
// menu pointer, the exchange and the setup texts are globals, so SetUp and TearDown must handle
// each of them in step.
class TimeTrialExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mOldFolder = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
        gConfig.SetFolder(CONFIG_TIMEATTACKDIR, (mDir / "TimeAttack").c_str());
        // "Mia" matches the user folder that Script gives the exchange; downloads of the scripted
        // service land here.
        std::filesystem::create_directories(mDir / "TimeAttack/Mia");
        gPlrFile.SCENE_file.Set(kExchangeTrack);
        mOldMenus = gOptionsObjectPtr;
        gOptionsObjectPtr = &mMenus;
        // The lists are plain members and not created from a menu file, so their link to the
        // manager is set by hand.
        mMenus.remote.mParentOptionsScreens = &mMenus;
        mMenus.local.mParentOptionsScreens = &mMenus;
        Options_Layer* layer = test::AddMenuLayer(mMenus, "TT");
        // Just the pages the buttons can open; a page missing here could not become the current
        // one.
        for (const char* page : {kTimeTrialOnlinePage, kTimeTrialUploadOverwritePage, kTimeTrialDownloadOverwritePage,
                                 kTimeTrialDeletePage, kJoinFailurePage})
            test::AddMenuPage(*layer, page);
        mMenus.GoToPageByName(kTimeTrialOnlinePage, 0);
        SetJoinFailureMessage(nullptr);
        // These three values reappear in the request texts: "fast" in the uploads, "80 smooth" in
        // the ratings.
        std::strcpy(gSetupDescription, "fast");
        std::strcpy(gRatingComment, "smooth");
        gSetupRating = 80;
    }
    void TearDown() override
    {
        // Destroys the scripted service, so references returned by Script end here.
        gNetComm.SetTimeTrialExchange(nullptr);
        // The global must stop pointing at mMenus before the fixture, which owns it, is destroyed.
        gOptionsObjectPtr = mOldMenus;
        gConfig.SetFolder(CONFIG_TIMEATTACKDIR, mOldFolder.c_str());
        gPlrFile.SCENE_file.Reset();
        gSlots[0].mScore.ResetSectorTimes();
        SetJoinFailureMessage(nullptr);
        gSetupDescription[0] = '\0';
        gRatingComment[0] = '\0';
        gSetupRating = 0;
        mMenus.FreeAll();
    }

    // The scripted exchange as the layer's time-trial exchange, ready, its user folder "Mia".
    TimeTrialScripted& Script()
    {
        auto service = std::make_unique<TimeTrialScripted>();
        TimeTrialScripted& script = *service;
        script.localFolder = "Mia";
        gNetComm.SetTimeTrialExchange(std::move(service));
        return script;
    }
    // A ghost file of the current track below the time-attack folder.
    std::string WriteLap(const std::string& relative, const char* driver)
    {
        const std::string path = mDir / ("TimeAttack/" + relative);
        test::WriteGhostLap(mDir.Path(), path, {driver, "Falcon GT", 83.5f});
        return path;
    }
    // Selects the local list's only lap.
    void SelectLocalLap()
    {
        mMenus.local.Refill();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_GE(mMenus.local.GetCount(), 1);
        // Selection counts from 1 while GetItemText counts from 0, so this picks the row whose
        // text has index 0.
        mMenus.local.SelectItem(1, false);
    }
    // The remote list showing the script's entries, the first selected.
    void SelectRemote(TimeTrialScripted& script, std::vector<std::string> names)
    {
        script.entries = std::move(names);
        // The list is refilled when the number of entries differs from the number shown. With -1
        // it always differs; otherwise replacing one name by another single name would leave the
        // old row.
        mMenus.remote.mShownCount = -1;
        mMenus.remote.Update();
        mMenus.remote.SelectItem(1, false);
    }
    int32_t Click(int32_t kind) { return RunTimeTrialExchangeButton(kind, &mMenus); }
    // A std::string must not be built from a null pointer, so no current page reads as an empty
    // name.
    std::string Page() const { return mMenus.GetCurrentPageName() != nullptr ? mMenus.GetCurrentPageName() : ""; }
    // For names that may be refused: a refusal gives an empty text and is no test failure, unlike
    // in RemotePath.
    static std::string RemotePathOrEmpty(const std::string& name)
    {
        std::string path;
        return MakeTimeTrialExchangePath(name, path) ? path : "";
    }
    // For names that must be accepted. It needs an exchange with a user folder, so Script has to
    // be called first.
    static std::string RemotePath(const std::string& name)
    {
        std::string path;
        EXPECT_TRUE(MakeTimeTrialExchangePath(name, path)) << name;
        return path;
    }

    test::TempDir mDir;
    ExchangeMenus mMenus;
    OptionsScreens* mOldMenus = nullptr;
    std::string mOldFolder;
};

TEST_F(TimeTrialExchangeTest, TheShippedExchangeListsNothingAndTheAskingButtonsStopAtTheReadinessCheck)
{
    // A local lap is selected, so the buttons stop for lack of a ready exchange and not for lack
    // of a lap.
    WriteLap("Ann.ta", "Ann");
    SelectLocalLap();
    mMenus.remote.OnPageEnter();
    mMenus.remote.Update();
    EXPECT_EQ(mMenus.remote.GetCount(), 0) << "no entries and no \"Reading Folder...\" row";
    // Download depends on a remote selection, which the empty list cannot give; upload stays
    // enabled because of the local lap.
    EXPECT_TRUE(IsTimeTrialExchangeButtonDisabled(TTX_DOWNLOAD));
    EXPECT_FALSE(IsTimeTrialExchangeButtonDisabled(TTX_UPLOAD));
    for (int32_t kind : {TTX_UPLOAD_ASK, TTX_DOWNLOAD, TTX_CHECK_DELETE})
    {
        EXPECT_EQ(Click(kind), 0) << kind;
        EXPECT_EQ(Page(), kTimeTrialOnlinePage) << kind;
    }
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "");

    // The same with a scripted exchange that is not ready: nothing is asked of it.
    TimeTrialScripted& script = Script();
    script.ready = false;
    // Placed on the server so that a skipped readiness check would show up as a recorded overwrite
    // question.
    script.onServer.insert(mMenus.local.GetSelectedKey());
    for (int32_t kind : {TTX_UPLOAD_ASK, TTX_DOWNLOAD, TTX_CHECK_DELETE})
        EXPECT_EQ(Click(kind), 0) << kind;
    mMenus.remote.RequestFolder();
    // The streamed text is evaluated just on a failure, when the list has an entry, so front is
    // never called on an empty list.
    EXPECT_TRUE(script.requests.empty()) << script.requests.front();
}

TEST_F(TimeTrialExchangeTest, AnUploadOfALapOnTheServerFollowsTheOverwriteCheck)
{
    struct Case
    {
        int32_t code;
        const char* page;
        const char* text;
    };
    // A lap already on the server leads to a question first. Acceptance opens the confirmation
    // page, each known refusal opens the failure page with its own text, and a code that belongs
    // to the delete check changes nothing.
    const Case cases[] = {
        {EXCHANGE_ACCEPTED, kTimeTrialUploadOverwritePage, ""},
        {EXCHANGE_TOO_LARGE, kJoinFailurePage, "TimeTrial Upload Failed. File too large."},
        {EXCHANGE_INVALID_FILE, kJoinFailurePage, "TimeTrial Upload Failed. Invalid File."},
        {EXCHANGE_UNREADABLE, kJoinFailurePage, "TimeTrial Upload Failed. Could not read file."},
        {EXCHANGE_NOT_OWNER, kJoinFailurePage, "Cannot overwrite TimeTrial. You are not the owner of this file."},
        {EXCHANGE_NOT_OWNER_DELETE, kTimeTrialOnlinePage, ""}, // not an overwrite's answer
    };
    const std::string lap = WriteLap("Ann.ta", "Ann");
    SelectLocalLap();
    const std::string path = mMenus.local.GetSelectedKey();
    // The list's key is a data path and not the path on disk; it has to be resolved before the two
    // can be compared.
    EXPECT_TRUE(std::filesystem::equivalent(platform::ResolveDataPath(path), lap));
    for (const Case& c : cases)
    {
        TimeTrialScripted& script = Script();
        script.onServer.insert(path);
        script.overwriteAnswer = c.code;
        // The page and the message are set back for each case, so a result left by the case before
        // cannot pass for this one.
        mMenus.GoToPageByName(kTimeTrialOnlinePage, 0);
        SetJoinFailureMessage(nullptr);
        // -1 goes with the codes that open a page, and 0 with the one that is ignored.
        EXPECT_EQ(Click(TTX_UPLOAD_ASK), c.code == EXCHANGE_NOT_OWNER_DELETE ? 0 : -1) << c.code;
        EXPECT_EQ(Page(), c.page) << c.code;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), c.text) << c.code;
        EXPECT_EQ(script.requests, (std::vector<std::string>{"may overwrite  " + path})) << "nothing sent yet";
    }

    // The overwrite confirmed: the lap goes, its summary is registered, the folder is read again.
    TimeTrialScripted& script = Script();
    // The confirmed upload asks nothing more: this script does not even know the lap, and the
    // first request is already the upload.
    EXPECT_EQ(Click(TTX_UPLOAD_OVERWRITE), 0);
    EXPECT_EQ(script.requests, (std::vector<std::string>{"upload  fast " + path,
                                                         "register  2006_Eastmoor.trk " + path + " Ann",
                                                         "select 2006_Eastmoor.trk"}));
    ASSERT_EQ(mMenus.remote.GetCount(), 1);
    EXPECT_STREQ(mMenus.remote.GetItemText(0), "Reading Folder...");
    // The exchange still reports no entries, so nothing has changed since the folder was asked for
    // and the waiting row stays.
    mMenus.remote.Update();
    EXPECT_EQ(mMenus.remote.GetCount(), 1) << "until the exchange reports another entry count";
    script.entries = {"Ann.ta"};
    script.values = {7};
    mMenus.remote.Update();
    ASSERT_EQ(mMenus.remote.GetCount(), 1);
    // The row drops the ".ta" extension and adds the entry's value after a tab: "Ann.ta" with 7
    // becomes "Ann\t7".
    EXPECT_STREQ(mMenus.remote.GetItemText(0), "Ann\t7");
}

TEST_F(TimeTrialExchangeTest, ANewLapIsUploadedAndTheUploadsFailuresShowTheirTexts)
{
    struct Case
    {
        int32_t code;
        // The asking button returns -1 even when the upload is accepted and the page stays, while
        // the confirmed overwrite in the test above returns 0 for the same answer.
        int32_t result;
        const char* page;
        const char* text;
    };
    // The lap is not on the server here, so the asking button uploads at once and the codes are
    // the upload's own. The wording differs from the overwrite check: "Invalid Setup File" here,
    // "Invalid File" there.
    const Case cases[] = {
        {EXCHANGE_ACCEPTED, -1, kTimeTrialOnlinePage, "kept"},
        {EXCHANGE_TOO_LARGE, -1, kJoinFailurePage, "TimeTrial Upload Failed. File too large."},
        {EXCHANGE_INVALID_FILE, -1, kJoinFailurePage, "TimeTrial Upload Failed. Invalid Setup File."},
        {EXCHANGE_UNREADABLE, -1, kJoinFailurePage, "TimeTrial Upload Failed. Could not read setup file."},
        // Any other failure opens the page with the message as it was.
        {EXCHANGE_NOT_OWNER_DELETE, -1, kJoinFailurePage, "kept"},
        {EXCHANGE_UNAVAILABLE, -1, kJoinFailurePage, "kept"},
    };
    WriteLap("Mia/Tom.ta", "Tom");
    SelectLocalLap();
    const std::string path = mMenus.local.GetSelectedKey();
    for (const Case& c : cases)
    {
        TimeTrialScripted& script = Script();
        script.uploadAnswer = c.code;
        mMenus.GoToPageByName(kTimeTrialOnlinePage, 0);
        // A marker text: where the table expects "kept", the button must not have touched the
        // message.
        SetJoinFailureMessage("kept");
        EXPECT_EQ(Click(TTX_UPLOAD_ASK), c.result) << c.code;
        EXPECT_EQ(Page(), c.page) << c.code;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), c.text) << c.code;
        ASSERT_FALSE(script.requests.empty());
        EXPECT_EQ(script.requests[0], "upload  fast " + path) << c.code;
        // Three requests after a success are the upload, the registration and the new reading of
        // the folder; a failure ends after the first.
        EXPECT_EQ(script.requests.size(), c.code == EXCHANGE_ACCEPTED ? 3u : 1u) << "registered only after a success";
    }
}

TEST_F(TimeTrialExchangeTest, TheDeleteCheckFollowsItsAnswerAndADeleteOrADropNeverRemovesALocalFile)
{
    struct Case
    {
        int32_t code;
        const char* page;
        const char* text;
    };
    // Acceptance leads to the confirmation page, and nothing is deleted yet. The answer of the
    // overwrite check, EXCHANGE_NOT_OWNER, is ignored here, just as the overwrite check ignores
    // the delete's answer.
    const Case cases[] = {
        {EXCHANGE_ACCEPTED, kTimeTrialDeletePage, ""},
        {EXCHANGE_TOO_LARGE, kJoinFailurePage, "TimeTrial Upload Failed. File too large."},
        {EXCHANGE_INVALID_FILE, kJoinFailurePage, "TimeTrial Upload Failed. Invalid Setup File."},
        {EXCHANGE_UNREADABLE, kJoinFailurePage, "TimeTrial Upload Failed. Could not read setup file."},
        {EXCHANGE_NOT_OWNER_DELETE, kJoinFailurePage, "Cannot delete TimeTrial. You are not the owner of this file."},
        {EXCHANGE_NOT_OWNER, kTimeTrialOnlinePage, ""}, // not a delete's answer
    };
    // A local lap of the remote lap's name, in the exchange folder and in the folder itself.
    const std::string kept = mDir.Write("TimeAttack/Mia/Lap.ta", "mine");
    const std::string keptToo = mDir.Write("TimeAttack/Lap.ta", "mine too");
    // Sets the user folder that RemotePath needs. Later scripts use the same folder, so the path
    // stays right for them.
    Script();
    const std::string path = RemotePath("Lap");
    EXPECT_TRUE(std::filesystem::equivalent(platform::ResolveDataPath(path), kept));
    for (const Case& c : cases)
    {
        TimeTrialScripted& script = Script();
        script.onServer.insert(path);
        script.deleteAnswer = c.code;
        SelectRemote(script, {"Lap.ta"});
        mMenus.GoToPageByName(kTimeTrialOnlinePage, 0);
        SetJoinFailureMessage(nullptr);
        EXPECT_EQ(Click(TTX_CHECK_DELETE), c.code == EXCHANGE_NOT_OWNER ? 0 : -1) << c.code;
        EXPECT_EQ(Page(), c.page) << c.code;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), c.text) << c.code;
        ASSERT_FALSE(script.requests.empty()) << c.code;
        // The last request is compared, so earlier requests would not disturb the check.
        EXPECT_EQ(script.requests.back(), "may delete  " + path) << c.code;
    }

    // The confirmed delete asks the exchange; a lap's name dropped on the check asks first.
    TimeTrialScripted& script = Script();
    script.onServer.insert(path);
    SelectRemote(script, {"Lap.ta"});
    // The confirmed delete sends its request without a new question.
    EXPECT_EQ(Click(TTX_DELETE), -1);
    EXPECT_EQ(script.requests.front(), "delete " + path);
    Options_TimeTrialExchangeButton check(TTX_CHECK_DELETE);
    check.mParentOptionsScreens = &mMenus;
    mMenus.GoToPageByName(kTimeTrialOnlinePage, 0);
    // The remote row is dragged from its symbol column, before the text (point 2 at 222).
    SelectRemote(script, {"Lap.ta"});
    Options_TimeTrialRemoteList& remote = mMenus.remote;
    // The last two numbers are the horizontal edges: point 2 lies at 200 + 22 = 222. A mouse at
    // 300 is therefore on the text and one at 205 in the symbol column; the height 150 lies
    // between 100 and 400 in both cases.
    remote.SetRect(100, 400, 200, 500);
    remote.AddPoint(280, 0);
    remote.AddPoint(280, 280);
    remote.AddPoint(22, 8);
    test::MenuMouseAt(mMenus, 300, 150);
    remote.OnHoldStart();
    EXPECT_STREQ(remote.mDragName, "") << "held on the text: no drag";
    test::MenuMouseAt(mMenus, 205, 150);
    remote.OnHoldStart();
    // The drag name is the whole row, with the value after the tab. It is 0 because the script has
    // no values.
    EXPECT_STREQ(remote.mDragName, "Lap\t0");
    EXPECT_EQ(check.AcceptsDrop(kGarageSettingFileDrag), 1);
    EXPECT_EQ(check.AcceptsDrop("Qualifying Order"), 0);
    // Cleared so that the comparison below sees what the drop alone asked for.
    script.requests.clear();
    // The button must cut the drag name "Lap\t0" back to "Lap", since the request below names the
    // lap's ordinary path.
    EXPECT_FALSE(check.OnDrop(kGarageSettingFileDrag, remote.mDragName, 0)) << "nothing was deleted";
    EXPECT_EQ(script.requests, (std::vector<std::string>{"may delete  " + path}));
    EXPECT_EQ(Page(), kTimeTrialDeletePage);
    EXPECT_EQ(test::TempDir::Read(kept), "mine");
    EXPECT_EQ(test::TempDir::Read(keptToo), "mine too");
}

TEST_F(TimeTrialExchangeTest, ARemoteNameStaysOneComponentInsideTheUserFolderOrMakesNoRequest)
{
    TimeTrialScripted& script = Script();
    // The folder keeps its trailing separator, so adding a bare file name to it gives a full path.
    const std::string folder = PathFolder(RemotePath("Lap"));
    struct Case
    {
        std::string name;
        bool asks;
    };
    // Names with a separator or a drive colon and a name of 130 characters are refused. Two dots
    // are harmless once the extension is added, because "...ta" is an ordinary file name, and a
    // question mark is encoded instead of refused.
    const Case cases[] = {
        {"../Config", false},           {"..\\..\\Config", false}, {"Sub/Lap", false},
        {"C:Lap", false},               {std::string(130, 'x'), false},
        {"..", true}, // the lap "...ta" beside the others
        {"Mia's lap?", true},
    };
    for (const Case& c : cases)
    {
        SelectRemote(script, {c.name + ".ta"});
        // For a refused name this inserts an empty path, so the loop needs no special case.
        script.onServer.insert(RemotePathOrEmpty(c.name));
        script.requests.clear();
        for (int32_t kind : {TTX_DOWNLOAD, TTX_DOWNLOAD_OVERWRITE, TTX_CHECK_DELETE, TTX_DELETE, TTX_SEND_RATING})
            Click(kind);
        size_t asked = 0;
        for (const std::string& request : script.requests)
        {
            // These requests name the track's folder and no lap, so they say nothing about the
            // remote name.
            if (request.rfind("select ", 0) == 0)
                continue;
            ++asked;
            // Each request names a path in the user folder, with no separator after it.
            const size_t at = request.find(folder);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << request;
            const std::string rest = request.substr(at + folder.size());
            // A rating request has the rating and the comment after the path, so the search for
            // separators ends at the first blank.
            EXPECT_EQ(rest.substr(0, rest.find(' ')).find_first_of("\\/"), std::string::npos) << request;
        }
        // This must hold in both directions: a refused name makes no lap request at all, and an
        // accepted one makes at least one.
        EXPECT_EQ(asked != 0, c.asks) << c.name;
    }
    // Characters a file name cannot hold are encoded in the one component.
    EXPECT_EQ(RemotePath("Mia's lap?"), folder + "Mia's lap+~3f.ta");
    // An exchange user folder that is no bare name gives no path at all.
    script.localFolder = "../..";
    std::string path;
    EXPECT_FALSE(MakeTimeTrialExchangePath("Lap", path));
}

TEST_F(TimeTrialExchangeTest, ADownloadAsksBeforeReplacingALocalLapAndReplacesItOnlyWhenWrittenWhole)
{
    TimeTrialScripted& script = Script();
    const std::string path = RemotePath("Lap");
    script.onServer.insert(path);
    // Three bytes now and five later, so the text of the local file tells which download was
    // stored.
    script.download = {'n', 'e', 'w'};
    SelectRemote(script, {"Lap.ta"});
    // No local copy exists yet, so the asking download fetches the lap without a question.
    EXPECT_EQ(Click(TTX_DOWNLOAD), -1);
    EXPECT_EQ(script.requests.back(), "download " + path);
    const std::string local = mDir / "TimeAttack/Mia/Lap.ta";
    EXPECT_EQ(test::TempDir::Read(local), "new");

    // Now there is a local copy: the asking download only asks.
    script.requests.clear();
    mMenus.GoToPageByName(kTimeTrialOnlinePage, 0);
    EXPECT_EQ(Click(TTX_DOWNLOAD), -1);
    EXPECT_EQ(Page(), kTimeTrialDownloadOverwritePage);
    EXPECT_TRUE(script.requests.empty());

    // The overwriting download cut short by a full disk keeps the old lap, and leaves no
    // part-written file beside it.
    script.download = {'n', 'e', 'w', 'e', 'r'};
    // Makes the system write fail during the store, and the 0 after the click turns this off
    // again. The setting is global, so it must be cleared before the last download, which has to
    // succeed.
    AtomicFile::FailSystemWrite(1);
    EXPECT_EQ(Click(TTX_DOWNLOAD_OVERWRITE), -1);
    AtomicFile::FailSystemWrite(0);
    EXPECT_EQ(test::TempDir::Read(local), "new");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mDir / "TimeAttack/Mia"))
        files += entry.is_regular_file() ? 1 : 0;
    // One regular file is the old lap; a second would be a temporary file left by the failed
    // store.
    EXPECT_EQ(files, 1u);
    ASSERT_EQ(mMenus.remote.GetCount(), 1);
    // The remote folder is read again even though the download failed.
    EXPECT_STREQ(mMenus.remote.GetItemText(0), "Reading Folder...");
    // Confirmed again, it replaces the lap.
    SelectRemote(script, {"Lap.ta", "Other.ta"});
    EXPECT_EQ(Click(TTX_DOWNLOAD_OVERWRITE), -1);
    EXPECT_EQ(test::TempDir::Read(local), "newer");
}

TEST_F(TimeTrialExchangeTest, TheRatingGoesWithItsCommentAndTheHeaderNamesTheLevel)
{
    TimeTrialScripted& script = Script();
    SelectRemote(script, {"Lap.ta"});
    EXPECT_EQ(Click(TTX_SEND_RATING), 0);
    // Rating 80 and comment "smooth" come from the globals set in SetUp; the remote row supplies
    // just the lap's name.
    EXPECT_EQ(script.requests.front(), "rate  " + RemotePath("Lap") + " 80 smooth");
    EXPECT_STREQ(mMenus.remote.GetItemText(0), "Reading Folder...");

    mMenus.remote.OnPageEnter();
    // On entry the root folder must be set before the track's folder is selected, so the last two
    // requests are compared in this order.
    EXPECT_EQ(script.requests[script.requests.size() - 2], "root TimeAttack");
    EXPECT_EQ(script.requests.back(), "select 2006_Eastmoor.trk");

    Options_TimeAttackOnlineHeader header;
    header.SetCaption2("LAPS");
    const int32_t level = gPlrFile.GAMEOPT_difficulty_type.Get();
    // Difficulty 1 is the level named "SEMI-PRO". It is set before the page is entered, because
    // the header builds its caption then, and restored afterwards since the player file is global.
    gPlrFile.GAMEOPT_difficulty_type.Set(1);
    header.OnPageEnter();
    // The expected text goes through the dictionary too, so the test does not depend on the
    // language loaded.
    EXPECT_EQ(std::string(header.GetCaptionText()), std::string("LAPS (") + gDictionary.Translate("SEMI-PRO") + ")");
    gPlrFile.GAMEOPT_difficulty_type.Set(level);
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// A separate fixture, because all tests of one suite must share one class and this one needs the
// menu resources instead of the scripted exchange.
class TimeTrialExchangeMenuFileTest : public test::MenuResources
{
};

// The content's exchange pages read after the main menus, reached by one button of the
// time-trial files page, each widget made as its kind.
TEST_F(TimeTrialExchangeMenuFileTest, ThePagesAreReadWithTheirWidgets)
{
    CopyContent("UIData/MainMenus.mnu");
    CopyContent("UIData/TimeAttack.mnu");
    // Scanned after both files are copied, so the scan finds them.
    Scan();
    AppOptionsScreens menus;
    // The main menus must be read first; the exchange pages come in the second file, which is
    // added to the same manager.
    for (const char* file : {"UIData\\MainMenus.mnu", "UIData\\TimeAttack.mnu"})
    {
        menus.SetMenuFile(file);
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0) << file;
    }
    for (const char* page : {kTimeTrialOnlinePage, "TIMETRIAL_ONLINE_UPLOAD", "TIMETRIAL_ONLINE_UPLOADING",
                             kTimeTrialUploadOverwritePage, kTimeTrialDownloadOverwritePage, kTimeTrialDeletePage,
                             "TIMETRIAL_ONLINE_RATE", kJoinFailurePage})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    // Pairs of a gizmo's name in the menu file and the kind it must be made as.
    static constexpr test::MenuWidget kWidgets[] = {
        {"TIMETRIAL ONLINE EXCHANGE", "APP_Button_TimeTrial_Online_Exchange"},
        {"TTX TITLE", "APP_TimeAttackOnlineHeader"},
        {"TTX UPLOAD", "APP_Button_TimeTrial_Online_Upload"},
        {"TTX DOWNLOAD", "APP_Button_TimeTrial_Online_Download"},
        {"TTX RATE", "App_Button_TimeTrial_Online_Rate"},
        {"TTX DELETE", "APP_Button_TimeTrial_Online_ToDeleteSetup"},
        {"TTX DESCRIPTION TEXT", "TextInput_Setup_Description"},
        {"TTX UPLOADING", "App_Button_TimeTrial_Online_UploadSetup"},
        {"TTX REPLACE ONLINE", "APP_Button_TimeTrial_SaveSetupConfirmation_Online"},
        {"TTX REPLACE LOCAL", "App_Button_TimeTrial_Online_DownloadSetupConfirmation"},
        {"TTX DELETE ONLINE", "APP_Button_TimeTrial_Online_DeleteSetup"},
        {"TTX RATING", "App_Slider_Setup_Rating"},
        {"TTX COMMENT", "TextInput_Rating_Comment"},
        {"TTX SEND", "APP_Button_TimeTrial_Online_Rate_Setup"},
    };
    // Checks the kinds by name; the casts below also check the C++ classes behind some of them,
    // since the rating's send button and the upload button are of two different classes.
    test::ExpectMenuWidgets(menus, kWidgets);
    EXPECT_NE(dynamic_cast<Options_TimeTrialRemoteList*>(menus.GetUniqueGizmo(Options_TimeTrialRemoteList::kUniqueIndex)),
              nullptr);
    EXPECT_NE(menus.GetUniqueGizmo(Options_TimeTrialOnlineLocalList::kUniqueIndex), nullptr);
    EXPECT_NE(dynamic_cast<Options_TimeTrialExchangePlainButton*>(menus.FindGizmo("TTX SEND")), nullptr);
    EXPECT_NE(dynamic_cast<Options_TimeTrialExchangeButton*>(menus.FindGizmo("TTX UPLOADING")), nullptr);
}

} // namespace
} // namespace qorv
