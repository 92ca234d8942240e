// Multicast events: calls in subscription order, unsubscribing by token, listeners that go
// with their object, and changes to the list while it is being called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace {

TEST(Event, CallsInOrderAndUnsubscribesByToken) {
    eng::Event<int> event;
    std::vector<std::string> calls;
    // Appended, not "a" + to_string(v): GCC 12 at -O3 misreads that as an overlapping copy.
    auto note = [&](char who, int v) { calls.push_back(std::string(1, who) += std::to_string(v)); };
    const auto a = event.subscribe([&](int v) { note('a', v); });
    event.subscribe([&](int v) { note('b', v); });
    event.invoke(1);
    event.unsubscribe(a);
    event.unsubscribe(a);  // spent tokens are ignored
    event.unsubscribe(999);
    event.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event.count(), 1u);
}

TEST(Event, AListenerGoesWithItsObject) {
    eng::TypeRegistry types;
    eng::Runtime runtime(types);
    eng::Event<> event;
    int calls = 0;
    eng::GameObject& listener = runtime.createObject("listener");
    event.subscribe(listener, [&] { ++calls; });
    event.invoke();
    runtime.destroy(listener);
    runtime.step(1.0f / 60);
    event.invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.count(), 0u);
}

TEST(Event, ChangesDuringACallTakeEffectSafely) {
    eng::Event<> event;
    std::vector<std::string> calls;
    eng::Event<>::Token second = 0;
    event.subscribe([&] {
        calls.push_back("first");
        event.unsubscribe(second);                          // not called any more
        event.subscribe([&] { calls.push_back("late"); });  // from the next call
    });
    second = event.subscribe([&] { calls.push_back("second"); });
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

}  // namespace
