/*
 * Carries HTTP requests over one curl multi handle. Start configures a transfer and adds it to the
 * handle; Poll moves the running ones on, gathers those that ended and then runs their
 * completions. A request that cannot be set up waits in failedEarly, so its completion also comes
 * from Poll and not from inside Start. Configure and Collect are the two ends of a transfer's
 * life: the first stores the transfer's address in its curl handle, the second reads it back to
 * find what to complete.
 */
#include "net/CurlTransport.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <list>
#include <mutex>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

// The statuses that name a cause for the failures a player can do something about.
std::int64_t FailureStatus(CURLcode code) {
    // A write error, which is how curl reports an oversized reply, falls to the default; Collect
    // therefore checks tooLarge before asking here.
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return HttpTransport::Refused;
        case CURLE_COULDNT_RESOLVE_HOST:
            return HttpTransport::HostNotFound;
        case CURLE_PEER_FAILED_VERIFICATION:
            return HttpTransport::CertificateRejected;
        case CURLE_SSL_CONNECT_ERROR:
            return HttpTransport::TlsFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpTransport::TimedOut;
        default:
            return HttpTransport::NoResponse;
    }
}

// Adds the certificates of the caFile setting to those curl has loaded from the system's store.
CURLcode TrustExtraAuthorities(CURL*, void* sslContext, void* file) {
    // curl calls this while it prepares a TLS connection; file points to the transfer's
    // extraCaFile.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    const auto* path = static_cast<const std::string*>(file);
    if (!store || X509_STORE_load_file(store, path->c_str()) != 1)
        Log::Warning("http: cannot load the certificate authorities of " + *path);
    // A file that cannot be loaded costs only a warning: the transfer goes on with the authorities
    // curl already has.
    return CURLE_OK;
}

void GlobalInit() {
    // The global set-up has to precede other curl calls, and call_once keeps a second transport
    // from repeating it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlTransport::Impl {
    // Lives on the heap and must not move once configured: curl holds the addresses of this
    // object, its error buffer, its request body and its extraCaFile.
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpRequest request;
        std::string reply;
        Completion done;
        std::string extraCaFile;
        char error[CURL_ERROR_SIZE] = {};
        bool tooLarge = false;

        // Returning less than it was given makes curl end the transfer with a write error.
        static size_t Append(char* data, size_t size, size_t count, void* user) {
            auto* t = static_cast<Transfer*>(user);
            const size_t n = size * count;
            // Checked before appending, so the reply never grows past the limit: with a limit of
            // 100 and 90 bytes held, a piece of 10 is kept and one of 11 ends the transfer.
            if (t->reply.size() + n > t->request.limits.maxReplyBytes) {
                t->tooLarge = true;
                return 0;
            }
            t->reply.append(data, n);
            return n;
        }
        ~Transfer() {
            // The easy handle goes first because it still refers to the header list. It must have
            // left the multi handle by now.
            if (easy) curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
        }
    };
    struct Finished {
        Completion done;
        std::int64_t status;
        std::string body;
    };

    CURLM* multi = nullptr;
    std::list<std::unique_ptr<Transfer>> running;
    // Transfers that failed before reaching curl; they complete at the next Poll like any other.
    std::vector<Finished> failedEarly;

    bool Configure(Transfer& t) {
        CURL* e = t.easy;
        const HttpRequest& r = t.request;
        for (const auto& [name, value] : r.headers) {
            auto* list = curl_slist_append(t.headers, (name + ": " + value).c_str());
            // On failure curl_slist_append returns null and leaves the old list alone, so
            // t.headers still holds it for the destructor to free.
            if (!list) return false;
            t.headers = list;
        }
        // A POST of more than a few bytes would otherwise wait for "100 Continue" first.
        if (auto* list = curl_slist_append(t.headers, "Expect:")) t.headers = list;

        // From here on ok is a chain: after the first option that fails the rest are skipped, and
        // Start treats the request as failed.
        bool ok = curl_easy_setopt(e, CURLOPT_URL, r.uri.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // Keeps curl from using signals for its time-outs, since those would act on the whole
        // process.
        ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Transfer::Append) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK;
        // Copied into the transfer because the TLS callback reads it later, during Poll, when the
        // settings object need not be the same.
        t.extraCaFile = Settings::Current().caFile;
        if (!t.extraCaFile.empty()) {
            ok = ok && curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, TrustExtraAuthorities) == CURLE_OK;
            ok = ok && curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t.extraCaFile) == CURLE_OK;
        }
        ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
        // curl_easy_setopt is variadic and converts nothing, so each number must have the exact
        // type curl reads: long here, curl_off_t for the body size below.
        ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                                    static_cast<long>(r.limits.connectTimeout.count())) == CURLE_OK;
        // Only a stall ends a transfer; no limit is set on its total time, so a slow one that
        // keeps moving can finish.
        ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, r.limits.lowSpeedBytesPerSecond) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                                    static_cast<long>(r.limits.lowSpeedTime.count())) == CURLE_OK;
        switch (r.method) {
            case RequestMethod::GET:
                ok = ok && curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
                break;
            case RequestMethod::POST:
            case RequestMethod::PUT:
                // PUT reuses the POST set-up and replaces only the verb.
                if (r.method == RequestMethod::PUT)
                    ok = ok && curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK;
                ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                            static_cast<curl_off_t>(r.body.size())) == CURLE_OK;
                // curl keeps this pointer without copying, so the body must stay unchanged until
                // the transfer ends. The explicit size above lets it contain NUL bytes.
                ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data()) == CURLE_OK;
                break;
            default:
                return false;
        }
        return ok;
    }

    void Collect(std::vector<Finished>& out) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            std::int64_t status = NoResponse;
            if (msg->data.result == CURLE_OK) {
                long code = 0;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
                // A transfer that ended well but has no response code (0) stays NoResponse.
                if (code > 0) status = code;
            } else {
                status = t->tooLarge ? TooLarge : FailureStatus(msg->data.result);
                Log::Debug("http: " + t->request.uri + ": " +
                           (t->error[0] ? std::string(t->error) : curl_easy_strerror(msg->data.result)));
            }
            // msg is no longer valid after this call, so its result has to be read above. The
            // handle must also leave the multi before the transfer is destroyed below.
            curl_multi_remove_handle(multi, msg->easy_handle);
            // What arrived of a failed transfer is no reply.
            if (!Replied(status)) t->reply.clear();
            out.push_back({std::move(t->done), status, std::move(t->reply)});
            // Destroys the transfer, whose completion and reply have already been moved out; t
            // must not be used after this.
            running.remove_if([t](const auto& p) { return p.get() == t; });
        }
    }
};

