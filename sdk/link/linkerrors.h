// The errors of the transports, the receive thread and the discovery.
#pragma once

#include "protocol/errorcode.h"

/// Both transports fail in the same ways, under numbers of their own.
struct TransportErrors {
    ErrorCode notOpened;
    ErrorCode headerNotReceived;
    ErrorCode badMoreFlag;
    ErrorCode badDirection;
    ErrorCode badFragmentLength;
    ErrorCode fragmentNotReceived;
    ErrorCode lastFragmentNotReceived;
    ErrorCode receivedTooMuch;
    ErrorCode badMessageLength;
    ErrorCode lastFragmentNotSent;
    ErrorCode fragmentNotSent;
    ErrorCode replyTimeout;
    ErrorCode panelReplyTimeout;
};

constexpr TransportErrors kSocketErrors = {4001, 4002, 4003, 4004, 4005, 4006, 4007,
                                           4008, 4011, 4012, 4013, 4101, 4102};
constexpr TransportErrors kUsbErrors = {3001, 3003, 3004, 3005, 3006, 3008, 3010, 3011, 3013, 3016, 3014, 3101, 3102};
/// The numbers up to 3017 that the USB transport keeps but does not give; a host reads them as faults of the link.
constexpr ErrorCode kUsbSpareErrors[] = {3002, 3007, 3009, 3012, 3015, 3017};

constexpr ErrorCode kErrHostNotFound = 4010;

constexpr ErrorCode kErrUnknownMessage = 5003;

constexpr ErrorCode kErrNoUsbDeviceList = 12001;
/// Kept for the search of USB devices, which does not give them; a host reads them as a failed discovery.
constexpr ErrorCode kUsbSearchSpareErrors[] = {12002, 12003};
constexpr ErrorCode kErrNoSocketLibrary = 12051;  ///< Where the system has a socket library to start.
constexpr ErrorCode kErrNoUdpSocket = 12052;
constexpr ErrorCode kErrNoLocalAddress = 12053;
constexpr ErrorCode kErrAddressReuseRefused = 12054;
constexpr ErrorCode kErrReceiveTimeoutRefused = 12055;
constexpr ErrorCode kErrReceiverNotBound = 12056;
constexpr ErrorCode kErrBroadcastRefused = 12057;
