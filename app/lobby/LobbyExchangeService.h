// The online exchange of car setups and of time-trial laps that the garage and time-trial
// pages ask. This program takes no part in an exchange: the service it ships (this class as
// it stands) is never ready, lists no folder, entry or information line, holds no file and
// refuses every request, so nothing is transferred. The pages still run their whole request,
// confirmation and error flow over it; a working service (or a test's scripted one) derives
// from it and is handed to the multiplayer layer.
//
// Paths are the local files' paths that the pages build (one bare name encoded inside the
// exchange's folder); what the service does with them on its server is its own. Whether a
// player may overwrite or delete a file on the server is the server's to decide: the answers
// of CheckOverwrite and CheckDelete only spare the player a request the server would refuse.
#pragma once

#include "app/replay/HotLapRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// The answers of the checks and the uploads.
enum ExchangeResult : int32_t
{
    // No service: what the shipped exchange answers, a failure like any unknown code.
    EXCHANGE_UNAVAILABLE = -1,
    EXCHANGE_ACCEPTED = 0,
    EXCHANGE_TOO_LARGE = 11,
    EXCHANGE_INVALID_FILE = 12,
    EXCHANGE_UNREADABLE = 13,
    // The file on the server is another player's: an overwrite, a delete.
    EXCHANGE_NOT_OWNER = 14,
    EXCHANGE_NOT_OWNER_DELETE = 23,
};

class LobbyExchangeService
{
public:
    virtual ~LobbyExchangeService() = default;

    // Logged in and answering requests.
    virtual bool IsReady() const { return false; }

    // The exchange's folders (the setup exchange's tracks): whether the list changed since it
    // was last taken (taking it acknowledges), the count and the names 1..count ("" outside).
    virtual bool TakeFolderListChanged() { return false; }
    virtual int32_t GetFolderCount() const { return 0; }
    virtual std::string GetFolderName(int32_t) const { return std::string(); }
    // Asks for the folder's entries; false when the request was not taken.
    virtual bool SelectFolder(const std::string&, bool) { return false; }
    // Asks for the folder's entries again ("" the folder selected).
    virtual void Refresh(const std::string&) {}

    // The entries of the folder selected: the count and the names 1..count ("" outside).
    virtual int32_t GetRemoteCount() const { return 0; }
    virtual std::string GetRemoteName(int32_t) const { return std::string(); }

    // Asks for the description of the entry at path; the lines 1..count that answered it, and
    // a number that changes with every answer, so that a page sees a new one.
    virtual void RequestInformation(const std::string&) {}
    virtual int32_t GetInformationCount() const { return 0; }
    virtual std::string GetInformationLine(int32_t) const { return std::string(); }
    virtual int32_t GetInformationSerial() const { return 0; }

    // The folder below the setup root or the time-trial folder that downloads go to: one
    // bare name, or "" for none.
    virtual std::string GetLocalFolder() const { return std::string(); }

    // The file of path is on the server.
    virtual bool IsOnServer(const std::string&) const { return false; }
    // Whether user may replace or delete the server's file of path (an ExchangeResult).
    virtual int32_t CheckOverwrite(const std::string&, const std::string&) const { return EXCHANGE_UNAVAILABLE; }
    virtual int32_t CheckDelete(const std::string&, const std::string&) const { return EXCHANGE_UNAVAILABLE; }
    // Sends the file of path under user with its description (an ExchangeResult).
    virtual int32_t Upload(const std::string&, const std::string&, const std::string&) { return EXCHANGE_UNAVAILABLE; }
    // Fetches the server's file of path into path; removes it from the server; rates it for
    // user (0 to 100) with a comment. True when the request was taken.
    virtual bool Download(const std::string&) { return false; }
    virtual bool Delete(const std::string&) { return false; }
    virtual bool Rate(const std::string&, const std::string&, float, const std::string&) { return false; }

    // The time-trial exchange's own requests: the folder of the server that the track folders
    // lie in; the number an entry 1..count shows beside its name (0 outside); and the summary
    // of a lap just uploaded under user from path, recorded on the track of trackFile, so that
    // the server can list it. True when the request was taken.
    virtual void SetRootFolder(const std::string&) {}
    virtual int32_t GetRemoteValue(int32_t) const { return 0; }
    virtual bool RegisterUpload(const std::string&, const std::string&, const std::string&, const HotLapRecord&)
    {
        return false;
    }

    // The one way a service puts a fetched file at its local path: the bytes go to a new file
    // beside it, which replaces the file only once all of them are written, so that a failed or
    // cut download leaves an older file of that name as it was. False, reported, on any failure.
    static bool StoreDownload(const std::string& path, const std::vector<uint8_t>& bytes);
};

} // namespace qorv
