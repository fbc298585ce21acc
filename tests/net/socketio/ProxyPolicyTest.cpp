#include <gtest/gtest.h>

#include "net/socketio/ProxyPolicy.h"

namespace socketio {
namespace {

TEST(SocketIoProxyPolicy, ChoosesTheProxyAsLibcurlDoes) {
    struct Case {
        ProxyVariables variables;
        bool secure;
        const char* host;
        const char* proxy;  // "host:port", or "" for a direct link
    };
    const Case cases[] = {
        {{}, false, "game.test", ""},
        {{"http://proxy.lan:3128", "", "", ""}, false, "game.test", "proxy.lan:3128"},
        // ws takes http_proxy, wss https_proxy; all_proxy stands in for either.
        {{"http://proxy.lan:3128", "", "", ""}, true, "game.test", ""},
        {{"http://plain:1", "http://secure:2", "", ""}, true, "game.test", "secure:2"},
        {{"", "", "http://any:3", ""}, true, "game.test", "any:3"},
        {{"http://plain:1", "", "http://any:3", ""}, false, "game.test", "plain:1"},
        // No scheme means http; no port means curl's 1080.
        {{"proxy.lan", "", "", ""}, false, "game.test", "proxy.lan:1080"},
        {{"http://[::1]:8888", "", "", ""}, false, "game.test", "::1:8888"},
        // no_proxy: a name and its subdomains (a leading dot or not), an address, a range, or everything.
        {{"http://p:1", "", "", "game.test"}, false, "game.test", ""},
        {{"http://p:1", "", "", "game.test"}, false, "eu.game.test", ""},
        {{"http://p:1", "", "", ".game.test"}, false, "eu.game.test", ""},
        {{"http://p:1", "", "", "game.test"}, false, "othergame.test", "p:1"},
        {{"http://p:1", "", "", "example.org, 127.0.0.1"}, false, "127.0.0.1", ""},
        {{"http://p:1", "", "", "10.0.0.0/8,localhost"}, false, "10.20.30.40", ""},
        {{"http://p:1", "", "", "10.0.0.0/8"}, false, "11.0.0.1", "p:1"},
        {{"http://p:1", "", "", "GAME.test"}, false, "Game.Test", ""},
        {{"http://p:1", "", "", "*"}, false, "anything", ""},
        {{"http://p:1", "", "", "[::1]"}, false, "::1", ""},
        // A tunnel needs an HTTP proxy: the others leave the link direct.
        {{"socks5://p:1080", "", "", ""}, false, "game.test", ""},
        {{"https://p:443", "", "", ""}, false, "game.test", ""},
    };
    for (const auto& c : cases) {
        const auto proxy = ProxyFor(c.variables, c.secure, c.host);
        const std::string got = proxy ? proxy->host + ":" + proxy->port : "";
        EXPECT_EQ(got, c.proxy) << "http_proxy=" << c.variables.http << " https_proxy=" << c.variables.https
                                << " all_proxy=" << c.variables.all << " no_proxy=" << c.variables.noProxy
                                << (c.secure ? " wss://" : " ws://") << c.host;
    }
}

TEST(SocketIoProxyPolicy, CredentialsInTheProxyAddressBecomeBasicAuthorization) {
    const auto proxy = ProxyFor({"http://ava:s%20cret%40x@proxy.lan:3128", "", "", ""}, false, "game.test");
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->authorization, "Basic YXZhOnMgY3JldEB4");  // ava:s cret@x
    EXPECT_EQ(ProxyFor({"http://proxy.lan:3128", "", "", ""}, false, "game.test")->authorization, "");
}

}  // namespace
}  // namespace socketio
