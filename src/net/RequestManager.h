#pragma once
// The one HTTP layer of the client: every request is signed with a Basic authorization whose user is the
// signing identity and whose password is SHA-256(identity + body + hashSalt) in lower-case hex.
//
// Requests run on the main thread. Nothing happens between frames unless the frame loop calls Poll()
// once per frame (AttachToFrameLoop does that through SceneManager::BeforeUpdate); each response
// callback then runs from inside Poll, exactly once, also when the transfer fails (status NoResponse).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/HttpTransport.h"

class RequestManager {
  public:
    using Response = std::function<void(std::int64_t statusCode, std::string text)>;
    // Reported when no HTTP reply arrived; no caller mistakes it for 200, 403 or 404.
    static constexpr std::int64_t NoResponse = HttpTransport::NoResponse;
    static bool Replied(std::int64_t status) { return HttpTransport::Replied(status); }

    // The process-wide instance, made on first use with a curl transport, Settings::Current().hashSalt and
    // the settings' time-outs.
    static RequestManager& Instance();
    // Polls Instance() at the start of every frame. Called by the app at start-up (SceneManager::Shutdown
    // clears the frame hooks, so again after one).
    static void AttachToFrameLoop();

    explicit RequestManager(std::unique_ptr<HttpTransport> transport, std::string salt = {},
                            HttpLimits limits = {});
    ~RequestManager();

    std::string hashSalt;
    // Time-outs for every request started from now on.
    HttpLimits limits;

    // Signs and starts one request; returns at once. GET sends no body: sendData then only enters the
    // digest.
    void Send(RequestMethod method, const std::string& uri, Response response, const std::string& userName,
              const std::string& sendData);
    void GetRequest(const std::string& uri, Response response, const std::string& authorization);
    void PostRequest(const std::string& uri, const std::string& postData, const std::string& authorization,
                     Response response);
    void PutRequest(const std::string& uri, const std::string& postData, const std::string& authorization,
                    Response response);

    // Runs the callbacks of finished requests. maxWait > 0 lets it block that long for network activity
    // (for tests and tools waiting on a reply; the frame loop passes nothing).
    void Poll(std::chrono::milliseconds maxWait = {});
    std::size_t InFlight() const;

    // "Basic " + Base64 of the ISO-8859-1 bytes of username:password (UTF-8 in; characters beyond
    // Latin-1 and broken UTF-8 become '?').
    static std::string authenticate(std::string_view username, std::string_view password);
    // SHA-256 of the UTF-8 bytes as 64 lower-case hex digits. Writes nothing to the log.
    static std::string ComputeSha256Hash(std::string_view rawData);

  private:
    void Start(RequestMethod method, const std::string& uri, const std::string& body,
               const std::string& authorization, bool jsonBody, Response response);

    std::unique_ptr<HttpTransport> _transport;
};
