#pragma once
// What tests do to a running dev server from outside the game: its loopback admin listener, and its
// database file.
#include <nlohmann/json.hpp>
#include <string>

#include "DevServer.h"

// Posts body to the admin listener's route (e.g. "/admin/inbox") with the admin token the server wrote
// into its settings; the HTTP status, 0 when unreachable.
long PostToAdmin(const DevServer& server, const std::string& route, const nlohmann::json& body);

// Gives a registered player `wins` wins, straight in the server's database file.
bool SetWins(const DevServer& server, const std::string& name, int wins);
