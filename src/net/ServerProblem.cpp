/*
 * Turns the status of a failed version check and the server's address into a message key and a
 * short "host:port" text, using curl's URL parser for the latter.
 */
#include "net/ServerProblem.h"

#include <curl/curl.h>

#include <memory>

#include "net/HttpTransport.h"

namespace {
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// "host:port" of the address, the port the scheme implies when it names none; the address itself when it
// cannot be read.
std::string HostAndPort(const std::string& uri) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, uri.c_str(), 0) != CURLUE_OK) return uri;
    char* host = nullptr;
    char* port = nullptr;
    // Stays the result if either part cannot be read.
    std::string text = uri;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        text = std::string(host) + ":" + port;
    // curl allocated both strings; text holds its own copy by now, and curl_free accepts null.
    curl_free(host);
    curl_free(port);
    return text;
}

const char* KeyFor(std::int64_t status) {
    switch (status) {
        case HttpTransport::Refused:
            return "dialog_server_refused";
        case HttpTransport::HostNotFound:
            return "dialog_server_host_not_found";
        case HttpTransport::CertificateRejected:
            return "dialog_server_certificate";
        case HttpTransport::TlsFailed:
            return "dialog_server_not_tls";
        case HttpTransport::TimedOut:
            return "dialog_server_silent";
        default:
            // A 200 with an unreadable body becomes "not_game"; a transport failure not listed
            // above becomes "no_reply".
            return HttpTransport::Replied(status) ? "dialog_server_not_game" : "dialog_server_no_reply";
    }
}
}  // namespace

ServerProblem ServerProblem::From(std::int64_t status, const std::string& uri) {
    return {KeyFor(status), HostAndPort(uri)};
}
