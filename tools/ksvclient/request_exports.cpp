// The request lock's C entry points, in both builds.
#include "tools/ksvclient/export.h"
#include "tools/ksvclient/ksvclient.h"
#include "tools/ksvclient/request_lock.h"

extern "C" {

KSV_EXPORT BOOL KsvBeginRequest(void) {
    return ksvclient::begin_request() ? 1 : 0;
}

KSV_EXPORT void KsvEndRequest(void) {
    ksvclient::end_request();
}
}
