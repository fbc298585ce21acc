#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/models/Models.h"

namespace {

// ordered_json keeps the order of insertion; a plain nlohmann::json sorts its keys and would hide
// the order under test.
std::vector<std::string> Keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    return keys;
}

// The values are chosen to differ from the defaults, so that a member lost in the mapping shows in
// a round trip. The ID is above INT32_MAX and gold is negative, which would expose a mix-up of
// signed and unsigned fields.
Models::User SampleUser() {
    Models::User u;
    u.ID = 4000000000u;
    u.deviceId = "dev-1";
    // The escapes stand for Arabic letters, so the name takes several bytes per character in
    // UTF-8.
    u.name = "\u0639\u0644\u06cc";
    u.gold = -5;
    u.trophy = 3;
    u.win = 2;
    u.lose = 1;
    u.xp = 420;
    u.tag = "#AB12";
    u.userAssets = {{1, 7}, {2, 9}};
    u.freeCoinVideoList.freeCoinVideos = {{true, 10}, {false, 20}};
    u.freeCoinVideoList.remainingTime = 12.5f;
    u.userFriends = {{11, "Sara"}};
    u.avatarItems = {{3, AvatarContentType::EYE, "eye-2", "A0B1C2", true}};
    u.pieceId = 7;
    u.wallId = 9;
    u.avatarId = 1;
    return u;
}

TEST(RecordJson, MembersAreWrittenInDeclaredOrderAndCompact) {
    EXPECT_EQ(Keys(Models::ToJson(Models::User{})),
              (std::vector<std::string>{"ID", "deviceId", "name", "gold", "trophy", "win", "lose", "xp",
                                        "tag", "userAssets", "freeCoinVideoList", "userFriends",
                                        "avatarItems", "pieceId", "wallId", "avatarId", "paidSpins"}));
    EXPECT_EQ(Keys(Models::ToJson(Models::Log{})),
              (std::vector<std::string>{"ID", "playerOneDeviceId", "playerTwoDeviceId", "playerOneName",
                                        "playerTwoName", "playerOneWinState", "data", "playerOnePieceId",
                                        "playerTwoPieceId", "playerOneWallId", "playerTwoWallId", "matchName",
                                        "playerOneAvatars", "playerTwoAvatars"}));

    EXPECT_EQ(Models::Write(Models::RegisterStruct{"D", "N"}), R"({"deviceId":"D","name":"N"})");
    EXPECT_EQ(Models::Write(Models::SelectAssetStruct{7, AssetType::WALL}), R"({"assetId":7,"assetType":1})");
    EXPECT_EQ(Models::Write(Models::FortuneStruct{"fortuneWheel", "t", 250}),
              R"({"shopName":"fortuneWheel","token":"t","amount":250})");
    EXPECT_EQ(Models::Write(Models::AvatarStruct{{{3, AvatarContentType::EYE, "eye-2", "A0B1C2", true}}}),
              R"({"avatars":[{"ID":3,"contentType":10,"name":"eye-2","color":"A0B1C2","use":true}]})");
    EXPECT_EQ(Models::Write(StartMatch{12, "Ali", 13, "friend_12"}),
              R"({"userId":12,"userName":"Ali","friendId":13,"matchName":"friend_12"})");
}

TEST(RecordJson, AFriendMatchIsNamedAfterItsInviter) {
    EXPECT_EQ(FriendMatchName(12), "friend_12");
    EXPECT_EQ(FriendMatchName(0), "friend_0");
    for (const char* name : {"friend_12", "friend_"}) EXPECT_TRUE(IsFriendMatchName(name)) << name;
    for (const char* name : {"", "friend", "Tehran", "12"}) EXPECT_FALSE(IsFriendMatchName(name)) << name;
}

