// One name for the coroutine library types: some standard libraries still ship them only under
// std::experimental, and the routines must build with those too.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace eng::coro
#endif
