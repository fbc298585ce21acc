#pragma once
#include <cstdint>
#include <string>

// Stand-in for the game-analytics service: every event is appended as one JSON line to a file (the data
// directory's "analytics.jsonl" in the game), so what was sent can be read back. Without a file the
// events only go to the debug log.
//
//   {"type":"design","event":"ui:show:ShopPanel"}
//   {"type":"resource","flow":"source","currency":"coin","amount":50,"itemType":"shop","itemId":"free_coin"}
//   {"type":"error","severity":"error","message":"..."}
class AnalyticsManager {
  public:
    AnalyticsManager() = delete;
    enum class FlowType { Source, Sink };

    static void SetFile(const std::string& path);
    static const std::string& File();

    static void NewDesignEvent(const std::string& event);
    static void NewResourceEvent(FlowType flow, const std::string& currency, std::int32_t amount,
                                 const std::string& itemType, const std::string& itemId);
    static void NewErrorEvent(const std::string& severity, const std::string& message);
};
