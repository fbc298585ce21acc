#pragma once
#include <string>

// Finds font files through fontconfig: the Persian face (Noto Sans Arabic unless a file is set) and a
// Latin face for runs outside the Arabic script.
struct FontFiles {
    std::string arabic;
    std::string latin;
};

class FontLocator {
  public:
    // overrideFile, when set and readable, is used for Arabic-script runs.
    static FontFiles Find(const std::string& overrideFile = "");
    // The file fontconfig matches for a family that covers the language (e.g. "fa", "en"); empty if none.
    static std::string Match(const std::string& family, const std::string& language);
};