CurlTransport::CurlTransport() : _impl(std::make_unique<Impl>()) {
    GlobalInit();
    _impl->multi = curl_multi_init();
}

// Transfers still running when the transport goes away (at exit) are dropped without a completion.
CurlTransport::~CurlTransport() {
    // Each easy handle leaves the multi before clear destroys it, and the multi itself is cleaned
    // up last.
    for (auto& t : _impl->running) curl_multi_remove_handle(_impl->multi, t->easy);
    _impl->running.clear();
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

void CurlTransport::Start(HttpRequest request, Completion done) {
    auto t = std::make_unique<Impl::Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    // Without a multi handle no easy handle is made, so one test below covers both failures.
    t->easy = _impl->multi ? curl_easy_init() : nullptr;
    // The tests run left to right: Configure gets a valid handle, and only a fully configured one
    // joins the multi.
    if (!t->easy || !_impl->Configure(*t) || curl_multi_add_handle(_impl->multi, t->easy) != CURLM_OK) {
        Log::Debug("http: cannot start a request to " + t->request.uri);
        _impl->failedEarly.push_back({std::move(t->done), NoResponse, {}});
        return;
    }
    _impl->running.push_back(std::move(t));
}

void CurlTransport::Poll(std::chrono::milliseconds maxWait) {
    std::vector<Impl::Finished> finished = std::move(_impl->failedEarly);
    // A moved-from vector has no guaranteed content. Emptied here, it can take early failures of
    // requests that the completions below start.
    _impl->failedEarly.clear();
    if (!_impl->running.empty()) {
        int active = 0;
        curl_multi_perform(_impl->multi, &active);
        _impl->Collect(finished);
        // Waits only when there is nothing to deliver yet and something is still moving, so a
        // ready completion is not held back.
        if (finished.empty() && active > 0 && maxWait.count() > 0) {
            curl_multi_poll(_impl->multi, nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
            curl_multi_perform(_impl->multi, &active);
            _impl->Collect(finished);
        }
    }
    // Completions run last: they may start new requests, which then join the next Poll.
    for (auto& f : finished) f.done(f.status, std::move(f.body));
}

std::size_t CurlTransport::InFlight() const {
    // Early failures count until Poll delivers them, so a caller polling down to zero does not
    // miss their completions.
    return _impl->running.size() + _impl->failedEarly.size();
}
