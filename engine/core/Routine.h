// Routines: C++20 coroutines that a script runs across frames. A routine's first pass runs
// inside the call that starts it; `co_await nextFrame()` and `co_await seconds(s)` suspend it
// until phase 6 of a later frame. The runtime owns every started routine.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace eng {

class Routine {
  public:
    enum class Wait { None, NextFrame, Seconds };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0.0;  ///< scaled game time, for Wait::Seconds
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The runtime resumes the first pass itself, once it has taken ownership.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), keepAlive_(std::move(other.keepAlive_)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
            keepAlive_ = std::move(other.keepAlive_);
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine frame over to its new owner (the runtime's routine list).
    Handle release() { return std::exchange(handle_, {}); }
    /// Something the coroutine refers to but does not own (an argument it took by reference);
    /// kept until the routine is freed.
    void keepAlive(std::shared_ptr<void> data) { keepAlive_ = std::move(data); }
    std::shared_ptr<void> takeKeepAlive() { return std::move(keepAlive_); }

  private:
    Handle handle_;
    std::shared_ptr<void> keepAlive_;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Suspends the routine until the next frame.
inline NextFrameAwaiter nextFrame() {
    return {};
}
/// Suspends the routine for `s` seconds of scaled game time (at least one frame).
inline SecondsAwaiter seconds(double s) {
    return {s};
}

}  // namespace eng
