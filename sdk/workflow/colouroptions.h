// The host's four options, and the conversion of a reading that they ask for.
#pragma once

#include <atomic>
#include <span>

#include "core/colourvalues.h"

/// Any thread may use it.
class ColourOptions {
public:
    /// `option` is a ZR5_Option.
    ErrorCode SetOption(uint32_t option, uint32_t value);
    ErrorCode GetOption(uint32_t option, uint32_t& value) const;

    /// `data` is a spectrum or a reading, by its length. `out` is written only on success.
    ErrorCode CalculateData(std::span<float> out, std::span<const float> data) const;

    /// The same, except that a reading which is asked for as it is need not be one that can be converted.
    ErrorCode Deliver(std::span<float> out, const MeasuredRecord& record) const;

private:
    ColorConditions Conditions() const;

    std::array<std::atomic<uint32_t>, ZR5_OPTION_OUTPUT + 1> m_values{};
};
