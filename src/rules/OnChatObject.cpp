/*
 * Passes the phrase key on only when a label is wired.
 */
#include "rules/OnChatObject.h"

void OnChatObject::Set(const std::string& key) {
    if (_chatLabel) _chatLabel->SetKey(key);
}
