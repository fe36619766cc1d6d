/*
 * Makes panel images out of drawings or of the host's records, with all pixels brought to the
 * panel's 16-bit format. An image may hold texts alone, in which case its pixel pointer is null.
 * Over must then lend it a picture before Record is called, since Record dereferences that
 * pointer.
 */
#include "workflow/panelimage.h"

#include <opencv2/imgproc.hpp>

#include "protocol/bytes.h"

namespace {

constexpr uint32_t kPanelBitCount = 16;
constexpr uint32_t kBgrBitCount = 24;

std::vector<uint8_t> ToRgb565(const uint8_t* bgr) {
    std::vector<uint8_t> pixels(kPanelImageSize);
    for (size_t at = 0; at < pixels.size(); at += 2, bgr += 3) {
        // Red keeps its top 5 bits, green 6 and blue 5. The grey 96 (0x60) gives 0x6000 | 0x0300 |
        // 0x000C = 0x630C, stored as 0C 63.
        const unsigned word = (bgr[2] & 0xF8U) << 8 | (bgr[1] & 0xFCU) << 3 | bgr[0] >> 3;
        pixels[at] = static_cast<uint8_t>(word);
        pixels[at + 1] = static_cast<uint8_t>(word >> 8);
    }
    return pixels;
}

/// The outline of a sheet on white, with a sign of what happens to it.
cv::Mat DrawBuiltIn(PanelRequest request) {
    constexpr int kPen = 4;
    const cv::Scalar grey = cv::Scalar::all(96);
    const cv::Rect sheet(110, 106, 100, 140);
    const cv::Point centre(ZR5_PANEL_WIDTH / 2, ZR5_PANEL_HEIGHT / 2);
    cv::Mat picture(ZR5_PANEL_HEIGHT, ZR5_PANEL_WIDTH, CV_8UC3, cv::Scalar::all(255));
    cv::rectangle(picture, sheet, grey, kPen);

    // Joins the points of a sign with lines. They are offsets from the panel's centre, with y
    // growing downwards.
    const auto draw = [&](const std::vector<cv::Point>& sign) {
        for (size_t i = 1; i < sign.size(); ++i) cv::line(picture, centre + sign[i - 1], centre + sign[i], grey, kPen);
    };
    // A result gets a tick and all other requests an arrowhead pointing up. Feeding adds a second
    // arrowhead below it, and NextFromFeeder the right and lower edges of another sheet.
    if (request == PanelRequest::Result) {
        draw({{-25, 0}, {-5, 20}, {25, -25}});
    } else {
        draw({{-25, 10}, {0, -15}, {25, 10}});
    }
    if (request == PanelRequest::Feeding) draw({{-25, 35}, {0, 10}, {25, 35}});
    if (request == PanelRequest::NextFromFeeder) draw({{62, -58}, {62, 82}, {-38, 82}});
    return picture;
}

}  // namespace

PanelImage PanelImage::BuiltIn(PanelRequest request) {
    PanelImage image;
    SetText(image.m_texts.msg1, "DEFAULT");
    // The temporary picture lives until the end of this statement, so its data outlasts the
    // conversion. A newly created matrix has no gaps between its rows, which ToRgb565 relies on.
    image.m_pixels = std::make_shared<Pixels>(ToRgb565(DrawBuiltIn(request).data));
    return image;
}

std::optional<PanelImage> PanelImage::FromHost(const ZR5_DisplayImage& record) {
    PanelImage image;
    SetText(image.m_texts.msg1, TextOf(record.msg1));
    SetText(image.m_texts.msg2, TextOf(record.msg2));
    // All three fields must be 0 for an image of texts alone. A record with only some of them at 0
    // goes on to the checks below and is refused there.
    if (record.width == 0 && record.height == 0 && record.bitCount == 0) return image;

    const uint8_t* pixels = record.pImage;
    if (record.width != ZR5_PANEL_WIDTH || record.height != ZR5_PANEL_HEIGHT || pixels == nullptr) return std::nullopt;
    switch (record.bitCount) {
        case kPanelBitCount: image.m_pixels = std::make_shared<Pixels>(pixels, pixels + kPanelImageSize); return image;
        case kBgrBitCount: image.m_pixels = std::make_shared<Pixels>(ToRgb565(pixels)); return image;
        default: return std::nullopt;
    }
}

PanelImage PanelImage::Over(const PanelImage& fallback) const {
    PanelImage image = *this;
    if (!image.m_pixels) image.m_pixels = fallback.m_pixels;
    return image;
}

ZR5_DisplayImage PanelImage::Record() const {
    ZR5_DisplayImage record = m_texts;
    record.width = ZR5_PANEL_WIDTH;
    record.height = ZR5_PANEL_HEIGHT;
    record.bitCount = kPanelBitCount;
    // The pointer stays valid only as long as this image or a copy of it holds the shared pixels.
    record.pImage = m_pixels->data();
    return record;
}
