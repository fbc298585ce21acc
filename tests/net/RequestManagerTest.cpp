#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "FakeTransport.h"
#include "net/RequestManager.h"

namespace {

const std::string kSalt = "k7Qm2xVd9LpR4sWz8N";

std::string Base64Decode(const std::string& in) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int value = 0, bits = -8;
    for (char c : in) {
        if (c == '=') break;
        value = (value << 6) + static_cast<int>(alphabet.find(c));
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// The Basic credentials of an AUTHORIZATION value, decoded.
std::string Credentials(const std::string& authorization) {
    EXPECT_EQ(authorization.rfind("Basic ", 0), 0u) << authorization;
    return Base64Decode(authorization.substr(6));
}

class RequestManagerTest : public ::testing::Test {
  protected:
    RequestManagerTest() {
        auto t = std::make_unique<FakeTransport>();
        transport = t.get();
        requests = std::make_unique<RequestManager>(std::move(t), kSalt);
    }
    FakeTransport* transport;
    std::unique_ptr<RequestManager> requests;
};

TEST(Sha256, KnownDigestsAsLowerCaseHex) {
    EXPECT_EQ(RequestManager::ComputeSha256Hash(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(RequestManager::ComputeSha256Hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // UTF-8 bytes of "سلام"
    EXPECT_EQ(RequestManager::ComputeSha256Hash("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"),
              "bda1fa48345336618741fd2c4bc02809eb099c49a9b02fb5056401ab6d4dc3e6");
    const std::regex hex64("[0-9a-f]{64}");
    for (const std::string& text :
         {std::string(), std::string("a"), std::string(1000, 'x'), std::string("\0\xff", 2)})
        EXPECT_TRUE(std::regex_match(RequestManager::ComputeSha256Hash(text), hex64));
}

TEST(Authenticate, BasicOfLatin1Credentials) {
    EXPECT_EQ(RequestManager::authenticate("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(RequestManager::authenticate("", ""), "Basic Og==");
    struct Case {
        std::string user, bytes;
    } cases[] = {
        {"\xc3\xa9", "\xe9"},       // é is one Latin-1 byte
        {"\xc3\xbf", "\xff"},       // ÿ, the last Latin-1 character
        {"\xd8\xb4", "?"},          // Persian letter: outside Latin-1
        {"\xf0\x9f\x98\x80", "?"},  // four-byte character
        {"\xff", "?"},              // broken UTF-8
        {"a\xc3", "a?"},            // truncated sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(Credentials(RequestManager::authenticate(c.user, "p")), c.bytes + ":p") << c.user;
}

TEST_F(RequestManagerTest, GetIsSignedWithTheIdentityAndSaltOnly) {
    requests->Send(
        RequestMethod::GET, "http://h/config", [](auto, auto) {}, "device-D", "");
    const HttpRequest& r = transport->Last();
    EXPECT_EQ(r.method, RequestMethod::GET);
    EXPECT_EQ(r.uri, "http://h/config");
    EXPECT_EQ(r.body, "");
    EXPECT_FALSE(transport->Header("Content-Type"));
    EXPECT_EQ(Credentials(*transport->Header("AUTHORIZATION")),
              "device-D:" + RequestManager::ComputeSha256Hash("device-D" + kSalt));
}

TEST_F(RequestManagerTest, GetBodyEntersOnlyTheDigest) {
    requests->Send(
        RequestMethod::GET, "http://h/x", [](auto, auto) {}, "D", "{\"a\":1}");
    EXPECT_EQ(transport->Last().body, "");
    EXPECT_EQ(Credentials(*transport->Header("AUTHORIZATION")),
              "D:" + RequestManager::ComputeSha256Hash("D{\"a\":1}" + kSalt));
}

TEST_F(RequestManagerTest, PostCarriesTheExactBodyAndItsSignature) {
    const std::string body = "{\"deviceId\":\"D\",\"name\":\"\xd8\xb9\xd9\x84\xdb\x8c\"}";
    requests->Send(
        RequestMethod::POST, "http://h/user/register", [](auto, auto) {}, "D", body);
    const HttpRequest& r = transport->Last();
    EXPECT_EQ(r.method, RequestMethod::POST);
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(transport->Header("Content-Type"), "application/json");
    std::string password = Credentials(*transport->Header("AUTHORIZATION")).substr(2);
    EXPECT_EQ(password, RequestManager::ComputeSha256Hash("D" + body + kSalt));

    std::string changed = body;
    changed[2] = 'D';
    requests->Send(
        RequestMethod::POST, "http://h/user/register", [](auto, auto) {}, "D", changed);
    EXPECT_NE(Credentials(*transport->Header("AUTHORIZATION")).substr(2), password);
}

TEST_F(RequestManagerTest, EmptyIdentitySignsBodyAndSalt) {
    requests->Send(
        RequestMethod::POST, "http://h/pg/send", [](auto, auto) {}, "", "{}");
    EXPECT_EQ(Credentials(*transport->Header("AUTHORIZATION")),
              ":" + RequestManager::ComputeSha256Hash("{}" + kSalt));
}

TEST_F(RequestManagerTest, PutAlwaysSendsJsonAndEmptyAuthorizationIsLeftOut) {
    requests->PutRequest("http://h/p", "", "", [](auto, auto) {});
    EXPECT_EQ(transport->Last().method, RequestMethod::PUT);
    EXPECT_EQ(transport->Header("Content-Type"), "application/json");
    EXPECT_FALSE(transport->Header("AUTHORIZATION"));
    requests->GetRequest(
        "http://h/g", [](auto, auto) {}, "");
    EXPECT_TRUE(transport->Last().headers.empty());
}

TEST_F(RequestManagerTest, StatusAndBodyReachTheCallbackUnjudged) {
    std::vector<std::pair<std::int64_t, std::string>> got;
    auto record = [&](std::int64_t status, std::string text) { got.emplace_back(status, text); };
    requests->Send(RequestMethod::GET, "http://h/a", record, "D", "");
    requests->Send(RequestMethod::GET, "http://h/b", record, "D", "");
    requests->Send(RequestMethod::GET, "http://h/c", record, "D", "");
    transport->Reply(RequestManager::NoResponse, "", 2);
    transport->Reply(404, "not here", 0);
    transport->Reply(200, "[]", 1);
    EXPECT_TRUE(got.empty()) << "callbacks run from Poll only";
    requests->Poll();
    EXPECT_EQ(got, (std::vector<std::pair<std::int64_t, std::string>>{
                       {RequestManager::NoResponse, ""}, {404, "not here"}, {200, "[]"}}));
}

TEST_F(RequestManagerTest, LimitsTravelWithEveryRequest) {
    requests->limits.connectTimeout = std::chrono::milliseconds(50);
    requests->limits.lowSpeedTime = std::chrono::seconds(1);
    requests->Send(
        RequestMethod::POST, "http://h/x", [](auto, auto) {}, "D", "{}");
    EXPECT_EQ(transport->Last().limits.connectTimeout, std::chrono::milliseconds(50));
    EXPECT_EQ(transport->Last().limits.lowSpeedTime, std::chrono::seconds(1));
    EXPECT_EQ(transport->Last().limits.lowSpeedBytesPerSecond, 1);
    EXPECT_EQ(HttpLimits{}.connectTimeout, std::chrono::seconds(10));
    EXPECT_EQ(HttpLimits{}.lowSpeedTime, std::chrono::seconds(20));
}

}  // namespace
