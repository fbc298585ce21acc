#pragma once
#include <cstdint>
#include <string>

#include "net/models/Json.h"
#include "net/models/Log.h"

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
PW_JSON_RECORD(EndMatchStruct)
