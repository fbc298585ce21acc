#pragma once
#include <functional>
#include <string>

#include "engine/Log.h"

// Services of the application around the scenes, installed by the front end: quitting, and opening an
// address in the browser or the market app. Without a front end (tests, automation) the requests are
// only remembered and logged.
class Application {
  public:
    static inline std::function<void()> quitHandler;
    static inline std::function<bool(const std::string&)> openUrlHandler;
    static inline bool quitRequested = false;

    static void Quit() {
        quitRequested = true;
        Log::Debug("quit requested");
        if (quitHandler) quitHandler();
    }
    static bool OpenUrl(const std::string& url) {
        if (openUrlHandler) return openUrlHandler(url);
        Log::Debug("no link handler for " + url);
        return false;
    }
};
