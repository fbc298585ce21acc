/*
 * Remembers market purchases and adverts across runs, as two lists in memory mirrored to one JSON
 * file. SetFile discards what was held, loads the file and takes in the earlier list beside it, so
 * it has to run before the other calls. The recording and removing methods change the lists in S()
 * and rewrite the whole file through Save. Nothing locks this shared state, so callers need to
 * keep to one thread.
 */
#include "economy/PurchaseJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {

struct State {
    std::string path;
    std::vector<PurchaseJournal::Entry> entries;
    std::vector<PurchaseJournal::Advert> adverts;
};

State& S() {
    static State s;
    return s;
}

const char* StepName(PurchaseJournal::Step step) {
    return step == PurchaseJournal::Step::Purchased ? "purchased" : "consumed";
}

// No value means the file could not be opened, which Read takes as nothing stored; an empty file
// gives an empty string, which does not parse and is kept aside as damaged.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Moves the file out of the way so that the next Save does not overwrite it; the error_code
// overload keeps a failed rename from throwing.
void KeepAside(const std::string& path) {
    const std::string aside = path + ".damaged";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    Log::Error("purchase journal " + path + " is damaged; kept as " + aside);
}

// Missing keys, values of another type and non-objects all give an empty string, so callers test
// for empty alone.
std::string Text(const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Files written before adverts were journalled have no "adverts" key.
std::vector<PurchaseJournal::Advert> ReadAdverts(const nlohmann::json& j) {
    std::vector<PurchaseJournal::Advert> out;
    auto it = j.find("adverts");
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& a : *it)
        if (a.is_object() && !Text(a, "adId").empty())
            out.push_back({Text(a, "adId"), Text(a, "rewardToken")});
    return out;
}

void Read(const std::string& path, State& s) {
    s.entries.clear();
    s.adverts.clear();
    const auto text = ReadText(path);
    if (!text) return;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) {
        KeepAside(path);
        return;
    }
    s.adverts = ReadAdverts(j);
    auto& out = s.entries;
    for (const auto& e : j["entries"]) {
        if (!e.is_object() || Text(e, "token").empty() || Text(e, "sku").empty()) continue;
        PurchaseJournal::Entry entry;
        entry.market = e.value("market", 0);
        entry.sku = Text(e, "sku");
        entry.token = Text(e, "token");
        entry.orderId = Text(e, "orderId");
        // The word must match StepName. A missing or unknown step reads as Consumed.
        entry.step = Text(e, "step") == "purchased" ? PurchaseJournal::Step::Purchased
                                                    : PurchaseJournal::Step::Consumed;
        out.push_back(std::move(entry));
    }
}

// The earlier list: an array of consumed {sku, token} the server had not confirmed.
std::vector<PurchaseJournal::Entry> ReadLegacy(const std::string& path, std::int32_t market) {
    const auto text = ReadText(path);
    if (!text) return {};
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    std::vector<PurchaseJournal::Entry> out;
    if (!j.is_array()) return out;
    for (const auto& e : j)
        if (e.is_object() && !Text(e, "sku").empty() && !Text(e, "token").empty())
            out.push_back({market, Text(e, "sku"), Text(e, "token"), "", PurchaseJournal::Step::Consumed});
    return out;
}

// The rename is on the disk only once the folder is flushed too.
void SyncFolder(const std::string& path) {
    auto dir = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path, so the current folder is flushed.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Save() {
    const State& s = S();
    if (s.path.empty()) return true;
    // Started as an array because an empty list must be written as []; a default value would be
    // written as null, which Read treats as damaged.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& e : s.entries) {
        nlohmann::ordered_json j;
        j["market"] = e.market;
        j["sku"] = e.sku;
        j["token"] = e.token;
        j["orderId"] = e.orderId;
        j["step"] = StepName(e.step);
        entries.push_back(std::move(j));
    }
    nlohmann::ordered_json adverts = nlohmann::ordered_json::array();
    for (const auto& a : s.adverts) adverts.push_back({{"adId", a.adId}, {"rewardToken", a.rewardToken}});
    nlohmann::ordered_json file;
    file["entries"] = std::move(entries);
    file["adverts"] = std::move(adverts);
    std::string error;
    // On failure the change stays in memory, and the next Save that works writes it too.
    if (!WriteFileAtomically(s.path, file.dump(), nullptr, &error)) {
        Log::Error("purchase journal not written: " + error);
        return false;
    }
    SyncFolder(s.path);
    return true;
}

}  // namespace

void PurchaseJournal::SetFile(const std::string& path, std::int32_t legacyMarket) {
    State& s = S();
    s.path = path;
    s.entries.clear();
    s.adverts.clear();
    if (path.empty()) return;
    Read(path, s);
    const std::string legacy =
        (std::filesystem::path(path).parent_path() / "pending-purchases.json").string();
    auto earlier = ReadLegacy(legacy, legacyMarket);
    if (!std::filesystem::exists(legacy)) return;
    // The journal's own entry wins over an earlier one with the same token, since it may hold an
    // order id the list lacks. Find also sees entries just added, so a token listed twice enters
    // once.
    for (auto& e : earlier)
        if (!Find(e.token)) s.entries.push_back(std::move(e));
    // The earlier list goes only once its tokens are safe in the journal.
    std::error_code ec;
    if (Save()) std::filesystem::remove(legacy, ec);
}

std::vector<PurchaseJournal::Entry> PurchaseJournal::All() {
    return S().entries;
}

// The pointer leads into the stored vector and is good only until the next SetFile, Record or
// Remove.
const PurchaseJournal::Entry* PurchaseJournal::Find(const std::string& token) {
    const auto& entries = S().entries;
    auto it =
        std::find_if(entries.begin(), entries.end(), [&token](const Entry& e) { return e.token == token; });
    return it == entries.end() ? nullptr : &*it;
}

bool PurchaseJournal::Record(const Entry& entry) {
    auto& entries = S().entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&entry](const Entry& e) { return e.token == entry.token; });
    // The token is the key: recording T as Purchased and then as Consumed leaves one entry,
    // replaced in place. An identical entry costs no write.
    if (it == entries.end())
        entries.push_back(entry);
    else if (*it == entry)
        return true;
    else
        *it = entry;
    return Save();
}

void PurchaseJournal::Remove(const std::string& token) {
    auto& entries = S().entries;
    const auto before = entries.size();
    std::erase_if(entries, [&token](const Entry& e) { return e.token == token; });
    // The file is rewritten only if something was erased. If that write fails, the entry is back
    // when the file is next loaded.
    if (entries.size() != before) Save();
}

std::vector<PurchaseJournal::Advert> PurchaseJournal::Adverts() {
    return S().adverts;
}

bool PurchaseJournal::RecordAdvert(const Advert& advert) {
    auto& adverts = S().adverts;
    auto it = std::find_if(adverts.begin(), adverts.end(),
                           [&advert](const Advert& a) { return a.adId == advert.adId; });
    // The adId is the key here: {a1, t1} followed by {a1, t2} leaves the single advert {a1, t2}.
    if (it == adverts.end())
        adverts.push_back(advert);
    else if (*it == advert)
        return true;
    else
        *it = advert;
    return Save();
}

void PurchaseJournal::RemoveAdvert(const std::string& adId) {
    auto& adverts = S().adverts;
    const auto before = adverts.size();
    std::erase_if(adverts, [&adId](const Advert& a) { return a.adId == adId; });
    // An unknown adId leaves the file untouched.
    if (adverts.size() != before) Save();
}
