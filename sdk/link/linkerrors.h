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

constexpr ErrorCode kErrHostNotFound = 4010;

constexpr ErrorCode kErrUnknownMessage = 5003;

constexpr ErrorCode kErrNoUsbDeviceList = 12001;
constexpr ErrorCode kErrNoUdpSocket = 12052;
constexpr ErrorCode kErrNoLocalAddress = 12053;
constexpr ErrorCode kErrAddressReuseRefused = 12054;
constexpr ErrorCode kErrReceiveTimeoutRefused = 12055;
constexpr ErrorCode kErrReceiverNotBound = 12056;
constexpr ErrorCode kErrBroadcastRefused = 12057;
