// A picture with two lines of text for the base unit's panel, as the library keeps it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "protocol/systemcommands.h"

/// Cheap to copy: copies share their pixels.
class PanelImage {
public:
    /// The picture that `request` shows unless the host has one of its own.
    static PanelImage BuiltIn(PanelRequest request);

    /// A copy of the host's record; nothing when it is no panel image. One without a size has only its texts.
    static std::optional<PanelImage> FromHost(const ZR5_DisplayImage& record);

    /// This image; if it has only texts, with the picture of `fallback`.
    PanelImage Over(const PanelImage& fallback) const;

    /// For CQuillmarCore::DisplayImage. It points into this image.
    ZR5_DisplayImage Record() const;

private:
    using Pixels = std::vector<uint8_t>;  // RGB565, little-endian

    ZR5_DisplayImage m_texts{};
    std::shared_ptr<Pixels> m_pixels;
};
