// Play over TLS, as `scripts/play --host --tls` sets it up: the dev server serves https and wss with a
// certificate a private authority signed, and games that trust that authority (--ca-file) find it by one
// https address, pair in an arena and see each other's move. A certificate that does not name the server,
// or an authority the game does not trust, stops the game at its first request, saying so.
#include "MenuFlow.h"
#include "TestAuthority.h"

using namespace MenuFlow;

namespace {

DevServer::Options TlsOptions(const TestAuthority& authority, const std::string& certificate) {
    auto options = Options();
    options.lan = true;
    options.tlsCert = authority.CertFile(certificate);
    options.tlsKey = authority.KeyFile(certificate);
    return options;
}

}  // namespace

TEST(E2eTlsPlay, TwoGamesThatTrustThePrivateAuthorityPlayOverHttpsAndWss) {
    TestAuthority authority;
    ASSERT_EQ(authority.error(), "");
    ASSERT_TRUE(authority.Issue("server", "IP:127.0.0.1"));
    DevServer server(TlsOptions(authority, "server"));
    ASSERT_EQ(server.error(), "");
    const std::string base = "https://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(server.serverUri(), base);
    const std::vector<std::string> args = {"--server", base, "--ca-file", authority.caFile()};
    GameProcess ava(args);
    GameProcess bea(args);
    MeetAndExchangeAMove(ava, bea);
}

TEST(E2eTlsPlay, AServerTheGameCannotTrustIsRefusedAtTheFirstRequest) {
    TestAuthority authority;
    ASSERT_EQ(authority.error(), "");
    ASSERT_TRUE(authority.Issue("server", "IP:127.0.0.1"));
    ASSERT_TRUE(authority.Issue("elsewhere", "DNS:elsewhere.example"));
    struct Case {
        const char* what;
        const char* certificate;
        bool trustsAuthority;
    };
    const Case cases[] = {
        {"a certificate for another name", "elsewhere", true},
        {"an authority the game does not know", "server", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevServer server(TlsOptions(authority, c.certificate));
        ASSERT_EQ(server.error(), "");
        const std::string where = "127.0.0.1:" + std::to_string(server.port());
        std::vector<std::string> args = {"--server", "https://" + where};
        if (c.trustsAuthority) args.insert(args.end(), {"--ca-file", authority.caFile()});
        GameProcess game(args);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ServerProblemPanel"); }));
        std::string text = Localized("dialog_server_certificate");
        text.replace(text.find("{0}"), 3, where);
        EXPECT_EQ(game.Text("ServerProblemLabel"), text);
        EXPECT_EQ(game.Quit(), 0);
    }
}
