#pragma once
#include <string>

// Opens an address in the desktop's browser through xdg-open. The address is passed as one argument to
// the program (no shell), and only http, https and market addresses are opened.
bool OpenUrl(const std::string& url);
// The check OpenUrl applies before starting anything.
bool IsOpenableUrl(const std::string& url);
