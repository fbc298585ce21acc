// An https server whose certificate this machine does not trust (self-signed, made for the test): the
// transfer fails with a status of its own, so that the player is told about the certificate rather than a
// network that is down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "net/CurlTransport.h"
#include "net/RequestManager.h"

namespace {

TEST(CurlTransportCertificate, AnUntrustedCertificateIsToldApartFromOtherFailures) {
    char pattern[] = "/tmp/pw-curl-tls-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string dir = pattern;
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a test certificate";
    // Prints its port; ends when a client gives up on its handshake, or after half a minute.
    const std::string serve =
        "exec node -e '"
        "const fs = require(\"fs\"); const d = process.argv[1];"
        "const s = require(\"https\").createServer({key: fs.readFileSync(d + \"/key.pem\"),"
        " cert: fs.readFileSync(d + \"/cert.pem\")}, (q, r) => r.end(\"{}\"));"
        "s.on(\"tlsClientError\", () => process.exit(0));"
        "s.listen(0, \"127.0.0.1\", () => console.log(s.address().port));"
        "setTimeout(() => process.exit(0), 30000);' " +
        dir;
    FILE* server = popen(serve.c_str(), "r");
    ASSERT_NE(server, nullptr);
    int port = 0;
    ASSERT_EQ(std::fscanf(server, "%d", &port), 1) << "node did not start an https server";

    RequestManager requests(std::make_unique<CurlTransport>(), "salt");
    std::int64_t status = 0;
    int calls = 0;
    requests.Send(
        RequestMethod::GET, "https://127.0.0.1:" + std::to_string(port) + "/config",
        [&](std::int64_t s, std::string) {
            status = s;
            ++calls;
        },
        "D", "");
    while (requests.InFlight() > 0) requests.Poll(std::chrono::milliseconds(50));
    pclose(server);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, HttpTransport::CertificateRejected);
}

}  // namespace
