// The handle table: 32-bit handle values naming objects of the layer, with a
// live-object count per kind so that tests can prove nothing leaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

enum class ObjectKind : uint8_t {
    Mapping,
    View,
    Event,
    File,
    Module,
    Window,
    Memory,
    Socket,
    DeviceContext,
    Bitmap,
    Brush,
    Pen,
    Font,
    Region,
    Count
};

// Base of every object a handle can name. The object lives while the table
// holds it or anyone holds a shared_ptr to it.
struct Object {
    explicit Object(ObjectKind k);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const ObjectKind kind;
};

// Enters an object and answers its new handle: never 0, never 0xFFFFFFFF,
// multiples of 4 as on Win32.
uint32_t add_handle(std::shared_ptr<Object> object);

// The object a handle names when it is of the given kind, else null.
std::shared_ptr<Object> find_handle(uint32_t handle, ObjectKind kind);

template <typename T>
std::shared_ptr<T> find_handle_as(uint32_t handle, ObjectKind kind) {
    return std::static_pointer_cast<T>(find_handle(handle, kind));
}

// Removes a handle; true when it named an object of that kind.
bool remove_handle(uint32_t handle, ObjectKind kind);

// Objects of a kind that are alive now (entered or still referenced).
size_t live_objects(ObjectKind kind);

}  // namespace platform
