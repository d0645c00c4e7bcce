/* The friendly side of libksvclient, for programs that watch printers:
 * connect to this user's printer status service (starting it when none
 * runs), add, open, watch and close ports by name, read a port's
 * KsvPrinterStatus, and the error codes with their texts. Each call takes
 * this user's request lock for the time of its request. Not for use by two
 * threads on one KsvClient at once. C99 and C++. */
#ifndef KSV_CLIENT_H
#define KSV_CLIENT_H

#include <stdint.h>

#include "ksv/ksv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a call of this API came to. */
typedef enum KsvResult {
    KSV_OK = 0,
    KSV_FAILED = 1,      /* the service refused; ksv_port_error tells why */
    KSV_NO_SERVICE = 2,  /* no service runs, or it could not be started */
    KSV_NOT_READY = 3,   /* no status within the time given */
    KSV_NOT_ASKED = 4,   /* the request lock or a request mapping could not be had */
    KSV_BAD_ARGUMENT = 5 /* a null pointer or a name too long for a port */
} KsvResult;

typedef struct KsvClient {
    uint32_t window; /* the service window */
} KsvClient;

/* Finds the service; with `start` non-zero and none running, starts
 * ksvmgr and waits up to 5 s for it. The program is the file named by
 * KSVMGR when that is set, else the first of ../libexec/ksv/ksvmgr,
 * ../bin/ksvmgr and ksvmgr beside this library's folder, else ksvmgr on
 * PATH. A Windows program starts KSVMGR.EXE: the file KSVMGR names, else
 * the one beside the program, else the one on the search path. */
KsvResult ksv_connect(KsvClient* client, int start);

/* Adds the port by name (a port that exists counts as added). */
KsvResult ksv_add_port(KsvClient* client, const char* name);
/* Opens the port by name; its handle (the key of the other calls) in
 * `handle`. The close that leaves no port open ends the service. */
KsvResult ksv_open_port(KsvClient* client, const char* name, uint32_t* handle);
/* Polls the port every `intervalMs` ms (0 stops the watch). */
KsvResult ksv_watch_port(KsvClient* client, uint32_t handle, uint32_t intervalMs);
KsvResult ksv_close_port(KsvClient* client, uint32_t handle);

/* The port's printer status. While the service answers "not ready", waits
 * for its status event (or a short while) and asks again, up to
 * `timeoutMs` in all. */
KsvResult ksv_read_status(KsvClient* client, uint32_t handle, uint32_t timeoutMs,
                          KsvPrinterStatus* status);

/* The port's last error code (KSV_ERR_*), 0 when none or not known. */
uint32_t ksv_port_error(KsvClient* client, uint32_t handle);

/* English texts: of a result, and of a port error code ("unknown error
 * code" for one not in ksv/errors.h, "no error" for 0). */
const char* ksv_result_text(KsvResult result);
const char* ksv_error_text(uint32_t code);

#ifdef __cplusplus
}
#endif

#endif
