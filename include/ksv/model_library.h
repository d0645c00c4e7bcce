/* What a model data library exports: the status text of a printer's
 * status, asked by the service for one call at a time. The library is
 * loaded by file name and freed again after the call. */
#ifndef KSV_MODEL_LIBRARY_H
#define KSV_MODEL_LIBRARY_H

#include <stdint.h>

#include "ksv/printer_status.h"
#include "ksv/winapi.h"

#define KSV_WDX_ENTRY_POINT "WdxGetSimpleString"
/* The size of the buffer the service passes. */
#define KSV_WDX_TEXT_BYTES 256u


#ifdef __cplusplus
extern "C" {
#endif

/* Answers non-zero after writing a NUL-terminated text into buffer (whose
 * first byte is 0 on entry, `size` bytes), 0 when the library has no text
 * for the record. The record is read only and valid for the call. */
typedef int32_t(KSV_WINAPI* KsvWdxGetSimpleString)(const KsvPrinterStatus* record, char* buffer,
                                                    uint32_t size);

int32_t KSV_WINAPI WdxGetSimpleString(const KsvPrinterStatus* record, char* buffer, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
