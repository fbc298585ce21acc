#pragma once
// libcurl's URL parser as the channels use it: a handle that frees itself, and one part of a parsed
// address as text.
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace socketio {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// The part, or none when the address has no such part.
inline std::optional<std::string> UrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return std::nullopt;
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace socketio
