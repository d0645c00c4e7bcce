// The port table: adding, finding, deleting and walking contexts.
#include "service/ports/port_table.h"

#include <cstring>

#include "platform/win32.h"
#include "service/ports/error_codes.h"

namespace {

// Contexts are fixed blocks: the address stays valid while the block lives.
// `field`: the block's handle as the 32-bit links hold it.
PortContext* context_of(uint32_t field) {
    const HGLOBAL memory = ULongToHandle(field);
    // Zero marks either end of the list and is also what a failed GlobalAlloc gives, so null
    // covers both.
    if (memory == 0) {
        return nullptr;
    }
    auto* context = static_cast<PortContext*>(GlobalLock(memory));
    GlobalUnlock(memory);
    return context;
}

// A context does not hold its own handle, so it is read from the link that points to it. This
// works only while the context is linked.
uint32_t handle_of(PortTable& table, const PortContext& context) {
    return context.prev == 0 ? table.first : context_of(context.prev)->next;
}

// Walks the table itself because FindPortByKey records a miss on port 0 and would call back into
// this path without end.
PortContext* port_zero(PortTable& table) {
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        if (c->portId == 0) {
            return c;
        }
    }
    return nullptr;
}

// Without a port 0 in the table the code is dropped.
void record_on_port_zero(PortTable& table, uint32_t code) {
    if (PortContext* zero = port_zero(table)) {
        zero->lastError = code;
    }
}

// Copies a name with one trailing ':' taken off; false when it does not fit.
bool stripped(const char* name, char (&out)[kPortNameBytes + 1]) {
    // Looks one byte past the limit to tell a name of exactly kPortNameBytes, which still fits
    // `out`, from a longer one.
    size_t n = strnlen(name, kPortNameBytes + 1);
    if (n > kPortNameBytes) {
        return false;
    }
    std::memcpy(out, name, n);
    out[n] = '\0';
    // Takes off one colon only: "LPT1:" becomes "LPT1", but "LPT1::" becomes "LPT1:".
    if (n > 0 && out[n - 1] == ':') {
        out[n - 1] = '\0';
    }
    return true;
}

bool is_local_port(const char* name) {
    char prefix[4] = {};
    // The size includes the terminator, so three characters are copied: "LPT1" gives "LPT". The
    // comparison is case-sensitive, and "lpt1" does not count as local.
    lstrcpynA(prefix, name, sizeof prefix);
    if (lstrcmpA(prefix, "LPT") != 0) {
        return false;
    }
    char remote[kPortNameBytes];
    DWORD length = sizeof remote;
    // An LPT name redirected to a network resource yields NO_ERROR and is not local; any other
    // result counts as local.
    return WNetGetConnectionA(name, remote, &length) != NO_ERROR;
}

}  // namespace

void RemovePort(PortTable& table, PortContext* context) {
    // Fetched before the unlinking below, which overwrites the link that holds this handle.
    const HGLOBAL self = ULongToHandle(handle_of(table, *context));
    // The events a client was given for the port go with it.
    for (const uint32_t event : {context->statusEvent, context->status2Event}) {
        if (event != 0) {
            CloseHandle(ULongToHandle(event));
        }
    }
    if (context->prev != 0) {
        context_of(context->prev)->next = context->next;
    } else {
        table.first = context->next;
    }
    if (context->next != 0) {
        context_of(context->next)->prev = context->prev;
    } else {
        table.last = context->prev;
    }
    --table.count;
    table.slotUsed[context->portId] = false;
    // manualPort is a plain pointer, and RecordManualError would otherwise write through it into
    // the freed block.
    if (table.manualPort == context) {
        table.manualPort = nullptr;
    }
    GlobalFree(self);
}

bool PortNamesEqual(const char* a, const char* b) {
    char x[kPortNameBytes + 1];
    char y[kPortNameBytes + 1];
    // A name too long for `stripped` equals nothing, not even itself.
    return stripped(a, x) && stripped(b, y) && lstrcmpA(x, y) == 0;
}

