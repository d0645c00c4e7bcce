/* A C99 client of the whole contract: the request table and the status
 * texts as a C program builds and uses them, a few sizes at compile time. */
#include <stdio.h>
#include <string.h>

#include "ksv/ksv.h"

KSV_STATIC_ASSERT(sizeof(KsvPortContext) == 10715, "port context");
KSV_STATIC_ASSERT(sizeof(KsvPrinterStatus) == 2400, "printer status");
KSV_STATIC_ASSERT(sizeof(KsvLogSettings) == 1048, "log settings");
KSV_STATIC_ASSERT(offsetof(KsvPortContext, printerStatus) == 1602, "embedded record");

static const KsvRequest requests[] = {KSV_REQUEST_ROWS(KSV_REQUEST_ROW)};

static int failures = 0;

static void expect(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

int main(void) {
    const size_t count = sizeof requests / sizeof requests[0];
    const KsvRequest* last = &requests[count - 1];
    expect(count == 25, "25 requests");
    expect(requests[0].message == 1034 && strcmp(requests[0].token, "enumport") == 0,
           "enumport first");
    expect(last->message == 1065 && strcmp(last->mappings[0].name, "fmap_getbprninfo_l") == 0,
           "getbprninfo last");
    expect(last->mappings[0].minBytes == 1380 && last->mappings[1].name == NULL,
           "getbprninfo's one mapping");
    expect(ksv_status_text(99) != NULL && ksv_status_text(14) == NULL, "status texts");
    expect(KSV_IS_LIST_STATUS(107u + (84u << 16)), "list status");
    expect(KSV_PORT_ID_OF(0x00020003u) == 3, "port id of a handle");
    return failures == 0 ? 0 : 1;
}
