// CloseHandle over the kernel kinds of the handle table.
#include "platform/kernel/handle.h"

#include "platform/base/handles.h"
#include "platform/kernel/last_error.h"

BOOL CloseHandle(HANDLE handle) {
    using platform::ObjectKind;
    for (ObjectKind kind : {ObjectKind::Mapping, ObjectKind::Event, ObjectKind::File}) {
        if (platform::remove_handle(handle, kind)) {
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