PortContext* NextPort(PortTable& table, const PortContext* context) {
    // Reads `next` from the given context, so that context must still be allocated.
    return context_of(context == nullptr ? table.first : context->next);
}

PortContext* FindPortByName(PortTable& table, const char* name) {
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        if (PortNamesEqual(c->portName, name)) {
            return c;
        }
    }
    return nullptr;
}

PortContext* FindPortByKey(PortTable& table, uint32_t key) {
    // The open count in the upper half is ignored: key 0x00020003 finds port 3.
    const uint32_t portId = PortIdOfKey(key);
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        if (c->portId == portId) {
            return c;
        }
    }
    record_on_port_zero(table, kErrNoSuchKey);
    return nullptr;
}

PortContext* FindFirstSuspended(PortTable& table) {
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        if (c->suspended != 0) {
            return c;
        }
    }
    return nullptr;
}

bool AnyPortOpen(PortTable& table) {
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        if (c->openCount > 0) {
            return true;
        }
    }
    return false;
}

bool AddPort(PortTable& table, const char* name) {
    // The terminator must fit too, and the unbounded lstrcpyA below relies on this check.
    if (strnlen(name, kPortNameBytes) >= kPortNameBytes) {
        return false;
    }
    if (FindPortByName(table, name) != nullptr) {
        record_on_port_zero(table, kErrAlreadyPresent);
        return true;
    }
    if (table.count >= kMaxPorts) {
        record_on_port_zero(table, kErrTableFull);
        return false;
    }
    uint32_t portId = 0;
    // Takes the lowest free slot, so ids need not follow list order: with ports 0, 1 and 2,
    // deleting 1 and adding a name gives the new port id 1 at the end of the list.
    while (portId < kMaxPorts && table.slotUsed[portId]) {
        ++portId;
    }
    if (portId == kMaxPorts) {
        record_on_port_zero(table, kErrNoFreePort);
        return false;
    }
    // The zeroed block supplies the starting state: `next` is 0, which ends the list, and
    // openCount is 0.
    const uint32_t memory = HandleToULong(GlobalAlloc(GMEM_ZEROINIT, sizeof(PortContext)));
    PortContext* context = context_of(memory);
    if (context == nullptr) {
        record_on_port_zero(table, kErrNoFreePort);
        return false;
    }
    context->prev = table.last;
    if (table.last != 0) {
        context_of(table.last)->next = memory;
    } else {
        table.first = memory;
    }
    table.last = memory;
    lstrcpyA(context->portName, name);
    context->isLocal = is_local_port(name) ? 1 : 0;
    context->portId = portId;
    ++table.count;
    table.slotUsed[portId] = true;
    context->printerStatus.portIsLocal = context->isLocal;
    return true;
}

bool DeletePort(PortTable& table, const char* name) {
    PortContext* context = FindPortByName(table, name);
    if (context == nullptr) {
        record_on_port_zero(table, kErrNoSuchName);
        return false;
    }
    // RemovePort makes no such check, so an open port is kept from being freed here.
    if (context->openCount != 0) {
        record_on_port_zero(table, kErrStillOpen);
        return false;
    }
    RemovePort(table, context);
    return true;
}

void RecordError(PortTable& table, uint32_t key, uint32_t code) {
    // For an unknown key the given code is lost, and the lookup leaves kErrNoSuchKey on port 0
    // instead.
    if (PortContext* context = FindPortByKey(table, key)) {
        context->lastError = code;
    }
}

void RecordManualError(PortTable& table, uint32_t code) {
    if (table.manualPort != nullptr) {
        table.manualPort->lastError = code;
    }
}

bool ClearManualError(PortTable& table, uint32_t code) {
    // Clears only the code asked for, so a different error recorded since then stays.
    if (table.manualPort == nullptr || table.manualPort->lastError != code) {
        return false;
    }
    table.manualPort->lastError = 0;
    return true;
}

void FreeAllPorts(PortTable& table) {
    // Starts from the head each time because a removed context can no longer give its `next`;
    // RemovePort moves `first` on, which ends the loop.
    while (PortContext* context = NextPort(table, nullptr)) {
        RemovePort(table, context);
    }
}
