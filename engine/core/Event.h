// Event: a multicast call list. Subscribers get a token to unsubscribe with; one subscribed on
// behalf of an object drops out by itself once that object is gone, so a destroyed listener is
// never called. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace eng {

template <class... Args>
class Event {
  public:
    using Token = std::uint64_t;

    /// Adds `fn`; it runs on every invoke until unsubscribed. Never returns 0.
    Token subscribe(std::function<void(Args...)> fn) {
        return add(Ref<Object>(), false, std::move(fn));
    }
    /// Adds `fn` for as long as `owner` exists.
    Token subscribe(Object& owner, std::function<void(Args...)> fn) {
        return add(Ref<Object>(owner), true, std::move(fn));
    }
    /// Removes the subscriber; unknown and spent tokens are ignored.
    void unsubscribe(Token token) {
        for (auto& s : subscribers_) {
            if (s.token == token) s.fn = nullptr;
        }
        if (depth_ == 0) std::erase_if(subscribers_, [](const Sub& s) { return !s.fn; });
    }
    void clear() {
        for (auto& s : subscribers_) s.fn = nullptr;
    }
    /// Forgets subscribers that are spent or whose owner is gone (an event that is rarely
    /// invoked would otherwise keep them).
    void prune() {
        if (depth_ == 0) std::erase_if(subscribers_, [](const Sub& s) { return !s.live(); });
    }
    /// Subscribers still listening (those whose owner is gone no longer count).
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& s : subscribers_) n += s.live() ? 1 : 0;
        return n;
    }

    /// Calls every subscriber in the order they subscribed. A subscriber may subscribe or
    /// unsubscribe anyone: those added now are called from the next invoke, those removed
    /// now are not called again.
    void invoke(Args... args) {
        ++depth_;
        const std::size_t n = subscribers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!subscribers_[i].live()) continue;
            auto fn = subscribers_[i].fn;  // the list may grow under the call
            fn(args...);
        }
        if (--depth_ == 0) std::erase_if(subscribers_, [](const Sub& s) { return !s.live(); });
    }

  private:
    struct Sub {
        Token token;
        Ref<Object> owner;
        bool owned;
        std::function<void(Args...)> fn;
        bool live() const { return fn && (!owned || owner); }
    };
    Token add(Ref<Object> owner, bool owned, std::function<void(Args...)> fn) {
        subscribers_.push_back({++last_, owner, owned, std::move(fn)});
        return last_;
    }
    std::vector<Sub> subscribers_;
    Token last_ = 0;
    int depth_ = 0;
};

}  // namespace eng
