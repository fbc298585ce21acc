/*
 * Signs HTTP requests and hands them to a transport. Send digests the user name, the data and the
 * salt, turns the digest into a Basic authorization header and picks the method's function; these
 * meet in Start, which fills in the request. The caller's Response travels with the request into
 * the transport, which Poll drives from the frame loop once AttachToFrameLoop has been called.
 */
#include "net/RequestManager.h"

#include <openssl/evp.h>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "net/CurlTransport.h"
#include "net/NetworkTimeouts.h"

namespace {

// UTF-8 to ISO-8859-1: code points up to U+00FF become one byte, anything else one '?'.
std::string ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // A stray continuation byte (0x80 to 0xBF) gets length 0. Bytes from 0xF8 up fall through
        // to 3 here, which is why the next test names them again. It also catches a sequence cut
        // off by the end of the text.
        size_t length = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || c >= 0xF8 || i + length > utf8.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9 that gives 3, then 3 << 6 | 0x29 = 0xE9, which fits one byte; E2 82
        // AC gives 0x20AC and becomes '?'.
        std::uint32_t cp = c & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
        // gives "?A".
        if (!valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
        i += length;
    }
    return out;
}

}  // namespace

RequestManager& RequestManager::Instance() {
    // Built at the first call, which is when the salt and the time-outs are read; settings changed
    // later do not reach this instance.
    static RequestManager instance(std::make_unique<CurlTransport>(), Settings::Current().hashSalt,
                                   HttpLimitsFrom(Settings::Current().timeouts));
    return instance;
}

void RequestManager::AttachToFrameLoop() {
    SceneManager::BeforeUpdate().Add([] { Instance().Poll(); });
}

RequestManager::RequestManager(std::unique_ptr<HttpTransport> transport, std::string salt, HttpLimits limits)
    : hashSalt(std::move(salt)), limits(limits), _transport(std::move(transport)) {}

RequestManager::~RequestManager() = default;

void RequestManager::Send(RequestMethod method, const std::string& uri, Response response,
                          const std::string& userName, const std::string& sendData) {
    // The digest serves as the password. It has to cover the same bytes that go out as the body,
    // so sendData must not be altered after this. For GET the data enters the digest but is not
    // sent.
    std::string digest = ComputeSha256Hash(userName + sendData + hashSalt);
    std::string authorization = authenticate(userName, digest);
    switch (method) {
        case RequestMethod::POST:
            PostRequest(uri, sendData, authorization, std::move(response));
            return;
        case RequestMethod::PUT:
            PutRequest(uri, sendData, authorization, std::move(response));
            return;
        case RequestMethod::GET:
            GetRequest(uri, std::move(response), authorization);
            return;
    }
    // An unknown method still answers, so the caller's failure path runs instead of waiting forever.
    Log::Error("http: unknown request method for " + uri);
    HttpRequest request;
    request.method = method;
    request.uri = uri;
    request.limits = limits;
    _transport->Start(std::move(request), std::move(response));
}

void RequestManager::GetRequest(const std::string& uri, Response response, const std::string& authorization) {
    Start(RequestMethod::GET, uri, {}, authorization, false, std::move(response));
}

void RequestManager::PostRequest(const std::string& uri, const std::string& postData,
                                 const std::string& authorization, Response response) {
    Start(RequestMethod::POST, uri, postData, authorization, true, std::move(response));
}

void RequestManager::PutRequest(const std::string& uri, const std::string& postData,
                                const std::string& authorization, Response response) {
    Start(RequestMethod::PUT, uri, postData, authorization, true, std::move(response));
}

void RequestManager::Start(RequestMethod method, const std::string& uri, const std::string& body,
                           const std::string& authorization, bool jsonBody, Response response) {
    HttpRequest request;
    request.method = method;
    request.uri = uri;
    request.body = body;
    request.limits = limits;
    // Depends on the flag, not on the body, so a POST or PUT with empty data still declares JSON.
    if (jsonBody) request.headers.emplace_back("Content-Type", "application/json");
    if (!authorization.empty()) request.headers.emplace_back("AUTHORIZATION", authorization);
    _transport->Start(std::move(request), std::move(response));
}

void RequestManager::Poll(std::chrono::milliseconds maxWait) {
    _transport->Poll(maxWait);
}

std::size_t RequestManager::InFlight() const {
    return _transport->InFlight();
}

std::string RequestManager::authenticate(std::string_view username, std::string_view password) {
    // The receiver splits the credentials at the first colon, so the user name must not contain
    // one. The hex digest is plain ASCII and passes through ToLatin1 unchanged.
    std::string credentials = ToLatin1(username);
    credentials += ':';
    credentials += ToLatin1(password);
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating zero, hence the + 1. A 2-letter name with a 64-digit digest makes 67 bytes, 23
    // groups and 92 characters in a buffer of 93. The returned count leaves out the zero, so the
    // resize cuts it off.
    std::string encoded(4 * ((credentials.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                            reinterpret_cast<const unsigned char*>(credentials.data()),
                            static_cast<int>(credentials.size()));
    encoded.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return "Basic " + encoded;
}

std::string RequestManager::ComputeSha256Hash(std::string_view rawData) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string. Success gives 64 characters, even for empty input, so
    // the two can be told apart.
    if (EVP_Digest(rawData.data(), rawData.size(), digest, &length, EVP_sha256(), nullptr) != 1) length = 0;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA3 becomes "a3".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}
