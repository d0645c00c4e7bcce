/* How a client finds the printer status service and names its ports: the
 * window's class and title, the events it signals, and the port keys. */
#ifndef KSV_SERVICE_H
#define KSV_SERVICE_H

#include <stdint.h>

/* The service window, found with FindWindowA(class, title). */
#define KSV_SERVICE_CLASS "CLASS_KSVEXE"
#define KSV_SERVICE_TITLE "KSVEXE"

/* Named events (manual reset) the service creates and a client waits on:
 * the first for the manual port's information, the second for a network
 * port's first exchange with its printer. */
#define KSV_EVENT_STATUS "KSVGetStatus"
#define KSV_EVENT_STATUS2 "KSVGetStatus2"

/* The base of the request messages. */
#define KSV_WM_USER 0x0400u

/* Ports: at most 32, with ids 0..31; a name holds at most 519 bytes and its
 * NUL. Names compare case-sensitively, one trailing ":" ignored. */
#define KSV_MAX_PORTS 32u
#define KSV_PORT_NAME_BYTES 520u

/* A port key: bits 0..15 the port id, bits 16..31 the open count right
 * after the open that produced it (a PortHandle). Requests read bits 0..15
 * only, so the bare port id serves as well. */
#define KSV_PORT_ID_OF(key) ((uint32_t)(key)&0xFFFFu)
#define KSV_OPEN_COUNT_OF(key) ((uint32_t)(key) >> 16)
#define KSV_MAX_OPEN_COUNT 0x7FFFu

/* The key that names the manual port (all 32 bits set), where a request
 * allows it. */
#define KSV_MANUAL_PORT 0xFFFFFFFFu

#endif
