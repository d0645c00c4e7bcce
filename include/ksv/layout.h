/* Compile-time checks of the byte layouts of the records clients exchange
 * with the service, written once for C and C++ compilers alike. */
#ifndef KSV_LAYOUT_H
#define KSV_LAYOUT_H

#include <stddef.h>

#if defined(__cplusplus)
#define KSV_STATIC_ASSERT(condition, message) static_assert(condition, message)
#elif defined(__GNUC__)
/* C99 has no _Static_assert; GNU compilers offer it there as an extension. */
#define KSV_STATIC_ASSERT(condition, message) __extension__ _Static_assert(condition, message)
#else
#define KSV_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define KSV_ASSERT_SIZE(type, bytes) KSV_STATIC_ASSERT(sizeof(type) == (bytes), #type " size")
#define KSV_ASSERT_OFFSET(type, field, offset) \
    KSV_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field " offset")

#endif
