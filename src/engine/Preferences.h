#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// Device preferences: int, float and text values by key, kept as one JSON file. Every change is written
// at once through a temporary file and a rename, so a crash leaves either the old or the new file whole.
// A change that cannot be written stays in memory for this run and is reported to SaveFailure.
class Preferences {
  public:
    // Loads the file (a missing file is empty; a damaged one is logged and loads as empty). Keys are those
    // of PreferenceKeys; a value under a renamed key's old name is read under its new one.
    static void Open(const std::string& path);
    // Forgets everything and writes nowhere (tests, headless runs without a data directory).
    static void OpenInMemory();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Called after the temporary file is written and before it replaces the old one (tests simulate a
    // crash there).
    static inline std::function<void()> beforeReplaceForTests;

  private:
    static void Save();
};

// Writes text to path atomically (temporary file in the same directory, flushed, then renamed). On a
// failure the old file stays as it was, the temporary file is removed, and error (when given) says why.
bool WriteFileAtomically(const std::string& path, const std::string& text,
                         const std::function<void()>& beforeReplace = nullptr, std::string* error = nullptr);
