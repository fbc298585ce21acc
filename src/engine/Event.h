#pragma once
#include <functional>
#include <utility>
#include <vector>

// A multicast callback list. Handlers added or removed while it is being raised take effect on the next
// raise.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler h) {
        handlers_.push_back({++lastId_, std::move(h)});
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy) h(args...);
    }

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};
