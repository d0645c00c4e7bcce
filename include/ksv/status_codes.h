/* The engine status codes of KsvPrinterStatus.status and their built-in
 * texts (Shift-JIS), and the two composite forms a status can take. */
#ifndef KSV_STATUS_CODES_H
#define KSV_STATUS_CODES_H

#include <stddef.h>
#include <stdint.h>

#define KSV_STATUS_NO_ERROR 0u
#define KSV_STATUS_PAPER_OUT 32u        /* above the last plain status, yet no error */
#define KSV_STATUS_PRINTING 97u         /* shown for a port suspended while a client prints */
#define KSV_STATUS_NO_COMMUNICATION 99u /* nothing heard from the printer (reset value) */

/* Statuses up to this one are no error. */
#define KSV_LAST_NON_ERROR_STATUS 23u

/* A list status: 107 + (S << 16), S the sum of the reported numbers modulo
 * 65536; the numbers themselves are in statusList. */
#define KSV_LIST_STATUS 107u
#define KSV_IS_LIST_STATUS(status) (((uint32_t)(status)&0xFFFFu) == KSV_LIST_STATUS)

/* A set status: low byte 106, bits 16..22 standing for the conditions
 * 40..46 (bit 16 = 40). */
#define KSV_SET_STATUS 106u
#define KSV_IS_SET_STATUS(status) (((uint32_t)(status)&0xFFu) == KSV_SET_STATUS)
#define KSV_SET_STATUS_FIRST_BIT 16u
#define KSV_SET_STATUS_FIRST_CONDITION 40u
#define KSV_SET_STATUS_CONDITIONS 7u

/* The service's text for a status no table names. */
#define KSV_UNKNOWN_STATUS_TEXT "Unknown engine status"

/* The built-in texts, X(first, last, text): the row stands for the codes
 * first..last and is searched from the top for the whole 32-bit status.
 * Codes 14 and 15 have none; list and set statuses never match.
 * KSV_STATUS_TEXT_ROW makes an initialiser {first, last, text} of a row. */
#define KSV_STATUS_TEXT_ROW(first, last, text) {first, last, text},
#define KSV_STATUS_TEXT_ROWS(X)                                                                   \
    X(0, 0, "\x88\xD9\x8F\xED\x82\xC8\x82\xB5")                                                   \
    X(1, 1, "\x97\x70\x8E\x86\x82\xC8\x82\xB5")                                                   \
    X(4, 4,                                                                                       \
      "\x83\x67\x83\x69\x81\x5B\x83\x7D\x83\x4B\x83\x57\x83\x93\x8C\xF0\x8A\xB7\x8E\x9E\x8A\xFA") \
    X(8, 8,                                                                                       \
      "\x8A\xB4\x8C\xF5\x91\xCC\x83\x86\x83\x6A\x83\x62\x83\x67\x8C\xF0\x8A\xB7\x8E\x9E\x8A\xFA") \
    X(17, 17, "\x83\x45\x83\x48\x81\x5B\x83\x80\x83\x41\x83\x62\x83\x76\x92\x86")                 \
    X(18, 18, "\x8F\xC8\x83\x47\x83\x6C\x83\x82\x81\x5B\x83\x68\x92\x86")                         \
    X(27, 27, "\x97\x70\x8E\x86\x83\x54\x83\x43\x83\x59\x83\x47\x83\x89\x81\x5B")                 \
    X(30, 30, "\x8B\x8B\x8E\x86\x83\x67\x83\x8C\x83\x43\x95\x73\x94\xF5")                         \
    X(31, 31, "\x97\x70\x8E\x86\x83\x54\x83\x43\x83\x59\x83\x47\x83\x89\x81\x5B")                 \
    X(32, 32, "\x97\x70\x8E\x86\x82\xC8\x82\xB5")                                                 \
    X(33, 33, "\x8B\x8B\x8E\x86\x83\x67\x83\x8C\x83\x43\x95\x73\x94\xF5")                         \
    X(36, 36, "\x83\x4A\x83\x6F\x81\x5B\x83\x49\x81\x5B\x83\x76\x83\x93")                         \
    X(40, 40, "\x83\x67\x83\x69\x81\x5B\x83\x7D\x83\x4B\x83\x57\x83\x93\x95\x73\x94\xF5")         \
    X(44, 44, "\x8B\x8B\x8E\x86\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8")                         \
    X(45, 45, "\x83\x76\x83\x8A\x83\x93\x83\x5E\x93\xE0\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8") \
    X(46, 46, "\x94\x72\x8E\x86\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8")                         \
    X(48, 64, "\x83\x6E\x81\x5B\x83\x68\x83\x47\x83\x89\x81\x5B")                                 \
    X(97, 97, "\x88\xF3\x8D\xFC\x83\x66\x81\x5B\x83\x5E\x8E\xF3\x90\x4D\x92\x86")                 \
    X(98, 98, "\x89\xF0\x93\xC7\x95\x73\x94\x5C\x83\x47\x83\x89\x81\x5B")                         \
    X(99, 99, "\x92\xCA\x90\x4D\x95\x73\x89\xC2")

#ifdef __cplusplus
extern "C" {
#endif

/* The built-in text of a status, NULL when the table names none. */
static inline const char* ksv_status_text(uint32_t status) {
    static const struct {
        uint32_t first;
        uint32_t last;
        const char* text;
    } rows[] = {KSV_STATUS_TEXT_ROWS(KSV_STATUS_TEXT_ROW)};
    size_t i;
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        if (status >= rows[i].first && status <= rows[i].last) {
            return rows[i].text;
        }
    }
    return NULL;
}

#ifdef __cplusplus
}
#endif

#endif
