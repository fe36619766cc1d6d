/*
 * Turns words, floats and text into bytes and back, and carries messages as fragments. Each
 * fragment has a four-byte header: the sender, a flag for more to come, and the payload length in
 * the upper half. The field readers all go through ByteAt, which is what lets them run past the
 * end of a short request.
 */
#include "simulator/instrument/wire.h"

#include <algorithm>
#include <bit>

namespace sim {
namespace {

constexpr size_t kLongestFragment = 8192;
constexpr uint8_t kFromHost = 0;
constexpr uint8_t kFromUnit = 1;

void AppendWord(Bytes& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
}

// Read may deliver less than was asked for, so it is repeated until the size is reached. A count
// of 0 ends the attempt, and the bytes read so far are dropped.
std::optional<Bytes> ReadBytes(platform::Channel& channel, size_t size) {
    Bytes bytes(size);
    for (size_t done = 0; done < size;) {
        const size_t count = channel.Read(std::span(bytes).subspan(done));
        if (count == 0) return std::nullopt;
        done += count;
    }
    return bytes;
}

}  // namespace

Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes bytes;
    for (const uint32_t word : words) AppendWord(bytes, word);
    return bytes;
}

Bytes Floats(std::span<const float> values) {
    Bytes bytes;
    for (const float value : values) AppendWord(bytes, std::bit_cast<uint32_t>(value));
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes whole;
    for (const Bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

uint8_t ByteAt(const Bytes& bytes, size_t offset) { return offset < bytes.size() ? bytes[offset] : 0; }

uint32_t WordAt(const Bytes& bytes, size_t offset) {
    uint32_t word = 0;
    // Runs from the highest byte down, so 01 02 00 00 gives 0x0201, and so does a buffer of only
    // 01 02.
    for (size_t i = 4; i-- > 0;) word = word << 8 | ByteAt(bytes, offset + i);
    return word;
}

float FloatAt(const Bytes& bytes, size_t offset) { return std::bit_cast<float>(WordAt(bytes, offset)); }

Bytes Slice(const Bytes& bytes, size_t offset, size_t size) {
    Bytes slice(size);
    for (size_t i = 0; i < size; ++i) slice[i] = ByteAt(bytes, offset + i);
    return slice;
}

std::string TextAt(const Bytes& bytes, size_t offset, size_t fieldSize) {
    const Bytes field = Slice(bytes, offset, fieldSize);
    // Text that fills the whole field needs no closing zero.
    return {field.begin(), std::find(field.begin(), field.end(), 0)};
}

void AppendFragments(Bytes& stream, const Bytes& message) {
    // A message of 10,000 bytes becomes fragments of 8192 and 1808; an empty one appends nothing.
    for (std::span rest(message); !rest.empty();) {
        const auto payload = rest.first(std::min(rest.size(), kLongestFragment));
        rest = rest.subspan(payload.size());
        // The rest has already been shortened here, so it is empty exactly at the last fragment.
        AppendWord(stream, kFromUnit | (rest.empty() ? 0U : 1U) << 8 | static_cast<uint32_t>(payload.size()) << 16);
        stream.insert(stream.end(), payload.begin(), payload.end());
    }
}

std::optional<Bytes> ReadMessage(platform::Channel& channel) {
    Bytes message;
    for (;;) {
        const std::optional<Bytes> header = ReadBytes(channel, 4);
        if (!header) return std::nullopt;
        const uint8_t more = (*header)[1];
        const size_t length = WordAt(*header, 0) >> 16;
        // Checked before the payload is read, so no more than one longest fragment is ever
        // allocated for it.
        if ((*header)[0] != kFromHost || more > 1 || length == 0 || length > kLongestFragment) return std::nullopt;

        const std::optional<Bytes> payload = ReadBytes(channel, length);
        if (!payload) return std::nullopt;
        message.insert(message.end(), payload->begin(), payload->end());
        if (more == 0) return message;
    }
}

}  // namespace sim
