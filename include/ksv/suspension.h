/* The records of suspend, resume and setmon, with which a client that
 * prints through a local port takes over reporting its state. Byte-packed. */
#ifndef KSV_SUSPENSION_H
#define KSV_SUSPENSION_H

#include <stdint.h>

#include "ksv/layout.h"

#pragma pack(push, 1)

/* The reply of suspend; the bytes not written stay as the client left them. */
typedef struct KsvSuspendReply {
    uint32_t status; /* after the suspension */
    uint32_t subStatus;
    uint32_t paperSource;
    uint8_t notWritten12[5];
    uint8_t modelClass; /* 0 when the printer has no class */
    uint8_t notWritten18[2];
} KsvSuspendReply;

/* What a client reports while it prints (resume and setmon). */
typedef struct KsvMonitorState {
    uint32_t status;
    uint32_t subStatus;
    uint32_t paperSource;
} KsvMonitorState;

#pragma pack(pop)

KSV_ASSERT_SIZE(KsvSuspendReply, 20);
KSV_ASSERT_OFFSET(KsvSuspendReply, status, 0);
KSV_ASSERT_OFFSET(KsvSuspendReply, subStatus, 4);
KSV_ASSERT_OFFSET(KsvSuspendReply, paperSource, 8);
KSV_ASSERT_OFFSET(KsvSuspendReply, notWritten12, 12);
KSV_ASSERT_OFFSET(KsvSuspendReply, modelClass, 17);
KSV_ASSERT_OFFSET(KsvSuspendReply, notWritten18, 18);
KSV_ASSERT_SIZE(KsvMonitorState, 12);
KSV_ASSERT_OFFSET(KsvMonitorState, status, 0);
KSV_ASSERT_OFFSET(KsvMonitorState, subStatus, 4);
KSV_ASSERT_OFFSET(KsvMonitorState, paperSource, 8);

#endif
