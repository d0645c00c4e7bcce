// The link of a network port: its address, the UDP socket shared by all
// network ports, sending requests and receiving replies.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "service/printer/network/net_records.h"

// Size of the sender text of NetReceive: a dotted IPv4 address and its NUL.
inline constexpr size_t kSenderText = 16;

// Zeroes the link, then its size, window and notification message.
void NetLinkSetup(NetLink& link, HWND window, UINT message);

// 1 with the name copied into `address` when it has 1 to 16 characters,
// else 0 with `address` emptied.
int NetSetLinkAddress(NetLink& link, const char* name);

// Starts WinSock and, unless `shared` is given, creates and binds a UDP
// socket on any address; fills `local` and `peer` (port 8450 of `address`)
// and registers the socket for the link's window and message. Answers the
// socket, or 0 when any step fails (a socket made here is closed again).
SOCKET NetOpenSocket(NetLink& link, SOCKET shared);

// Puts the link's own UDP port in place of the template's 21 02 and sends
// the datagram to the printer. True when sendto did not fail.
bool NetSend(NetLink& link, uint8_t* datagram, uint32_t length);

// Receives one datagram into `buffer` (2048 bytes; a NUL follows a shorter
// one) and the sender's dotted address into `sender`. Answers the length,
// or -1 after the "NetprnRead Error" message box.
int NetReceive(SOCKET s, uint8_t* buffer, char (&sender)[kSenderText]);

// Closes `toClose` (then WSACleanup) when given, and the network status
// event; the link is set up empty again.
void NetCloseLink(NetLink& link, SOCKET toClose);
