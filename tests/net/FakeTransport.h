#pragma once
// A scripted transport: it keeps every request it was given and completes one only when the test says
// so, at the next Poll, as the real transport does.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/HttpTransport.h"

class FakeTransport : public HttpTransport {
  public:
    struct Sent {
        HttpRequest request;
        Completion done;
        bool answered = false;
    };

    void Start(HttpRequest request, Completion done) override {
        sent.push_back({std::move(request), std::move(done)});
    }
    void Poll(std::chrono::milliseconds) override {
        auto due = std::move(_due);
        _due.clear();
        for (auto& [index, status, body] : due) sent[index].done(status, body);
    }
    std::size_t InFlight() const override {
        std::size_t n = 0;
        for (const auto& s : sent) n += s.answered ? 0 : 1;
        return n;
    }

    // Answers request `index` (the last one by default) at the next Poll.
    void Reply(std::int64_t status, std::string body, std::optional<std::size_t> index = std::nullopt) {
        std::size_t i = index.value_or(sent.size() - 1);
        sent.at(i).answered = true;
        _due.push_back({i, status, std::move(body)});
    }

    const HttpRequest& Last() const { return sent.back().request; }

    std::optional<std::string> Header(const std::string& name,
                                      std::optional<std::size_t> index = std::nullopt) const {
        const auto& r = sent.at(index.value_or(sent.size() - 1)).request;
        for (const auto& [key, value] : r.headers)
            if (key == name) return value;
        return std::nullopt;
    }

    std::vector<Sent> sent;

  private:
    struct Due {
        std::size_t index;
        std::int64_t status;
        std::string body;
    };
    std::vector<Due> _due;
};
