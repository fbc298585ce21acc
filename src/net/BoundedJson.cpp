/*
 * Checks raw text for a NUL and for its bracket depth in plain loops, so the check itself needs no
 * deep stack.
 */
#include "net/BoundedJson.h"

#include <string>

bool NestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[" passes and the third bracket of "[[[" ends the scan.
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

const char* RefusedJsonText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return "a NUL byte in the text";
    // Static, so the returned pointer outlives the call.
    static const std::string tooDeep = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    if (NestsDeeperThan(text, kMaxJsonDepth)) return tooDeep.c_str();
    return nullptr;
}
