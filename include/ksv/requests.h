/* The requests a client sends the service window (SendMessageA), and the
 * named mappings each one uses. A client creates every mapping a request
 * uses, read-write on the paging file, under its exact name and at least as
 * large as given here, fills in the input and sends the message; the reply
 * is in the mappings when SendMessageA returns. A mapping that is missing,
 * too small, or a text without its NUL fails the request with 0 and
 * changes nothing. Results: 1 success, 0 failure, -1 not ready yet. */
#ifndef KSV_REQUESTS_H
#define KSV_REQUESTS_H

#include <stddef.h>
#include <stdint.h>

#include "ksv/log_settings.h"
#include "ksv/port_context.h"
#include "ksv/printer_status.h"
#include "ksv/service.h"
#include "ksv/suspension.h"

#define KSV_REQ_ENUMPORT (KSV_WM_USER + 10u)
#define KSV_REQ_ADDPORT (KSV_WM_USER + 11u)
#define KSV_REQ_DELETEPORT (KSV_WM_USER + 12u)
#define KSV_REQ_PORTOPEN (KSV_WM_USER + 13u)
#define KSV_REQ_PORTCLOSE (KSV_WM_USER + 14u)
#define KSV_REQ_SETWATCH (KSV_WM_USER + 15u)
#define KSV_REQ_GETWATCH (KSV_WM_USER + 17u)
#define KSV_REQ_SETLOG (KSV_WM_USER + 18u)
#define KSV_REQ_GETLOG (KSV_WM_USER + 19u)
#define KSV_REQ_GETPORTINFO (KSV_WM_USER + 20u)
#define KSV_REQ_GETPRNINFO (KSV_WM_USER + 21u)
#define KSV_REQ_GETMODEL (KSV_WM_USER + 22u)
#define KSV_REQ_STATUSEVENT (KSV_WM_USER + 23u)
#define KSV_REQ_SETERROR (KSV_WM_USER + 30u)
#define KSV_REQ_GETERROR (KSV_WM_USER + 31u)
#define KSV_REQ_SUSPEND (KSV_WM_USER + 32u)
#define KSV_REQ_RESUME (KSV_WM_USER + 33u)
#define KSV_REQ_SETMON (KSV_WM_USER + 34u)
#define KSV_REQ_MANSETERROR (KSV_WM_USER + 35u)
#define KSV_REQ_MANGETERROR (KSV_WM_USER + 36u)
#define KSV_REQ_MANCLEARERROR (KSV_WM_USER + 37u)
#define KSV_REQ_MANOPEN (KSV_WM_USER + 38u)
#define KSV_REQ_MANCLOSE (KSV_WM_USER + 39u)
#define KSV_REQ_MANPRNINFO (KSV_WM_USER + 40u)
#define KSV_REQ_GETBPRNINFO (KSV_WM_USER + 41u)

/* Mapping names: "fmap_" + token + "_l" or "_w". */
#define KSV_MAP_ENUMPORT_L "fmap_enumport_l"
#define KSV_MAP_ENUMPORT_W "fmap_enumport_w"
#define KSV_MAP_ADDPORT_L "fmap_addport_l"
#define KSV_MAP_DELETEPORT_L "fmap_deleteport_l"
#define KSV_MAP_PORTOPEN_L "fmap_portopen_l"
#define KSV_MAP_PORTOPEN_W "fmap_portopen_w"
#define KSV_MAP_GETWATCH_L "fmap_getwatch_l"
#define KSV_MAP_SETLOG_L "fmap_setlog_l"
#define KSV_MAP_GETLOG_L "fmap_getlog_l"
#define KSV_MAP_GETPORTINFO_L "fmap_getportinfo_l"
#define KSV_MAP_GETPRNINFO_L "fmap_getprninfo_l"
#define KSV_MAP_GETMODEL_L "fmap_getmodel_l"
#define KSV_MAP_GETERROR_L "fmap_geterror_l"
#define KSV_MAP_SUSPEND_L "fmap_suspend_l"
#define KSV_MAP_SUSPEND_W "fmap_suspend_w"
#define KSV_MAP_RESUME_L "fmap_resume_l"
#define KSV_MAP_SETMON_L "fmap_setmon_l"
#define KSV_MAP_MANGETERROR_L "fmap_mangeterror_l"
#define KSV_MAP_MANGETERROR_W "fmap_mangeterror_w"
#define KSV_MAP_MANOPEN_L "fmap_manopen_l"
#define KSV_MAP_MANPRNINFO_L "fmap_manprninfo_l"
#define KSV_MAP_GETBPRNINFO_L "fmap_getbprninfo_l"

