#pragma once
#include <cstdint>

// What a paid or rewarded claim does with the game server's answer. Only the server's final word ends
// a claim: its expected record, or a refusal that the token is not valid (403) or was credited to
// another purchase (409). A passing failure (no answer, a server error, a 2xx whose body is not the
// record) is tried again; a refusal that may be a mistake on our side (a bad signature, an unknown
// product, a malformed request) keeps the claim for a later start and says so.
namespace ServerAnswer {

enum class Outcome { Done, Retry, Keep, Drop };

// status: the HTTP status, 0 when no answer came; expectedBody: whether a 2xx body is the record asked for.
Outcome Judge(std::int64_t status, bool expectedBody);

}  // namespace ServerAnswer
