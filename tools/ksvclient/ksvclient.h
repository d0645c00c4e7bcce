/* libksvclient: the calls a client program of the printer status service
 * needs, with the types of a 32-bit Windows program, and the service's
 * contract (ksv/ksv.h: requests, mappings, records, codes). The service and
 * its objects are found through the same environment as the service itself
 * (its runtime folder, XDG_RUNTIME_DIR first); only processes of the same
 * user reach them.
 *
 * A request that uses mappings: KsvBeginRequest, find the window, create
 * the request's mappings, check with VirtualQuery that each view is as
 * large as the request needs (a mapping that already exists keeps its own
 * size), fill them, SendMessageA, read the replies, unmap and close,
 * KsvEndRequest. A client writes and reads only within the views it got. */
#ifndef KSVCLIENT_H
#define KSVCLIENT_H

#include <stddef.h>
#include <stdint.h>

#include "ksv/ksv.h"

#if defined(_WIN32)

/* A Windows program has these calls from the system itself, with the same
 * meaning; only the request lock below is this library's own. */
#include <windows.h>

#define KSV_INVALID_HANDLE_VALUE INVALID_HANDLE_VALUE
#define KSV_PAGE_READWRITE PAGE_READWRITE
#define KSV_FILE_MAP_WRITE FILE_MAP_WRITE
#define KSV_FILE_MAP_READ FILE_MAP_READ
#define KSV_SYNCHRONIZE SYNCHRONIZE
#define KSV_WAIT_OBJECT_0 WAIT_OBJECT_0
#define KSV_WAIT_TIMEOUT WAIT_TIMEOUT
#define KSV_WAIT_FAILED WAIT_FAILED

#ifdef __cplusplus
extern "C" {
#endif

#else

typedef uint32_t HANDLE;
typedef uint32_t HWND;
typedef uint32_t UINT;
typedef uint32_t WPARAM;
typedef uint32_t DWORD;
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef int32_t BOOL;

#define KSV_INVALID_HANDLE_VALUE ((HANDLE)0xFFFFFFFFu)
#define KSV_PAGE_READWRITE 0x04u
#define KSV_FILE_MAP_WRITE 0x0002u
#define KSV_FILE_MAP_READ 0x0004u
#define KSV_SYNCHRONIZE 0x00100000u
#define KSV_WAIT_OBJECT_0 0u
#define KSV_WAIT_TIMEOUT 258u
#define KSV_WAIT_FAILED 0xFFFFFFFFu

#ifdef __cplusplus
extern "C" {
#endif

/* The window published under exactly this class and title by a process of
 * this user (KSV_SERVICE_CLASS, KSV_SERVICE_TITLE for the service), 0 when
 * none runs. */
HWND FindWindowA(const char* className, const char* windowName);

/* Delivers the message and waits until the window procedure has returned;
 * answers its result, 0 when the window cannot be reached. */
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* With file KSV_INVALID_HANDLE_VALUE, protect KSV_PAGE_READWRITE, sizeHigh
 * 0 and sizeLow bytes: creates the named, zero-filled mapping, or opens it
 * when it exists (keeping its size). 0 on failure. */
HANDLE CreateFileMappingA(HANDLE file, void* attributes, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, const char* name);

/* A native pointer to the mapping's bytes from the offset (bytes 0: to the
 * end), NULL on failure. The view stays valid until UnmapViewOfFile. */
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD bytes);
BOOL UnmapViewOfFile(const void* view);

/* What VirtualQuery tells of the view an address lies in. */
typedef struct MEMORY_BASIC_INFORMATION {
    void* BaseAddress;    /* the address's page, or the view's start when later */
    void* AllocationBase; /* the view's start */
    DWORD AllocationProtect;
    size_t RegionSize; /* bytes from BaseAddress to the end of the view */
    DWORD State;
    DWORD Protect;
    DWORD Type;
} MEMORY_BASIC_INFORMATION;

/* For an address inside a view MapViewOfFile gave: fills `info` and answers
 * sizeof(MEMORY_BASIC_INFORMATION); 0 for any other address or a `length`
 * smaller than the record. */
size_t VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, size_t length);

/* Closes a mapping or event handle; a named object goes with its last
 * handle in any process. */
BOOL CloseHandle(HANDLE handle);

/* Opens a named event the service created (KSV_EVENT_STATUS,
 * KSV_EVENT_STATUS2); 0 when none exists. */
HANDLE OpenEventA(DWORD access, BOOL inheritHandle, const char* name);

/* KSV_WAIT_OBJECT_0 when the event is signalled within the time,
 * KSV_WAIT_TIMEOUT, or KSV_WAIT_FAILED for a bad handle. 0xFFFFFFFF waits
 * without a limit. */
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

#endif

/* Every client of a user uses the same mapping names, so two requests at
 * the same time would meet in each other's mappings. KsvBeginRequest waits
 * until no other client thread of this user is between its own
 * KsvBeginRequest and KsvEndRequest and then holds every other one off
 * until KsvEndRequest; a process that ends lets go. Calls nest within a
 * thread. The service takes no part: the lock is the clients' own, a file
 * in the runtime folder whose waiting threads get it in the order they
 * asked for it (on Windows a named mutex of the session). 1 once held, 0
 * when the lock cannot be had. */
BOOL KsvBeginRequest(void);
void KsvEndRequest(void);

#ifdef __cplusplus
}
#endif

#endif
