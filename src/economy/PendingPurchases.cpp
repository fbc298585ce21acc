/*
 * Keeps the list in one process-wide state and mirrors it to the file. SetFile replaces the list
 * with what the file holds, so it belongs before the first Add; after that the memory copy leads
 * and each change writes the whole list out again.
 */
#include "economy/PendingPurchases.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {

struct State {
    std::string path;
    std::vector<PendingPurchases::Entry> entries;
};

State& S() {
    static State s;
    return s;
}

std::vector<PendingPurchases::Entry> Read(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened, as on a first run, counts as an empty list and not as damage.
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<PendingPurchases::Entry> out;
    if (j.is_array()) {
        for (const auto& e : j)
            if (e.is_object() && e.contains("sku") && e["sku"].is_string() && e.contains("token") &&
                e["token"].is_string())
                out.push_back({e["sku"].get<std::string>(), e["token"].get<std::string>()});
        return out;
    }
    const std::string aside = path + ".damaged";
    std::error_code ec;
    // Moved away now because the next Save writes to the same path. The error_code overload
    // reports a failed rename without throwing.
    std::filesystem::rename(path, aside, ec);
    Log::Error("pending purchases file " + path + " is damaged; kept as " + aside);
    return {};
}

bool Save() {
    const State& s = S();
    // Without a path there is nothing to write, which counts as success, so Add does not report a
    // failure in memory-only use.
    if (s.path.empty()) return true;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& e : s.entries) j.push_back({{"sku", e.sku}, {"token", e.token}});
    return WriteFileAtomically(s.path, j.dump());
}

}  // namespace

void PendingPurchases::SetFile(const std::string& path) {
    State& s = S();
    s.path = path;
    s.entries = path.empty() ? std::vector<Entry>{} : Read(path);
}

std::vector<PendingPurchases::Entry> PendingPurchases::All() {
    return S().entries;
}

bool PendingPurchases::Add(const Entry& entry) {
    auto& entries = S().entries;
    // A repeat is not listed twice, but the save below still runs and so retries a write that
    // failed earlier.
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    return Save();
}

void PendingPurchases::Remove(const std::string& token) {
    auto& entries = S().entries;
    const auto before = entries.size();
    std::erase_if(entries, [&token](const Entry& e) { return e.token == token; });
    if (entries.size() != before) Save();
}
