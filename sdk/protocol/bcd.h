// The instrument gives versions and dates as binary-coded decimals: two digits a byte.
#pragma once

#include <cstdint>

constexpr uint32_t FromBcd(uint8_t digits) { return (digits & 0xF) + (digits >> 4) * 10; }
constexpr uint32_t FromBcd(uint8_t hundreds, uint8_t rest) { return FromBcd(hundreds) * 100 + FromBcd(rest); }

/// `value` is below 100.
constexpr uint32_t ToBcd(uint32_t value) { return value / 10 << 4 | value % 10; }
