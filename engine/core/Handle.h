// Generational handles: every engine object is reachable through an (index, generation)
// pair that reads as empty once the object is gone, so scripts never hold dangling pointers.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct Handle {
    std::uint32_t index = 0;  ///< 0 is never used: a default handle is empty
    std::uint32_t generation = 0;
    bool isNull() const { return index == 0; }
    friend bool operator==(Handle, Handle) = default;
};

class Object;

namespace detail {
/// The process-wide slot table behind Ref. Main thread only. Never destroyed, so a handle
/// kept in a static field across runtimes reads as empty instead of touching freed memory.
class HandleTable {
  public:
    static HandleTable& instance();
    Handle add(Object* object);
    void remove(Handle handle);
    Object* get(Handle handle) const {
        if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_{Slot{}};
    std::vector<std::uint32_t> free_;
};
}  // namespace detail

/// Base of everything a handle may name (game objects, components). Not copyable: identity
/// is the handle.
class Object {
  public:
    Object() : handle_(detail::HandleTable::instance().add(this)) {}
    virtual ~Object() { detail::HandleTable::instance().remove(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

  private:
    Handle handle_;
};

/// A weak, typed reference to an engine object. Reads as empty (null) once the object has
/// been destroyed. Cheap to copy; compare by identity.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}
    Ref(T& object) : handle_(static_cast<const Object&>(object).handle()) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or null when empty or destroyed.
    T* get() const { return static_cast<T*>(detail::HandleTable::instance().get(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    Handle handle_;
};

}  // namespace eng