/* What a mapping carries (flags of KsvMapping). */
#define KSV_MAPPING_IN 0x01u  /* the client's input, read before the operation */
#define KSV_MAPPING_OUT 0x02u /* the reply, written by the service */
/* A NUL-terminated text from the first byte, its NUL inside the mapping. */
#define KSV_MAPPING_TEXT 0x04u
/* A text buffer of minBytes: the text with its NUL lies within them, and
 * the service may write back a text of at most minBytes - 1 bytes. */
#define KSV_MAPPING_TEXT_BUFFER 0x08u
/* At least as large as the capacity the request's other mapping gives. */
#define KSV_MAPPING_SIZED 0x10u
/* Used only when wParam is nonzero. */
#define KSV_MAPPING_IF_WPARAM 0x20u

typedef struct KsvMapping {
    const char* name; /* NULL: no mapping */
    uint32_t minBytes;
    uint32_t flags;
} KsvMapping;

typedef struct KsvRequest {
    uint32_t message;
    const char* token;
    KsvMapping mappings[2]; /* in the order the service opens them */
} KsvRequest;

#define KSV_MAPPING(name, flags, minBytes) \
    { name, minBytes, flags }
#define KSV_NO_MAPPING \
    { NULL, 0, 0 }

/* Every request, in message order, as X(message, token, first mapping,
 * second mapping); KSV_REQUEST_ROW makes a KsvRequest initialiser of one:
 *     static const KsvRequest requests[] = {KSV_REQUEST_ROWS(KSV_REQUEST_ROW)};
 * wParam and lParam carry a port key, a code or an interval where a
 * request takes one (see each request's service operation). */
