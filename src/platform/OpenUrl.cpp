/*
 * Checks an address against a fixed list of schemes, then starts xdg-open two forks down. Success
 * means that the middle process ended normally, not that a browser appeared.
 */
#include "platform/OpenUrl.h"

#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"

bool IsOpenableUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "market://", "bazaar://", "myket://"})
        if (url.rfind(scheme, 0) == 0) {
            for (unsigned char c : url)
                if (c < 0x20 || c == 0x7F) return false;
            return url.size() > std::char_traits<char>::length(scheme);
        }
    return false;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("open url: refused an address that is not a web or market link");
        return false;
    }
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // A grandchild runs xdg-open so the game never has to reap it.
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            // Reached only when execlp fails; it ends the copied process without running the
            // game's exit handlers.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
