#pragma once
#include <string>

// The device's unique identifier: a random UUID made on first start and kept in the data directory as
// "device-id". An override (the --device-id flag) wins and is not stored.
class DeviceId {
  public:
    static const std::string& Get();
    static void Override(const std::string& id);
    // Reads <directory>/device-id, or makes and stores a new one there. A damaged file is replaced.
    static std::string LoadOrCreate(const std::string& directory);
    // A random version-4 UUID in lower case.
    static std::string NewUuid();
};
