#pragma once
// The analytics' lines written while a capture lives: they go to a file of its own, read back as JSON.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "menus/AnalyticsManager.h"

class AnalyticsCapture {
  public:
    explicit AnalyticsCapture(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("pw-" + name + "-events-" + std::to_string(::getpid()) + ".jsonl")) {
        std::filesystem::remove(path_);
        AnalyticsManager::SetFile(path_.string());
    }
    ~AnalyticsCapture() {
        AnalyticsManager::SetFile("");
        std::filesystem::remove(path_);
    }
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    // Every line written so far, in order.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // The "event" member of every line ("" for lines without one).
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& line : Lines()) events.push_back(line.value("event", ""));
        return events;
    }
    // Forgets what was written so far.
    void Clear() const { std::filesystem::remove(path_); }

  private:
    std::filesystem::path path_;
};
