/*
 * Supplies one identifier per run. Get() fills the shared string on first use from the file in the
 * data directory, and LoadOrCreate() makes and stores a new one when that file holds none.
 */
#include "platform/DeviceId.h"

#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SaveFailure.h"
#include "platform/DataDir.h"

namespace {
std::string& Current() {
    static std::string id;
    return id;
}
bool LooksLikeUuid(const std::string& s) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(s, uuid);
}
}  // namespace

std::string DeviceId::NewUuid() {
    std::random_device rd;
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(byte(rd));
    // The upper half of byte 6 becomes the version digit 4, so 0xAB turns into 0x4B; byte 8 gets
    // the variant bits 10, so 0xFF turns into 0xBF.
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0F];
    }
    return out;
}

std::string DeviceId::LoadOrCreate(const std::string& directory) {
    std::string path = directory + "/device-id";
    {
        std::ifstream in(path);
        std::string stored;
        // After a failed getline the stream tests false, so a missing or empty file is replaced
        // without the warning.
        if (in && std::getline(in, stored) && LooksLikeUuid(stored)) return stored;
        if (in) Log::Warning("device id: replacing an unreadable " + path);
    }
    std::string id = NewUuid();
    std::string error = "no data directory";
    // An empty directory skips the write, which leaves the first error text to be reported.
    if (directory.empty() || !WriteFileAtomically(path, id + "\n", nullptr, &error))
        SaveFailure::Report(path, error + "; the device id lasts for this run only");
    return id;
}

void DeviceId::Override(const std::string& id) {
    Current() = id;
}

const std::string& DeviceId::Get() {
    if (Current().empty()) Current() = LoadOrCreate(DataDir::Path());
    return Current();
}
