#pragma once
// Bodies of the two realtime channels, written as compact JSON with their members in this order. The
// match rules build and read the in-match ones, so they depend on nothing but the records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/models/Board.h"
#include "net/models/Json.h"
#include "net/models/Log.h"

// ---- In-match channel ----

// A pawn move: the target cell and the side that moves (a device id, or "robot").
struct MoveStruct {
    Models::Cell cell;
    std::string deviceId;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("cell", s.cell);
        v("deviceId", s.deviceId);
    }
};

// A wall: its midpoint corner, the side that places it, its skin and type.
struct WallStruct {
    Models::Cell cell;
    std::string deviceId;
    std::string wallName;
    WallType wallType = WallType::HORIZONTAL;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("cell", s.cell);
        v("deviceId", s.deviceId);
        v("wallName", s.wallName);
        v("wallType", s.wallType);
    }
};

// The server's random draws for the computer rival's turn that follows tick `tickNumber` of room
// `roomName`, in the order the robot asks for them: the server plays the robot and takes from this
// device only the action the robot takes with these draws.
struct RobotDrawsStruct {
    std::string roomName;
    int tickNumber = 0;
    std::vector<int> draws;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("roomName", s.roomName);
        v("tickNumber", s.tickNumber);
        v("draws", s.draws);
    }
};

// A chat phrase, by its localisation key.
struct ChatStruct {
    std::string deviceId;
    std::string key;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("key", s.key);
    }
};

// The result of a match: who won (`deviceId`) and the two players as the match knew them. The board
// always reports WIN; the winner is told by the device id.
struct EndMatchStruct {
    std::string deviceId;
    bool isBot = false;
    std::string matchName;
    std::string playerOneDeviceId;
    std::string playerOneName;
    std::uint32_t playerOnePieceId = 0;
    std::uint32_t playerOneWallId = 0;
    std::string playerTwoDeviceId;
    std::string playerTwoName;
    std::uint32_t playerTwoPieceId = 0;
    std::uint32_t playerTwoWallId = 0;
    WinState winState = WinState::WIN;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("isBot", s.isBot);
        v("matchName", s.matchName);
        v("playerOneDeviceId", s.playerOneDeviceId);
        v("playerOneName", s.playerOneName);
        v("playerOnePieceId", s.playerOnePieceId);
        v("playerOneWallId", s.playerOneWallId);
        v("playerTwoDeviceId", s.playerTwoDeviceId);
        v("playerTwoName", s.playerTwoName);
        v("playerTwoPieceId", s.playerTwoPieceId);
        v("playerTwoWallId", s.playerTwoWallId);
        v("winState", s.winState);
    }
};

// The envelope of every match action: the room, the inner record and its signature (null for chat).
struct MatchMessageStruct {
    std::string roomName;
    nlohmann::ordered_json data;
    std::optional<std::string> hash;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("roomName", s.roomName);
        v("data", s.data);
        v("hash", s.hash);
    }
};

// Asks the server to seat this connection again in a match it already plays.
struct ForceJoinStruct {
    std::string deviceId;
    std::string matchName;
    std::string matchId;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("matchName", s.matchName);
        v("matchId", s.matchId);
    }
};

struct StartMatchStruct {
    std::string deviceId;
    std::string matchName;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("matchName", s.matchName);
    }
};

// ---- Lobby channel ----

enum class UserState : std::int32_t { ONLINE = 0, OFFLINE = 1, IN_MATCH = 2 };

struct AddPlayerStruct {
    std::string deviceId;
    std::string userTag;
    std::uint32_t userId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("userTag", s.userTag);
        v("userId", s.userId);
    }
};

struct AddFriendStruct {
    std::string friendTag;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("friendTag", s.friendTag);
    }
};

// Why the server turned a friend request down.
enum class FriendRefusal : std::int32_t { UNKNOWN_TAG = 0, ALREADY_FRIENDS = 1 };

// The server's answer to a friend request it did not pass on: the tag as it was sent, and why.
struct RefuseFriendStruct {
    std::string friendTag;
    FriendRefusal reason = FriendRefusal::UNKNOWN_TAG;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("friendTag", s.friendTag);
        v("reason", s.reason);
    }
};

struct AcceptFriendStruct {
    std::uint32_t playerOneId = 0;
    std::uint32_t playerTwoId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("playerOneId", s.playerOneId);
        v("playerTwoId", s.playerTwoId);
    }
};

// A state question: `userId` asks about `checkId`.
struct CheckUserStateStruct {
    std::uint32_t userId = 0;
    std::uint32_t checkId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("userId", s.userId);
        v("checkId", s.checkId);
    }
};

// A state answer: the state of `id`, for the asker `firstId`.
struct CheckOnlineUser {
    std::uint32_t id = 0;
    std::uint32_t firstId = 0;
    UserState state = UserState::ONLINE;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("id", s.id);
        v("firstId", s.firstId);
        v("state", s.state);
    }
};

PW_JSON_RECORD(MoveStruct)
PW_JSON_RECORD(WallStruct)
PW_JSON_RECORD(ChatStruct)
PW_JSON_RECORD(EndMatchStruct)
PW_JSON_RECORD(MatchMessageStruct)
PW_JSON_RECORD(ForceJoinStruct)
PW_JSON_RECORD(StartMatchStruct)
PW_JSON_RECORD(AddPlayerStruct)
PW_JSON_RECORD(AddFriendStruct)
PW_JSON_RECORD(RefuseFriendStruct)
PW_JSON_RECORD(AcceptFriendStruct)
PW_JSON_RECORD(CheckUserStateStruct)
PW_JSON_RECORD(CheckOnlineUser)
