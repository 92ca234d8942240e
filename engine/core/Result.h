// A value or the message saying why there is none: how file data is checked at load time.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace eng {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const std::string& error() const { return std::get<1>(data_).message; }

  private:
    std::variant<T, Error> data_;
};

/// For checks that produce nothing but may fail.
using Status = Result<std::monostate>;
inline Status okStatus() {
    return Status(std::monostate{});
}

}  // namespace eng
