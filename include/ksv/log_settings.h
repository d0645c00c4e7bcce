/* KsvLogSettings: where a port's status log and its backup go and when the
 * log is rotated; read with getlog and replaced whole with setlog.
 * Byte-packed. */
#ifndef KSV_LOG_SETTINGS_H
#define KSV_LOG_SETTINGS_H

#include <stdint.h>

#include "ksv/layout.h"

#define KSV_LOG_SETTINGS_BYTES 1048u
#define KSV_LOG_PATH_BYTES 520u

#pragma pack(push, 1)

typedef struct KsvLogSettings {
    char logPath[KSV_LOG_PATH_BYTES];    /* empty: the default, then stored here */
    char backupPath[KSV_LOG_PATH_BYTES]; /* empty: the log path with ".bak", then stored */
    uint32_t sizeLimit;                  /* bytes beyond which the log rotates; 0: 32767 */
    uint32_t fileHandle;                 /* the service's own, 0 between entries */
} KsvLogSettings;

#pragma pack(pop)

KSV_ASSERT_SIZE(KsvLogSettings, KSV_LOG_SETTINGS_BYTES);
KSV_ASSERT_OFFSET(KsvLogSettings, logPath, 0);
KSV_ASSERT_OFFSET(KsvLogSettings, backupPath, 520);
KSV_ASSERT_OFFSET(KsvLogSettings, sizeLimit, 1040);
KSV_ASSERT_OFFSET(KsvLogSettings, fileHandle, 1044);

#endif
