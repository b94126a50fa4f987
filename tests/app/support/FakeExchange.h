// An exchange service with scripted answers and entries, handed to the multiplayer layer as
// its setup or time-trial exchange for as long as the FakeExchange lives: its folders,
// entries and description lines, whether it is ready, which paths it holds, the result codes
// of its checks and upload, and a record of every request made.
#pragma once

#include "app/lobby/LobbyExchangeService.h"
#include "app/net/NetComm.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace test
{

// Answers come from the public fields, which a test may change at any time between calls. Requests
// and checks are logged as plain text in call order, while simple getters such as IsReady leave no
// trace in the log.
struct ScriptedExchange : qorv::LobbyExchangeService
{
    bool IsReady() const override { return ready; }
    bool TakeFolderListChanged() override
    {
        // The flag is cleared as it is read, so one change is reported to one call; a test sets it
        // again for the next.
        const bool changed = foldersChanged;
        foldersChanged = false;
        return changed;
    }
    int32_t GetFolderCount() const override { return static_cast<int32_t>(folders.size()); }
    std::string GetFolderName(int32_t i) const override { return Entry(folders, i); }
    bool SelectFolder(const std::string& name, bool) override
    {
        // Logged before the answer is given, so a refused selection shows up in requests too. The
        // bool argument is not recorded.
        requests.push_back("select " + name);
        return acceptSelect;
    }
    void Refresh(const std::string& folder) override { requests.push_back("refresh " + folder); }
    int32_t GetRemoteCount() const override { return static_cast<int32_t>(entries.size()); }
    std::string GetRemoteName(int32_t i) const override { return Entry(entries, i); }
    void RequestInformation(const std::string& path) override { requests.push_back("information " + path); }
    int32_t GetInformationCount() const override { return static_cast<int32_t>(information.size()); }
    std::string GetInformationLine(int32_t i) const override { return Entry(information, i); }
    int32_t GetInformationSerial() const override { return informationSerial; }
    std::string GetLocalFolder() const override { return localFolder; }
    bool IsOnServer(const std::string& path) const override { return onServer.count(path) != 0; }
    int32_t CheckOverwrite(const std::string& user, const std::string& path) const override
    {
        requests.push_back("may overwrite " + user + " " + path);
        return overwriteAnswer;
    }
    int32_t CheckDelete(const std::string& user, const std::string& path) const override
    {
        requests.push_back("may delete " + user + " " + path);
        return deleteAnswer;
    }
    int32_t Upload(const std::string& user, const std::string& description, const std::string& path) override
    {
        requests.push_back("upload " + user + " " + description + " " + path);
        return uploadAnswer;
    }
    bool Download(const std::string& path) override
    {
        // Only the request is noted: entries, onServer and localFolder stay as the test set them,
        // and the same holds for Delete and Upload.
        requests.push_back("download " + path);
        return true;
    }
    bool Delete(const std::string& path) override
    {
        requests.push_back("delete " + path);
        return true;
    }
    bool Rate(const std::string& user, const std::string& path, float rating, const std::string& comment) override
    {
        // The cast drops the fraction, so a rating of 4.7 is logged as 4, which keeps the expected
        // text short and exact.
        requests.push_back("rate " + user + " " + path + " " + std::to_string(static_cast<int>(rating)) + " " +
                           comment);
        return true;
    }

    // The description's lines as a new answer.
    void Answer(std::vector<std::string> lines)
    {
        information = std::move(lines);
        // The serial rises even when the new lines equal the old ones, so an identical answer can
        // still be told from no answer.
        ++informationSerial;
    }

    // Indices count from 1: with two items, 2 gives list[1], while 0 and 3 give an empty string
    // instead of reading out of bounds.
    static std::string Entry(const std::vector<std::string>& list, int32_t i)
    {
        return i >= 1 && i <= static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(i) - 1] : "";
    }

    bool ready = true;
    bool foldersChanged = false;
    bool acceptSelect = true;
    std::vector<std::string> folders;
    std::vector<std::string> entries;
    std::vector<std::string> information;
    int32_t informationSerial = 0;
    std::string localFolder;
    std::set<std::string> onServer;
    int32_t overwriteAnswer = qorv::EXCHANGE_ACCEPTED;
    int32_t deleteAnswer = qorv::EXCHANGE_ACCEPTED;
    int32_t uploadAnswer = qorv::EXCHANGE_ACCEPTED;
    // Mutable because the const checks, CheckOverwrite and CheckDelete, log their requests as
    // well.
    mutable std::vector<std::string> requests;
};

// The scripted service as the layer's setup exchange (or its time-trial exchange) while this
// lives; the shipped service again afterwards.
class FakeExchange
{
public:
    explicit FakeExchange(bool timeTrial = false) : mTimeTrial(timeTrial)
    {
        auto service = std::make_unique<ScriptedExchange>();
        // The raw pointer has to be taken before the move, which leaves service null.
        mService = service.get();
        if (mTimeTrial)
            qorv::gNetComm.SetTimeTrialExchange(std::move(service));
        else
            qorv::gNetComm.SetSetupExchange(std::move(service));
    }
    ~FakeExchange()
    {
        // mTimeTrial still holds the constructor's choice, so the exchange that was replaced is
        // the one reset and the other is left alone.
        if (mTimeTrial)
            qorv::gNetComm.SetTimeTrialExchange(nullptr);
        else
            qorv::gNetComm.SetSetupExchange(nullptr);
    }
    // A copy's destructor would reset the exchange while the first object is still in use, so
    // copying is ruled out.
    FakeExchange(const FakeExchange&) = delete;
    FakeExchange& operator=(const FakeExchange&) = delete;

    ScriptedExchange* operator->() { return mService; }
    ScriptedExchange& operator*() { return *mService; }

private:
    bool mTimeTrial;
    // Not owned: the multiplayer layer was given the service, and this pointer serves only while
    // the layer keeps it.
    ScriptedExchange* mService;
};

} // namespace test
