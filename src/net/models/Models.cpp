/*
 * Keeps one User in a function-local static, and reads match ticks through their JSON text.
 */
#include "net/models/Log.h"
#include "net/models/User.h"

namespace Models {

namespace {
User& CurrentUser() {
    static User user;
    return user;
}
}  // namespace

User& User::Instance() {
    return CurrentUser();
}

// Assigns in place, so references from Instance() stay valid and see the new user.
void User::SetInstance(User user) {
    CurrentUser() = std::move(user);
}

std::string Log::DataText() const {
    return data.is_string() ? data.get<std::string>() : Dump(data);
}

std::optional<std::vector<Tick>> Log::Ticks() const {
    return Parse<std::vector<Tick>>(DataText());
}

}  // namespace Models
