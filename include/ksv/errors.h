/* The error codes a port's lastError holds (geterror, getportinfo), with
 * what each means, and the texts mangeterror gives for the manual codes
 * 1..6 (Shift-JIS). Most codes are recorded on the port with id 0 whatever
 * port the request named, and dropped when there is no port 0. */
#ifndef KSV_ERRORS_H
#define KSV_ERRORS_H

#define KSV_ERR_NO_SUCH_KEY 2u      /* recorded on port 0 */
#define KSV_ERR_DOES_NOT_FIT 4u     /* on port 0 (enumport) or the port (network) */
#define KSV_ERR_NO_FREE_PORT 5u     /* on port 0 */
#define KSV_ERR_NO_SUCH_NAME 6u     /* on port 0 */
#define KSV_ERR_NEVER_WATCHED 8u    /* on the port */
#define KSV_ERR_NOTHING_YET 9u      /* on the port */
#define KSV_ERR_SUSPENDED_POLL 10u  /* on port 0 */
#define KSV_ERR_TABLE_FULL 12u      /* on port 0 */
#define KSV_ERR_ALREADY_PRESENT 13u /* on port 0; the add still succeeds */
#define KSV_ERR_STILL_OPEN 14u      /* on port 0 */
#define KSV_ERR_SEND_FAILED 52u     /* on the port */

/* What each code means, X(code, meaning). */
#define KSV_ERROR_ROWS(X)                                                                        \
    X(KSV_ERR_NO_SUCH_KEY, "a port key names no port")                                           \
    X(KSV_ERR_DOES_NOT_FIT,                                                                      \
      "the port names do not fit the capacity, or a network request does "                       \
      "not fit its buffer")                                                                      \
    X(KSV_ERR_NO_FREE_PORT, "no free port id, or no memory for the port")                        \
    X(KSV_ERR_NO_SUCH_NAME, "a port name names no port")                                         \
    X(KSV_ERR_NEVER_WATCHED, "printer information asked of a port never given a watch interval") \
    X(KSV_ERR_NOTHING_YET, "printer information asked before the port's first status")           \
    X(KSV_ERR_SUSPENDED_POLL, "a poll of a local port skipped while it is suspended")            \
    X(KSV_ERR_TABLE_FULL, "a port added while 32 ports exist")                                   \
    X(KSV_ERR_ALREADY_PRESENT, "a port added that already exists")                               \
    X(KSV_ERR_STILL_OPEN, "a port deleted while it is open")                                     \
    X(KSV_ERR_SEND_FAILED, "a status request to a network printer could not be sent")

/* The manual port's lastError holds codes for its user. The service sets
 * two of them itself: */
#define KSV_MANUAL_NOT_SUPPORTED_MAKER 2u /* the local printer is of another maker */
#define KSV_MANUAL_NO_DEFAULT_PRINTER 4u  /* no default printer is set up */

/* The texts of the manual codes, X(code, text). */
#define KSV_MANUAL_ERROR_TEXT_ROWS(X)                                                                            \
    /* 通常使うプリンタをローカルポートに接続してください。 */                         \
    X(1,                                                                                                         \
      "\x92\xca\x8f\xed\x8eg\x82\xa4\x83v\x83\x8a\x83\x93\x83^\x82\xf0\x83\x8d\x81[\x83J\x83"                    \
      "\x8b\x83|\x81[\x83g\x82\xc9\x90\xda\x91\xb1\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82"                  \
      "\xa2\x81\x42")                                                                                            \
    /* TAVROプリンタを接続してください。 */                                                        \
    X(2,                                                                                                         \
      "TAVRO\x83v\x83\x8a\x83\x93\x83^\x82\xf0\x90\xda\x91\xb1\x82\xb5\x82\xc4\x82\xad\x82"                      \
      "\xbe\x82\xb3\x82\xa2\x81\x42")                                                                            \
    /* このプリンタWardexは現在接続されているプリンタをサポートしていません。 */ \
    X(3,                                                                                                         \
      "\x82\xb1\x82\xcc\x83v\x83\x8a\x83\x93\x83^Wardex\x82\xcd\x8c\xbb\x8d\xdd\x90\xda\x91"                     \
      "\xb1\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x83v\x83\x8a\x83\x93\x83^\x82\xf0\x83T"                      \
      "\x83|\x81[\x83g\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42")                                 \
    /* 通常使うプリンタを正しく設定してください。 */                                        \
    X(4,                                                                                                         \
      "\x92\xca\x8f\xed\x8eg\x82\xa4\x83v\x83\x8a\x83\x93\x83^\x82\xf0\x90\xb3\x82\xb5\x82"                      \
      "\xad\x90\xdd\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42")                            \
    /* 通常使うプリンタは双方向通信機能をサポートしていません。 */                   \
    X(5,                                                                                                         \
      "\x92\xca\x8f\xed\x8eg\x82\xa4\x83v\x83\x8a\x83\x93\x83^\x82\xcd\x91o\x95\xfb\x8c\xfc"                     \
      "\x92\xca\x90M\x8b@\x94\x5c\x82\xf0\x83T\x83|\x81[\x83g\x82\xb5\x82\xc4\x82\xa2\x82\xdc"                   \
      "\x82\xb9\x82\xf1\x81\x42")                                                                                \
    /* 印刷中です。 */                                                                                     \
    X(6, "\x88\xf3\x8d\xfc\x92\x86\x82\xc5\x82\xb7\x81\x42")

#endif