TEST(RecordJson, EnumerationsAndFloatsAreWrittenAsPlainNumbers) {
    // The remaining time is a float. Widened to double, 0.1f would print as 0.10000000149011612,
    // so the expected 0.1 requires the shortest text that fits a float.
    Models::ShopCoin coin{"dev.pathwalls.game.goldpack1", 500, 12000, false, 0.1f, ShopType::DEFAULT};
    EXPECT_EQ(Models::Write(coin),
              R"({"name":"dev.pathwalls.game.goldpack1","amount":500,"price":12000,"hasPurchased":false,)"
              R"("remainingTime":0.1,"shopType":2})");
    Models::Wall wall{{4, 5}, WallType::VERTICAL, "Wall-IDle"};
    EXPECT_EQ(Models::Write(wall), R"({"Cell":{"x":4,"y":5},"WallType":1,"wallName":"Wall-IDle"})");
}

TEST(RecordJson, RoundTripKeepsEveryField) {
    Models::User u = SampleUser();
    auto back = Models::Parse<Models::User>(Models::Write(u));
    ASSERT_TRUE(back);
    // Comparing the two written texts covers the members that have no check of their own below.
    EXPECT_EQ(Models::Write(*back), Models::Write(u));
    EXPECT_EQ(back->ID, 4000000000u);
    EXPECT_EQ(back->name, u.name);
    EXPECT_EQ(back->avatarItems, u.avatarItems);
    EXPECT_FLOAT_EQ(back->freeCoinVideoList.remainingTime, 12.5f);
}

TEST(RecordJson, UnknownMembersAreIgnoredAndMissingOrNullOnesKeepDefaults) {
    // Three ways of having no value are mixed here: null for name and avatarItems, no entry at all
    // for xp and userFriends, and a nested record that holds only an unknown member. In each of
    // them the default stays.
    auto u = Models::Parse<Models::User>(
        R"({"ID":5,"name":null,"gold":30,"extra":{"deep":[1,2]},"freeCoinVideoList":{"future":true},)"
        R"("avatarItems":null,"tag":"#X"})");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ID, 5u);
    EXPECT_EQ(u->gold, 30);
    EXPECT_EQ(u->name, "");
    EXPECT_EQ(u->tag, "#X");
    EXPECT_TRUE(u->userFriends.empty());
    EXPECT_TRUE(u->avatarItems.empty());
    EXPECT_TRUE(u->freeCoinVideoList.freeCoinVideos.empty());
    EXPECT_EQ(u->xp, 0);

    auto empty = Models::Parse<Models::Inbox>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->inboxType, InboxType::DEFAULT);
}

TEST(RecordJson, NumbersAreReadWithinTheirFieldsRange) {
    // 5.0 has no fraction and is accepted for an integer field; the next test shows 1.5 being
    // refused.
    auto whole = Models::Parse<Models::Config>(R"({"key":"k","value":5.0})");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->value, 5);
    // The other direction works too: a JSON integer is read into a float field.
    auto coin = Models::Parse<Models::ShopCoin>(R"({"remainingTime":86400,"shopType":1})");
    ASSERT_TRUE(coin);
    EXPECT_FLOAT_EQ(coin->remainingTime, 86400.f);
    EXPECT_EQ(coin->shopType, ShopType::FORTUNE);
    // These are the outermost values of the fields, the lowest signed and the highest unsigned
    // 32-bit number, and neither may be rejected or wrapped.
    auto biggest = Models::Parse<Models::Leaderboard>(R"({"rank":-2147483648,"userId":4294967295})");
    ASSERT_TRUE(biggest);
    EXPECT_EQ(biggest->rank, INT32_MIN);
    EXPECT_EQ(biggest->userId, 4294967295u);
}

