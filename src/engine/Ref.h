#pragma once
#include <memory>

// A non-owning reference that reads as null once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* target, std::weak_ptr<void> token) : target_(target), token_(std::move(token)) {}
    T* get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        target_ = nullptr;
        token_.reset();
    }

  private:
    T* target_ = nullptr;
    std::weak_ptr<void> token_;
};