#define KSV_REQUEST_ROW(message, token, first, second) {message, token, {first, second}},
#define KSV_REQUEST_ROWS(X)                                                                        \
    /* wParam 0: the size only; else the names too. In: u32 capacity of */                         \
    /* _w; out: u32 bytes needed. _w out: the names, each with its NUL. */                         \
    X(KSV_REQ_ENUMPORT, "enumport",                                                                \
      KSV_MAPPING(KSV_MAP_ENUMPORT_L, KSV_MAPPING_IN | KSV_MAPPING_OUT, 4),                        \
      KSV_MAPPING(KSV_MAP_ENUMPORT_W, KSV_MAPPING_OUT | KSV_MAPPING_SIZED | KSV_MAPPING_IF_WPARAM, \
                  0))                                                                              \
    X(KSV_REQ_ADDPORT, "addport",                                                                  \
      KSV_MAPPING(KSV_MAP_ADDPORT_L, KSV_MAPPING_IN | KSV_MAPPING_TEXT, 1), KSV_NO_MAPPING)        \
    X(KSV_REQ_DELETEPORT, "deleteport",                                                            \
      KSV_MAPPING(KSV_MAP_DELETEPORT_L, KSV_MAPPING_IN | KSV_MAPPING_TEXT, 1), KSV_NO_MAPPING)     \
    /* _w out: u32 PortHandle, 0 on failure. */                                                    \
    X(KSV_REQ_PORTOPEN, "portopen",                                                                \
      KSV_MAPPING(KSV_MAP_PORTOPEN_L, KSV_MAPPING_IN | KSV_MAPPING_TEXT, 1),                       \
      KSV_MAPPING(KSV_MAP_PORTOPEN_W, KSV_MAPPING_OUT, 4))                                         \
    /* lParam: the port key. */                                                                    \
    X(KSV_REQ_PORTCLOSE, "portclose", KSV_NO_MAPPING, KSV_NO_MAPPING)                              \
    /* wParam: the port key; lParam: the interval in ms, 0 stops. */                               \
    X(KSV_REQ_SETWATCH, "setwatch", KSV_NO_MAPPING, KSV_NO_MAPPING)                                \
    /* Out: u32 running interval, 0 when no watch runs. */                                         \
    X(KSV_REQ_GETWATCH, "getwatch", KSV_MAPPING(KSV_MAP_GETWATCH_L, KSV_MAPPING_OUT, 4),           \
      KSV_NO_MAPPING)                                                                              \
    X(KSV_REQ_SETLOG, "setlog",                                                                    \
      KSV_MAPPING(KSV_MAP_SETLOG_L, KSV_MAPPING_IN, sizeof(KsvLogSettings)), KSV_NO_MAPPING)       \
    X(KSV_REQ_GETLOG, "getlog",                                                                    \
      KSV_MAPPING(KSV_MAP_GETLOG_L, KSV_MAPPING_OUT, sizeof(KsvLogSettings)), KSV_NO_MAPPING)      \
    /* wParam: the port key, or KSV_MANUAL_PORT. */                                                \
    X(KSV_REQ_GETPORTINFO, "getportinfo",                                                          \
      KSV_MAPPING(KSV_MAP_GETPORTINFO_L, KSV_MAPPING_OUT, sizeof(KsvPortContext)), KSV_NO_MAPPING) \
    X(KSV_REQ_GETPRNINFO, "getprninfo",                                                            \
      KSV_MAPPING(KSV_MAP_GETPRNINFO_L, KSV_MAPPING_OUT, sizeof(KsvPrinterStatus)),                \
      KSV_NO_MAPPING)                                                                              \
    X(KSV_REQ_GETMODEL, "getmodel",                                                                \
      KSV_MAPPING(KSV_MAP_GETMODEL_L, KSV_MAPPING_OUT, KSV_MODEL_REPLY_BYTES), KSV_NO_MAPPING)     \
    X(KSV_REQ_STATUSEVENT, "statusevent", KSV_NO_MAPPING, KSV_NO_MAPPING)                          \
    /* lParam: the code. */                                                                        \
    X(KSV_REQ_SETERROR, "seterror", KSV_NO_MAPPING, KSV_NO_MAPPING)                                \
    /* Out: u32 lastError. */                                                                      \
    X(KSV_REQ_GETERROR, "geterror", KSV_MAPPING(KSV_MAP_GETERROR_L, KSV_MAPPING_OUT, 4),           \
      KSV_NO_MAPPING)                                                                              \
    /* _w in: the port name. */                                                                    \
    X(KSV_REQ_SUSPEND, "suspend",                                                                  \
      KSV_MAPPING(KSV_MAP_SUSPEND_W, KSV_MAPPING_IN | KSV_MAPPING_TEXT, 1),                        \
      KSV_MAPPING(KSV_MAP_SUSPEND_L, KSV_MAPPING_OUT, sizeof(KsvSuspendReply)))                    \
    X(KSV_REQ_RESUME, "resume",                                                                    \
      KSV_MAPPING(KSV_MAP_RESUME_L, KSV_MAPPING_IN, sizeof(KsvMonitorState)), KSV_NO_MAPPING)      \
    X(KSV_REQ_SETMON, "setmon",                                                                    \
      KSV_MAPPING(KSV_MAP_SETMON_L, KSV_MAPPING_IN, sizeof(KsvMonitorState)), KSV_NO_MAPPING)      \
    /* lParam: the code. */                                                                        \
    X(KSV_REQ_MANSETERROR, "manseterror", KSV_NO_MAPPING, KSV_NO_MAPPING)                          \
    /* _w out: the text; _l in: u32 capacity of _w, out: u32 text length. */                       \
    /* Result: the manual port's lastError. */                                                     \
    X(KSV_REQ_MANGETERROR, "mangeterror",                                                          \
      KSV_MAPPING(KSV_MAP_MANGETERROR_W, KSV_MAPPING_OUT | KSV_MAPPING_SIZED, 1),                  \
      KSV_MAPPING(KSV_MAP_MANGETERROR_L, KSV_MAPPING_IN | KSV_MAPPING_OUT, 4))                     \
    /* lParam: the code. */                                                                        \
    X(KSV_REQ_MANCLEARERROR, "manclearerror", KSV_NO_MAPPING, KSV_NO_MAPPING)                      \
    /* In: the port name or ""; out: the default printer's port for "". */                         \
    X(KSV_REQ_MANOPEN, "manopen",                                                                  \
      KSV_MAPPING(KSV_MAP_MANOPEN_L, KSV_MAPPING_IN | KSV_MAPPING_OUT | KSV_MAPPING_TEXT_BUFFER,   \
                  KSV_PORT_NAME_BYTES),                                                            \
      KSV_NO_MAPPING)                                                                              \
    X(KSV_REQ_MANCLOSE, "manclose", KSV_NO_MAPPING, KSV_NO_MAPPING)                                \
    X(KSV_REQ_MANPRNINFO, "manprninfo",                                                            \
      KSV_MAPPING(KSV_MAP_MANPRNINFO_L, KSV_MAPPING_OUT, sizeof(KsvPrinterStatus)),                \
      KSV_NO_MAPPING)                                                                              \
    X(KSV_REQ_GETBPRNINFO, "getbprninfo",                                                          \
      KSV_MAPPING(KSV_MAP_GETBPRNINFO_L, KSV_MAPPING_OUT, KSV_MODEL_REPLY_BYTES), KSV_NO_MAPPING)

#endif
