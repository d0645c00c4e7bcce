// What differs between the two kinds of port: a local parallel port, polled
// synchronously on every tick, and a network port, asked over UDP with its
// replies arriving later. One table of operations per kind; the kind is
// fixed when the port is added (isLocal) and every caller goes through it.
#pragma once

#include "platform/win32.h"
#include "service/ports/port_table.h"

struct PortKindOps {
    // Starts the watch at watchInterval (the caller has stopped the watch
    // timer): 1, or 0 when it cannot start.
    int (*startWatch)(PortTable& table, HWND window, PortContext& context);
    // Stops what the watch runs beyond the watch timer (before its end entry).
    void (*stopWatch)(HWND window, PortContext& context);
    // The kind's part of the first-open setup, after the common part.
    void (*firstOpen)(HWND window, PortContext& context);
    // The kind's part of the last-close teardown, before the common part.
    void (*lastClose)(PortTable& table, HWND window, PortContext& context);
    // One tick of the port's watch or fast timer.
    void (*tick)(PortTable& table, PortContext& context);
    // The model fields of printerStatus refreshed for a model read.
    void (*refreshModel)(PortContext& context);
    // True when a printer information read must first wait on
    // "KSVGetStatus2" (a first exchange under way that no client has been
    // told of yet).
    bool (*waitsForFirstExchange)(const PortContext& context);
    // A client may suspend the port's monitoring while it prints.
    bool suspendable;
};

extern const PortKindOps kLocalPortOps;
extern const PortKindOps kNetworkPortOps;

const PortKindOps& PortKindOf(const PortContext& context);
