// The one header through which the service and the libraries reach Win32.
// On Linux it gathers the calls of our own layer; a Windows build puts the
// system's headers in its place and keeps the code above it unchanged.
#pragma once

#include "platform/base/win32_types.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/datetime.h"
#include "platform/kernel/events.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/lfile.h"
#include "platform/kernel/mapping.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/process_memory.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/sleep.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system_directory.h"
#include "platform/mpr/network.h"
#include "platform/user/cursor.h"
#include "platform/user/message.h"
#include "platform/user/message_box.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "platform/user/wsprintf.h"
#include "platform/winsock/winsock.h"
