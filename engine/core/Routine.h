// Routines: C++20 coroutines that a script runs across frames. A routine's first pass runs
// inside the call that starts it; `co_await nextFrame()`, `seconds(s)`, `waitUntil(pred)` and
// `waitFor(child)` suspend it until phase 6 of a later frame (docs/engine.md gives when each
// resumes). The runtime owns every started routine.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Coroutine.h"

namespace eng {

class Routine {
  public:
    enum class Wait { None, NextFrame, Seconds, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0.0;         ///< scaled game time, for Wait::Seconds
        std::function<bool()> until;  ///< for Wait::Until
        /// For Wait::Child: the routine to run until it ends, handed to the runtime.
        coro::coroutine_handle<promise_type> child;
        std::shared_ptr<void> childKeepAlive;
        std::exception_ptr exception;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (child) child.destroy();  // never handed over: the parent went first
        }

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The runtime resumes the first pass itself, once it has taken ownership.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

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

struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = Routine::Wait::Until;
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

struct ChildAwaiter {
    Routine routine;
    /// An empty routine is nothing to wait for.
    bool await_ready() const noexcept { return !routine.valid(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = Routine::Wait::Child;
        h.promise().childKeepAlive = routine.takeKeepAlive();
        h.promise().child = routine.release();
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
/// Suspends the routine until `condition` holds: it is asked in phase 6 of each later frame,
/// and the routine resumes in the first one where it returns true (at least a frame later).
inline UntilAwaiter waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}
/// Runs `child` as a routine of the same script and suspends until it ends. Its first pass
/// runs at once; the parent goes on right after the child's last step (at once when the child
/// ends in its first pass). Stopping the parent stops the child.
inline ChildAwaiter waitFor(Routine child) {
    return {std::move(child)};
}

}  // namespace eng
