/*
 * Routes text to the installed backend, or to a string in memory; each direction falls back by
 * itself when its function is empty.
 */
#include "platform/Clipboard.h"

namespace {
struct State {
    std::string memory;
    Clipboard::Backend backend;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
    if (S().backend.set)
        S().backend.set(text);
    else
        S().memory = text;
}

std::string Clipboard::GetText() {
    return S().backend.get ? S().backend.get() : S().memory;
}

void Clipboard::Install(Backend backend) {
    S().backend = std::move(backend);
}
