// The instrument's side of the wire: little-endian fields, and messages cut into fragments.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/channel.h"

namespace sim {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kPort = 49152;

Bytes Words(std::initializer_list<uint32_t> words);
Bytes Floats(std::span<const float> values);
Bytes Join(std::initializer_list<Bytes> parts);

// Whatever lies beyond the end of `bytes` reads as zero.
uint32_t WordAt(const Bytes& bytes, size_t offset);
float FloatAt(const Bytes& bytes, size_t offset);
uint8_t ByteAt(const Bytes& bytes, size_t offset);
Bytes Slice(const Bytes& bytes, size_t offset, size_t size);
std::string TextAt(const Bytes& bytes, size_t offset, size_t fieldSize);

/// The unit's own verdicts on a request.
enum Result : uint32_t {
    kDone = 0,
    kBadMode = 101,
    kBadValue = 102,
    kBadRange = 103,
    kNotNow = 201,
    kNotThere = 202,
};

/// A reply without its echoed code.
struct Reply {
    uint32_t result = kDone;
    Bytes data = {};
};

/// Appends `message` as the host must receive it.
void AppendFragments(Bytes& stream, const Bytes& message);

/// Blocks for the host's next message. Nothing when the host has gone, or has sent something that is no fragment.
std::optional<Bytes> ReadMessage(platform::Channel& channel);

}  // namespace sim
