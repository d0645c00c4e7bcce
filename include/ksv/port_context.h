/* KsvPortContext: the service's whole 10715-byte record of one port, as
 * getportinfo copies it. Byte-packed. Addresses and handles in it (the
 * neighbour links, timers, events, file and channel handles, the network
 * records) are the service's own and mean nothing to a client; the name,
 * counts, codes, flags and the embedded records are what a client reads.
 *
 * The fields before and after the embedded records are given once, as the
 * lists KSV_PORT_CONTEXT_HEAD_FIELDS and KSV_PORT_CONTEXT_TAIL_FIELDS, so
 * that the service's own record, which types the network records, has
 * exactly these fields too. */
#ifndef KSV_PORT_CONTEXT_H
#define KSV_PORT_CONTEXT_H

#include <stdint.h>

#include "ksv/layout.h"
#include "ksv/log_settings.h"
#include "ksv/printer_status.h"
#include "ksv/service.h"

#define KSV_PORT_CONTEXT_BYTES 10715u
#define KSV_NET_QUERY_BYTES 4148u
#define KSV_NET_LINK_BYTES 2480u

/* Offsets 0..553. */
#define KSV_PORT_CONTEXT_HEAD_FIELDS                                     \
    uint32_t opened; /* 1 from the first open until the last close */    \
    char portName[KSV_PORT_NAME_BYTES];                                  \
    uint32_t portId;                                                     \
    uint32_t prev; /* the neighbours in the service's table */           \
    uint32_t next;                                                       \
    uint16_t openCount;                                                  \
    uint32_t lastError;     /* see ksv/errors.h */                       \
    uint32_t watchTimer;    /* 0 while no watch runs */                  \
    uint32_t watchInterval; /* the last nonzero interval given, in ms */ \
    uint8_t reserved550[4];

/* Offsets 10630..10714. */
#define KSV_PORT_CONTEXT_TAIL_FIELDS                                           \
    uint32_t isLocal;    /* 1 local parallel port, 0 network port */           \
    uint32_t suspended;  /* 1 while a client prints through the port */        \
    uint32_t lastStatus; /* these four as at the last successful poll */       \
    uint32_t lastSubStatus;                                                    \
    uint32_t lastPaperSource;                                                  \
    uint8_t lastErrorFlag;                                                     \
    uint32_t needFullStatus; /* 1: the next status read is a full read */      \
    uint32_t needInfoRead;   /* 1: the printer information is read again */    \
    uint32_t reserved10659;                                                    \
    uint32_t statusValid; /* 1 once a poll or reply has come since the open */ \
    uint8_t reserved10667[20];                                                 \
    uint32_t bidiChannel;                                                      \
    uint32_t reserved10691;                                                    \
    uint8_t reserved10695[8];                                                  \
    uint32_t statusEvent;                                                      \
    uint32_t status2Event;                                                     \
    uint32_t reserved10711;

#pragma pack(push, 1)

typedef struct KsvPortContext {
    KSV_PORT_CONTEXT_HEAD_FIELDS
    KsvLogSettings logSettings;
    KsvPrinterStatus printerStatus; /* portIsLocal refreshed before each copy */
    uint8_t netQuery[KSV_NET_QUERY_BYTES];
    uint8_t netLink[KSV_NET_LINK_BYTES];
    KSV_PORT_CONTEXT_TAIL_FIELDS
} KsvPortContext;

#pragma pack(pop)

KSV_ASSERT_SIZE(KsvPortContext, KSV_PORT_CONTEXT_BYTES);
KSV_ASSERT_OFFSET(KsvPortContext, opened, 0);
KSV_ASSERT_OFFSET(KsvPortContext, portName, 4);
KSV_ASSERT_OFFSET(KsvPortContext, portId, 524);
KSV_ASSERT_OFFSET(KsvPortContext, prev, 528);
KSV_ASSERT_OFFSET(KsvPortContext, next, 532);
KSV_ASSERT_OFFSET(KsvPortContext, openCount, 536);
KSV_ASSERT_OFFSET(KsvPortContext, lastError, 538);
KSV_ASSERT_OFFSET(KsvPortContext, watchTimer, 542);
KSV_ASSERT_OFFSET(KsvPortContext, watchInterval, 546);
KSV_ASSERT_OFFSET(KsvPortContext, reserved550, 550);
KSV_ASSERT_OFFSET(KsvPortContext, logSettings, 554);
KSV_ASSERT_OFFSET(KsvPortContext, printerStatus, 1602);
KSV_ASSERT_OFFSET(KsvPortContext, netQuery, 4002);
KSV_ASSERT_OFFSET(KsvPortContext, netLink, 8150);
KSV_ASSERT_OFFSET(KsvPortContext, isLocal, 10630);
KSV_ASSERT_OFFSET(KsvPortContext, suspended, 10634);
KSV_ASSERT_OFFSET(KsvPortContext, lastStatus, 10638);
KSV_ASSERT_OFFSET(KsvPortContext, lastSubStatus, 10642);
KSV_ASSERT_OFFSET(KsvPortContext, lastPaperSource, 10646);
KSV_ASSERT_OFFSET(KsvPortContext, lastErrorFlag, 10650);
KSV_ASSERT_OFFSET(KsvPortContext, needFullStatus, 10651);
KSV_ASSERT_OFFSET(KsvPortContext, needInfoRead, 10655);
KSV_ASSERT_OFFSET(KsvPortContext, reserved10659, 10659);
KSV_ASSERT_OFFSET(KsvPortContext, statusValid, 10663);
KSV_ASSERT_OFFSET(KsvPortContext, reserved10667, 10667);
KSV_ASSERT_OFFSET(KsvPortContext, bidiChannel, 10687);
KSV_ASSERT_OFFSET(KsvPortContext, reserved10691, 10691);
KSV_ASSERT_OFFSET(KsvPortContext, reserved10695, 10695);
KSV_ASSERT_OFFSET(KsvPortContext, statusEvent, 10703);
KSV_ASSERT_OFFSET(KsvPortContext, status2Event, 10707);
KSV_ASSERT_OFFSET(KsvPortContext, reserved10711, 10711);

#endif
