/*
 * Decides whether a WebSocket link goes through an HTTP proxy, and which one. FromEnvironment
 * takes a snapshot of the variables, and ProxyFor works on that snapshot alone: it picks an
 * address, checks the host against the exception list with Bypassed, and hands what remains to
 * Parse. An empty result means a direct link, whether no proxy is set, the host is excepted or the
 * address is unusable. Only the last case is logged, through WarnOnce, whose record of addresses
 * is shared by the whole process.
 */
#include "net/socketio/ProxyPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include "engine/Log.h"
#include "net/socketio/UrlParts.h"

namespace socketio {

namespace {

std::string Variable(const char* lower, const char* upper) {
    // A variable that is set but empty counts as unset, so the capital form still gets its turn.
    if (const char* value = std::getenv(lower); value && *value) return value;
    if (upper)
        if (const char* value = std::getenv(upper); value && *value) return value;
    return {};
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether an address falls in an IPv4 range "a.b.c.d/n".
bool InRange(const std::string& host, const std::string& range) {
    const auto slash = range.find('/');
    in_addr address{}, network{};
    // inet_pton accepts only dotted IPv4 addresses, so a host name or an IPv6 address never
    // matches a range.
    if (slash == std::string::npos || inet_pton(AF_INET, host.c_str(), &address) != 1 ||
        inet_pton(AF_INET, range.substr(0, slash).c_str(), &network) != 1)
        return false;
    char* end = nullptr;
    const long bits = std::strtol(range.c_str() + slash + 1, &end, 10);
    if (*end || bits < 0 || bits > 32) return false;
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (ntohl(address.s_addr) & mask) == (ntohl(network.s_addr) & mask);
}

bool Bypassed(const std::string& noProxy, const std::string& host) {
    const std::string name = Lower(host);
    std::size_t start = 0;
    // The last entry ends at size(), which moves start to size() + 1 and ends the loop.
    // Neighbouring separators, as in "a, b", give empty entries that are skipped.
    while (start <= noProxy.size()) {
        auto end = noProxy.find_first_of(", ", start);
        if (end == std::string::npos) end = noProxy.size();
        std::string entry = Lower(Trim(noProxy.substr(start, end - start)));
        start = end + 1;
        if (entry.empty()) continue;
        if (entry == "*") return true;
        if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']')
            entry = entry.substr(1, entry.size() - 2);
        if (entry.find('/') != std::string::npos) {
            if (InRange(name, entry)) return true;
            continue;
        }
        if (entry.front() == '.') entry.erase(0, 1);
        if (name == entry) return true;
        // The character before the suffix must be a dot: "example.com" covers "api.example.com"
        // but not "myexample.com".
        if (name.size() > entry.size() &&
            name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
            name[name.size() - entry.size() - 1] == '.')
            return true;
    }
    return false;
}

std::string Base64(const std::string& text) {
    // EVP_EncodeBlock also writes a closing NUL, which its return value leaves out. Five bytes
    // need 4 * (7 / 3) + 1 = 9 places, and the resize below cuts the string to 8.
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    encoded.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return encoded;
}

// The address serves only as the key and stays out of the log line, as it may hold a password. The
// mutex lets callers on several threads share the set.
void WarnOnce(const std::string& proxy, const std::string& why) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(proxy).second)
        Log::Warning("socket.io: proxy " + why + "; the realtime channels go direct");
}

std::optional<Proxy> Parse(const std::string& text) {
    std::string address = Trim(text);
    // Without a scheme, "proxy:3128" could be read as scheme "proxy", so http is put in front.
    if (address.find("://") == std::string::npos) address = "http://" + address;
    UrlHandle url(curl_url());
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        WarnOnce(text, "address cannot be read");
        return std::nullopt;
    }
    const auto scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    const auto host = UrlPart(url.get(), CURLUPART_HOST);
    if (!scheme || Lower(*scheme) != "http" || !host || host->empty()) {
        WarnOnce(text, "of scheme " + scheme.value_or("?") + " cannot carry a WebSocket tunnel");
        return std::nullopt;
    }
    Proxy proxy;
    proxy.host = *host;
    if (proxy.host.size() > 2 && proxy.host.front() == '[')
        proxy.host = proxy.host.substr(1, proxy.host.size() - 2);
    // curl's default proxy port.
    proxy.port = UrlPart(url.get(), CURLUPART_PORT).value_or("1080");
    // User and password are decoded before Base64, because Basic credentials carry the plain
    // characters: "%40" in the address is sent as "@". A user without a password gives "user:".
    if (auto user = UrlPart(url.get(), CURLUPART_USER, CURLU_URLDECODE)) {
        const std::string password = UrlPart(url.get(), CURLUPART_PASSWORD, CURLU_URLDECODE).value_or("");
        proxy.authorization = "Basic " + Base64(*user + ":" + password);
    }
    return proxy;
}

}  // namespace

ProxyVariables ProxyVariables::FromEnvironment() {
    // HTTP_PROXY in capitals is left alone, as curl does: a CGI program gets it from a request's header.
    return {Variable("http_proxy", nullptr), Variable("https_proxy", "HTTPS_PROXY"),
            Variable("all_proxy", "ALL_PROXY"), Variable("no_proxy", "NO_PROXY")};
}

std::optional<Proxy> ProxyFor(const ProxyVariables& variables, bool secure, const std::string& host) {
    const std::string& chosen = secure ? variables.https : variables.http;
    // The general proxy steps in only when the scheme's own variable is empty; an unusable address
    // there does not fall back to it.
    const std::string& address = chosen.empty() ? variables.all : chosen;
    if (address.empty() || Bypassed(variables.noProxy, host)) return std::nullopt;
    return Parse(address);
}

}  // namespace socketio
