// Values to and from the little-endian bytes of the wire. A field is a number, an enum, or an array of such.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using Bytes = std::span<const uint8_t>;
using Message = std::vector<uint8_t>;

template <typename Field>
concept Scalar = std::is_arithmetic_v<Field> || std::is_enum_v<Field>;

/// The unsigned integer with the bits of a scalar.
template <Scalar Field>
using BitsOf =
    std::conditional_t<sizeof(Field) == 1, uint8_t, std::conditional_t<sizeof(Field) == 2, uint16_t, uint32_t>>;

template <typename Field>
void Append(Message& message, const Field& field) {
    if constexpr (Scalar<Field>) {
        const auto bits = std::bit_cast<BitsOf<Field>>(field);
        for (size_t byte = 0; byte < sizeof bits; ++byte) message.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
    } else {
        for (const auto& element : field) Append(message, element);
    }
}

/// The fields one after the other, without gaps.
template <typename... Fields>
Message Pack(const Fields&... fields) {
    Message message;
    (Append(message, fields), ...);
    return message;
}

/// `field`, cut or filled with zeros to `size` bytes.
template <typename Field>
Message Padded(const Field& field, size_t size) {
    Message message = Pack(field);
    message.resize(size);
    return message;
}

/// Reads fields in order. It never leaves its bytes: whatever lies beyond their end reads as zero.
class ByteReader {
public:
    explicit ByteReader(Bytes bytes) : m_rest(bytes) {}

    size_t Remaining() const { return m_rest.size(); }

    /// The next `count` bytes, or as many as there are.
    Bytes Take(size_t count) {
        const Bytes taken = m_rest.first(std::min(count, m_rest.size()));
        m_rest = m_rest.subspan(taken.size());
        return taken;
    }

    ByteReader& Skip(size_t count) {
        Take(count);
        return *this;
    }

    template <Scalar Field>
    Field Next() {
        uint32_t bits = 0;
        const Bytes bytes = Take(sizeof(Field));
        for (size_t byte = 0; byte < bytes.size(); ++byte) bits |= uint32_t{bytes[byte]} << (8 * byte);
        return std::bit_cast<Field>(static_cast<BitsOf<Field>>(bits));
    }

    template <typename... Fields>
    void Unpack(Fields&&... fields) {
        (Read(fields), ...);
    }

private:
    template <typename Field>
    void Read(Field& field) {
        if constexpr (Scalar<Field>) {
            field = Next<Field>();
        } else {
            for (auto& element : field) Read(element);
        }
    }

    Bytes m_rest;
};

/// The text of a fixed field, which has no terminator when it is full.
inline std::string TextOf(std::span<const char> field) {
    return {field.begin(), std::find(field.begin(), field.end(), '\0')};
}

/// Writes `text` into a fixed field, cut or filled with zeros.
inline void SetText(std::span<char> field, std::string_view text) {
    const size_t length = text.copy(field.data(), field.size());
    std::fill(field.begin() + length, field.end(), '\0');
}
