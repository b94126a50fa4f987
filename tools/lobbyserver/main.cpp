// Our own lobby server for trying the online lobby on one machine:
//   chicane_lobbyserver [--host 127.0.0.1] [--port 807] [--channel NAME[:PASSWORD]]...
// Point the game at it with the setting LobbyServer=127.0.0.1:807. It runs until
// interrupted (Ctrl+C). Not meant to face the internet: it has no accounts and trusts every
// name it is given.
#include "app/shell/ResourceFactories.h"
#include "platform/Clock.h"
#include "platform/InterruptSignal.h"
#include "tools/lobbyserver/LobbyServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    lobbyserver::ServerOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--host") == 0 && more)
            options.host = argv[++i];
        else if (std::strcmp(argv[i], "--port") == 0 && more)
            options.port = static_cast<uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--channel") == 0 && more)
        {
            const std::string text = argv[++i];
            const size_t colon = text.find(':');
            lobbyserver::ChannelSetup channel;
            channel.name = text.substr(0, colon);
            if (colon != std::string::npos)
                channel.password = text.substr(colon + 1);
            options.channels.push_back(channel);
        }
        else
        {
            std::fprintf(stderr, "usage: chicane_lobbyserver [--host ADDRESS] [--port N] [--channel NAME[:PASSWORD]]...\n");
            return 2;
        }
    }
    if (options.channels.empty())
        options.channels.push_back({"Lobby", "", false, 64});
    qorv::RegisterResourceFactories();
    lobbyserver::LobbyServer server(options);
    if (!server.Start())
    {
        std::fprintf(stderr, "chicane_lobbyserver: cannot listen on %s:%u\n", options.host.c_str(),
                     static_cast<unsigned>(options.port));
        return 1;
    }
    std::printf("chicane_lobbyserver: listening on %s\n", server.Address().c_str());
    std::fflush(stdout);
    platform::InstallInterruptHandler();
    while (!platform::TakeInterruptRequest())
        platform::SleepMs(100);
    server.Stop();
    return 0;
}
