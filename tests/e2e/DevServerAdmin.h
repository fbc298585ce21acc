#pragma once
// What tests do to a running dev server from outside the game: its loopback admin listener, and its
// database file.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DevServer.h"

// Posts body to the admin listener's route (e.g. "/admin/inbox") with the admin token the server wrote
// into its settings; the HTTP status, 0 when unreachable.
long PostToAdmin(const DevServer& server, const std::string& route, const nlohmann::json& body);

// Runs one SQL statement (no single quotes in it; values as ? parameters) on the server's database
// file: the rows it reads as a JSON array, or an empty array for a statement that reads none.
nlohmann::json QueryDatabase(const DevServer& server, const std::string& sql,
                             const std::vector<std::string>& params = {});

// Sets numbers of a registered player's record (their columns, as {"win": 3, "xp": 60}) straight in the
// server's database file.
bool SetStanding(const DevServer& server, const std::string& name, const nlohmann::json& numbers);