TEST(RecordJson, WrongTypedMembersFailTheReadCleanly) {
    // One unfit member is enough to make the whole read fail, even inside a nested list, so a
    // caller never gets a partly filled user. 2147483648 is one more than INT32_MAX and must be
    // refused, not wrapped to a negative amount.
    const char* cases[] = {
        R"({"gold":"12"})",            // number as text
        R"({"name":5})",               // number for a string
        R"({"userAssets":{"ID":1}})",  // object for a list
        R"({"userAssets":[{"ID":"x"}]})",
        R"({"freeCoinVideoList":[]})",                                  // list for a record
        R"({"freeCoinVideoList":{"freeCoinVideos":[{"isClaim":1}]}})",  // number for a bool
        R"({"ID":-1})",                                                 // negative identifier
        R"({"gold":2147483648})",                                       // beyond 32 bits
        R"({"xp":1.5})",                                                // not a whole number
        R"({"avatarItems":[{"contentType":"HAIR"}]})",                  // enumeration by name
        R"([])",
        R"("user")",
        R"(null)",
        R"({"gold":1)",  // not JSON
        "",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(Models::Parse<Models::User>(text, &error)) << text;
        // A refusal has to come with a reason, also for text that is not JSON at all.
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Copying or writing a deeply nested value recurses once per level: such texts are refused unparsed.
TEST(RecordJson, DeeplyNestedTextIsRefusedBeforeItIsParsed) {
    // The brackets are balanced, so the text is valid JSON and depth is the only ground for
    // refusing it; the check for "nested" in the error confirms that ground.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string error;
    EXPECT_FALSE(Models::Parse<Models::User>(R"({"name":"a","extra":)" + deep + "}", &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    // The data member of a Log takes JSON of various shapes, so the depth limit has to hold there
    // as well.
    EXPECT_FALSE(Models::Parse<Models::Log>(R"({"data":)" + deep + "}"));

    // deeper is the expected answer to whether the nesting goes beyond maxDepth. "[[1]]" is two
    // levels deep, which exceeds 1 but not 2, and objects count like arrays. Neighbours do not add
    // up: "[][][][]" stays at depth 1, and although it is not a single JSON document it still gets
    // an answer.
    struct Case {
        std::string text;
        int maxDepth;
        bool deeper;
    } cases[] = {
        {"[[1]]", 1, true},
        {"[[1]]", 2, false},
        {R"({"a":{"b":[]}})", 2, true},
        {R"(["[[[[", "\"[[{", "\\"])", 1, false},  // brackets and escaped quotes inside strings
        {"[][][][]", 1, false},
        {"[[]][[]]", 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(NestsDeeperThan(c.text, c.maxDepth), c.deeper) << c.text;
    // Sixty levels must still be read, so the limit that Parse applies cannot be lower than that.
    const std::string nested60 = std::string(60, '[') + std::string(60, ']');
    EXPECT_TRUE(Models::Parse<std::vector<nlohmann::ordered_json>>(nested60));
}

// JSON has no raw NUL anywhere: a text with one is refused, whatever stands on either side of it.
TEST(RecordJson, TextWithANulByteIsRefused) {
    using namespace std::string_literals;
    // The s suffix makes std::string values, since a char pointer would end at the NUL. The byte
    // stands after a document, between two documents, inside a string and at the very start.
    for (const std::string& text : {R"({"name":"a"})"s + '\0', R"({"name":"a"})"s + '\0' + R"({"name":"b"})",
                                    R"({"name":"a)"s + '\0' + R"("})", "\0"s + R"({"name":"a"})"}) {
        std::string error;
        EXPECT_FALSE(Models::Parse<Models::User>(text, &error)) << text;
        EXPECT_NE(error.find("NUL"), std::string::npos) << error;
        // The lower-level parser refuses the same texts, with a discarded value instead of an
        // error text.
        EXPECT_TRUE(ParseBoundedJson(text).is_discarded());
    }
    EXPECT_TRUE(Models::Parse<Models::User>(R"({"name":"a\u0000b"})"));  // an escaped NUL is text
}

TEST(RecordJson, NlohmannConversionsUseTheSameMapping) {
    nlohmann::json plain = Models::Cell{3, 4};
    EXPECT_EQ(plain.dump(), R"({"x":3,"y":4})");
    // The keys of data are given as z before a, so the check of Dump shows that a tick keeps the
    // order it was read with.
    auto tick = nlohmann::ordered_json::parse(R"({"tickNumber":3,"tickType":1,"data":{"z":1,"a":2}})")
                    .get<Models::Tick>();
    EXPECT_EQ(tick.tickType, TickType::ADD_WALL);
    EXPECT_EQ(Models::Dump(tick.data), R"({"z":1,"a":2})");
    // Used directly, the conversion reports a wrong type by throwing JsonError, where Parse would
    // return an empty result.
    EXPECT_THROW(nlohmann::json::parse(R"({"x":"3"})").get<Models::Cell>(), Models::JsonError);
}

TEST(RecordJson, TextThatIsNotUtf8IsWrittenWithoutThrowing) {
    // The byte ff cannot occur in UTF-8. It is replaced by U+FFFD, the bytes ef bf bd, whereas
    // nlohmann's dump throws on such text by default.
    Models::RegisterStruct body{"D", std::string("bad\xff")};
    EXPECT_EQ(Models::Write(body), "{\"deviceId\":\"D\",\"name\":\"bad\xef\xbf\xbd\"}");
}

TEST(LogRecord, DataAsStringOrAsArrayGivesTheSameTicks) {
    const std::string ticks =
        R"([{"tickNumber":1,"tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"d1"}},)"
        R"({"tickNumber":2,"tickType":2,"data":null}])";
    auto asArray = Models::Parse<Models::Log>(R"({"ID":9,"data":)" + ticks + "}");
    // dump() on a JSON string adds the quotes and escapes, so data holds the same tick list as
    // text inside a string.
    auto asString = Models::Parse<Models::Log>(R"({"ID":9,"data":)" + nlohmann::json(ticks).dump() + "}");
    ASSERT_TRUE(asArray && asString);
    // Both forms must give the same text, so code that uses DataText need not know which one
    // arrived.
    EXPECT_EQ(asArray->DataText(), asString->DataText());
    auto a = asArray->Ticks();
    auto b = asString->Ticks();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->size(), 2u);
    EXPECT_EQ(Models::Write(*a), Models::Write(*b));
    EXPECT_EQ((*a)[0].tickType, TickType::MOVE);
    EXPECT_EQ((*a)[0].data["cell"]["y"], 2);
    EXPECT_EQ((*a)[1].tickType, TickType::TIME_OUT);
}

TEST(LogRecord, DataWithoutATickListGivesNoTicks) {
    // Reading the record succeeds in all four cases, because data is not checked until Ticks
    // interprets it. The cases are no data, text that is not JSON, an object instead of a list,
    // and a tick type given by name.
    for (const char* text : {R"({"ID":1})", R"({"ID":1,"data":"not json"})", R"({"ID":1,"data":"{\"a\":1}"})",
                             R"({"ID":1,"data":[{"tickType":"MOVE"}]})"}) {
        auto log = Models::Parse<Models::Log>(text);
        ASSERT_TRUE(log) << text;
        EXPECT_FALSE(log->Ticks()) << text;
    }
    // An empty list is a valid answer and differs from having none: Ticks returns a value, and
    // that value holds no ticks.
    auto empty = Models::Parse<Models::Log>(R"({"data":"[]"})");
    ASSERT_TRUE(empty && empty->Ticks());
    EXPECT_TRUE(empty->Ticks()->empty());
}

TEST(CurrentUser, StartsEmptyAndChangesOnlyWhenSet) {
    Models::User::SetInstance({});
    EXPECT_EQ(Models::User::Instance().ID, 0u);
    Models::User::SetInstance(SampleUser());
    Models::User other;
    // Changing a separate User object must leave the current one alone; only SetInstance or
    // writing through Instance() changes it.
    other.ID = 99;
    EXPECT_EQ(Models::User::Instance().ID, 4000000000u);
    Models::User::Instance().gold = 77;
    EXPECT_EQ(Models::User::Instance().gold, 77);
    // The instance is shared by the whole process, so the sample user is cleared for whatever test
    // runs next.
    Models::User::SetInstance({});
}

}  // namespace
