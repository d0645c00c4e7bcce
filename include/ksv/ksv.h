/* The client contract of the printer status service in one include: the
 * service's identity and port keys, the requests and their mappings, the
 * records exchanged, the error codes, the status vocabulary, and what a
 * model data library exports. C99 and C++ alike. */
#ifndef KSV_KSV_H
#define KSV_KSV_H

#include "ksv/errors.h"
#include "ksv/layout.h"
#include "ksv/log_settings.h"
#include "ksv/model_library.h"
#include "ksv/port_context.h"
#include "ksv/printer_status.h"
#include "ksv/requests.h"
#include "ksv/service.h"
#include "ksv/status_codes.h"
#include "ksv/suspension.h"

#endif
