#pragma once
// The board records as the server channels carry them: the rules' cells and walls with their JSON form,
// and the ticks of a match log.
#include <cstdint>
#include <string>

#include "net/models/Json.h"
#include "rules/Records.h"

namespace Models {

// One numbered event of a match log; `data` is the move or wall body as the server relayed it.
struct Tick {
    std::int32_t tickNumber = 0;
    Models::TickType tickType = Models::TickType::MOVE;
    nlohmann::ordered_json data;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("tickNumber", s.tickNumber);
        v("tickType", s.tickType);
        v("data", s.data);
    }
};

PW_JSON_RECORD(Cell)
PW_JSON_RECORD(Wall)
PW_JSON_RECORD(Tick)

}  // namespace Models
