// Handle table and live-object counters.
#include "platform/base/handles.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Hands out 32-bit handles for shared objects and looks them up or removes them by handle and kind
// under one mutex. The live counters follow construction and destruction instead of table
// membership, so a removed object still counts while someone holds a reference.
struct Table {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<Object>> objects;
    uint32_t next = 0x100;
};

Table& table() {
    static Table* t = new Table;  // outlives every static object that closes handles
    return *t;
}

std::array<std::atomic<size_t>, static_cast<size_t>(ObjectKind::Count)> live{};

}  // namespace

Object::Object(ObjectKind k) : kind(k) {
    ++live[static_cast<size_t>(k)];
}
Object::~Object() {
    --live[static_cast<size_t>(kind)];
}

uint32_t add_handle(std::shared_ptr<Object> object) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    uint32_t handle;
    // Values rise by 4 and restart at 0x100 before reaching 0xFFFFFF00; after a restart, handles
    // still in use are passed over.
    do {
        handle = t.next;
        t.next += 4;
        if (t.next >= 0xFFFFFF00u) {
            t.next = 0x100;
        }
    } while (t.objects.count(handle) != 0);
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<Object> find_handle(uint32_t handle, ObjectKind kind) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    // A wrong kind is treated like an unknown handle; the unchecked cast in find_handle_as relies
    // on this.
    if (it == t.objects.end() || it->second->kind != kind) {
        return nullptr;
    }
    return it->second;
}

bool remove_handle(uint32_t handle, ObjectKind kind) {
    // Declared before the guard, so it is destroyed after the unlock. A destructor that removes
    // another handle would otherwise lock the same mutex twice.
    std::shared_ptr<Object> doomed;  // destroyed outside the lock
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    if (it == t.objects.end() || it->second->kind != kind) {
        return false;
    }
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

size_t live_objects(ObjectKind kind) {
    return live[static_cast<size_t>(kind)].load();
}

}  // namespace platform
