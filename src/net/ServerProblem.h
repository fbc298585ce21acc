#pragma once
#include <cstdint>
#include <string>

// Why the game server at an address could not be used, as the player is told it: a localisation key whose
// text holds {0} for the address (host and port), and the address.
struct ServerProblem {
    std::string key;
    std::string address;

    // status: what the version check ended with (see ServerManager::GetConfig); uri: the server's base
    // address.
    static ServerProblem From(std::int64_t status, const std::string& uri);
};
