#pragma once
#include <functional>
#include <string>

// The system clipboard. Without a window it is kept in memory; the SDL front end installs the desktop's.
class Clipboard {
  public:
    static void SetText(const std::string& text);
    static std::string GetText();

    struct Backend {
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
    };
    // An empty backend goes back to the in-memory clipboard.
    static void Install(Backend backend);
};
