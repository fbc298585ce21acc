// The server's records read from any text: a reply either fails cleanly or reads as a record whose
// written form reads back as the same record. The first byte picks the record, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/models/Models.h"
#include "net/models/Realtime.h"

namespace {

template <class T>
void RoundTrip(std::string_view text) {
    auto record = Models::Parse<T>(text);
    if (!record) return;
    const std::string written = Models::Write(*record);
    auto again = Models::Parse<T>(written);
    if (!again || Models::Write(*again) != written) {
        std::fprintf(stderr, "record does not read back from its own text: %s\n", written.c_str());
        std::abort();
    }
}

void LogTicks(std::string_view text) {
    auto log = Models::Parse<Models::Log>(text);
    if (!log) return;
    RoundTrip<Models::Log>(text);
    if (auto ticks = log->Ticks()) RoundTrip<std::vector<Models::Tick>>(Models::Write(*ticks));
}

using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {
    RoundTrip<Models::User>,
    LogTicks,
    RoundTrip<std::vector<Models::Log>>,
    RoundTrip<std::vector<Models::Match>>,
    RoundTrip<std::vector<Models::ShopCoin>>,
    RoundTrip<std::vector<Models::Asset>>,
    RoundTrip<std::vector<Models::Inbox>>,
    RoundTrip<std::vector<Models::Leaderboard>>,
    RoundTrip<std::vector<Models::AvatarContent>>,
    RoundTrip<Models::Config>,
    RoundTrip<GiftCode>,
    RoundTrip<Models::UserInfo>,
    RoundTrip<Models::UserAsset>,
    RoundTrip<std::vector<Models::TinyUser>>,
    RoundTrip<std::vector<Models::Tick>>,
    RoundTrip<EndMatchStruct>,
    RoundTrip<MatchMessageStruct>,
    RoundTrip<MoveStruct>,
    RoundTrip<WallStruct>,
    RoundTrip<StartMatch>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Reader read = kReaders[data[0] % std::size(kReaders)];
    read(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}
