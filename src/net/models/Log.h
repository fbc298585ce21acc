#pragma once
// One finished match of the user's history, with the ticks a replay is built from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/models/Avatar.h"
#include "net/models/Board.h"
#include "net/models/Json.h"

enum class WinState : std::int32_t { WIN = 0, LOSE = 1, DRAW = 2 };

namespace Models {

using ::WinState;

struct Log {
    std::uint32_t ID = 0;
    std::string playerOneDeviceId;
    std::string playerTwoDeviceId;
    std::string playerOneName;
    std::string playerTwoName;
    WinState playerOneWinState = WinState::WIN;
    // The server sends the tick list either as an array or as a string holding the array's text;
    // the value is kept as it came, and DataText/Ticks read both forms.
    nlohmann::ordered_json data;
    std::uint32_t playerOnePieceId = 0;
    std::uint32_t playerTwoPieceId = 0;
    std::uint32_t playerOneWallId = 0;
    std::uint32_t playerTwoWallId = 0;
    std::string matchName;
    // What each player wears, for the replay's portraits; servers that leave them out give empty lists.
    std::vector<UserAvatar> playerOneAvatars;
    std::vector<UserAvatar> playerTwoAvatars;

    // The JSON text of the tick list: the string itself, or the compact text of any other value.
    std::string DataText() const;
    // The tick list; empty when `data` holds no readable list of ticks.
    std::optional<std::vector<Tick>> Ticks() const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("playerOneDeviceId", s.playerOneDeviceId);
        v("playerTwoDeviceId", s.playerTwoDeviceId);
        v("playerOneName", s.playerOneName);
        v("playerTwoName", s.playerTwoName);
        v("playerOneWinState", s.playerOneWinState);
        v("data", s.data);
        v("playerOnePieceId", s.playerOnePieceId);
        v("playerTwoPieceId", s.playerTwoPieceId);
        v("playerOneWallId", s.playerOneWallId);
        v("playerTwoWallId", s.playerTwoWallId);
        v("matchName", s.matchName);
        v("playerOneAvatars", s.playerOneAvatars);
        v("playerTwoAvatars", s.playerTwoAvatars);
    }
};

PW_JSON_RECORD(Log)

}  // namespace Models
