// Finds the instruments that can be connected to: on USB first, then on the local network.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "link/linkerrors.h"
#include "platform/network.h"
#include "platform/usbdevices.h"
#include "protocol/bytes.h"
#include "zr5sdk/types.h"

/// Where to look. By default: all of this machine's USB ports and networks.
struct DiscoveryScope {
    std::filesystem::path sysfsRoot = platform::kSysfsRoot;
    platform::LocalNetwork network = platform::ReadLocalNetwork();
};

struct Discovered {
    ErrorCode error = kOk;  ///< Of the last phase that ran; what was found before a failure stays listed.
    uint32_t count = 0;
};

/// Zeroes `entries` and fills them from the front. The search ends when they are full.
Discovered DiscoverDevices(std::span<DeviceListEntry> entries, const DiscoveryScope& scope = {});

/// The instrument that a datagram announces; nothing when it is not an answer to a discovery.
std::optional<DeviceListEntry> ReadDiscoveryAnswer(Bytes datagram);
