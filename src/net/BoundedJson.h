#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

// JSON from outside (a server's reply, a received packet) is parsed only when it nests no deeper than
// kMaxJsonDepth: the library copies and writes nested values recursively, so a short text of deeply
// nested brackets would otherwise exhaust the stack later, when the value is copied or logged.
inline constexpr int kMaxJsonDepth = 64;

// Whether the text opens more than maxDepth arrays and objects inside one another; brackets inside
// strings do not count. Texts that are not JSON give an answer too, which the parser then refuses.
bool NestsDeeperThan(std::string_view text, int maxDepth);

// Why the text is refused before it reaches the parser, or null when it may be parsed. JSON has no raw NUL
// anywhere, and the library takes a NUL for the end of the input, so whatever follows one would be
// silently ignored rather than refused.
const char* RefusedJsonText(std::string_view text);

// The parsed value; a discarded one when the text is not JSON, holds a NUL or nests too deeply.
template <class J = nlohmann::ordered_json>
J ParseBoundedJson(std::string_view text) {
    if (RefusedJsonText(text)) return J(J::value_t::discarded);
    return J::parse(text.begin(), text.end(), nullptr, false);
}
