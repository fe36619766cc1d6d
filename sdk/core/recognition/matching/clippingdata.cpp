// The clipping data, and the core's access to them.

#include "core/recognition/matching/clippingdata.h"

#include <algorithm>
#include <climits>

#include "core/cquillmarcore.h"
#include "core/recognition/imagerecord.h"
#include "core/recognition/measureunits.h"

std::vector<Quad> ToRectPatches(const ZR5_ClipRects& rects) {
    const auto toPixels = [](const ZR5_Point& point) {
        return cv::Point(MeasureUnitToPixel(point.x), MeasureUnitToPixel(point.y));
    };
    std::vector<Quad> quads;
    for (const ZR5_ClipRect& rect : UsedEntries(rects.rects, rects.count)) {
        quads.push_back(
            {toPixels(rect.leftTop), toPixels(rect.rightTop), toPixels(rect.leftBottom), toPixels(rect.rightBottom)});
    }
    return quads;
}

bool CQuillmarCore::HasClippingData() const {
    const SheetLock lock = LockSheet();
    return m_clipping.has_value();
}

ErrorCode CQuillmarCore::GetClippingData(ZR5_ImageData* image, ZR5_ClipRects* rects,
                                         std::span<ZR5_PatchMeasurePoint> points) const {
    const SheetLock lock = LockSheet();
    if (!m_clipping) return kOk;
    if (rects != nullptr) *rects = m_clipping->rects;
    if (points.size() >= m_clipping->points.size()) std::ranges::copy(m_clipping->points, points.begin());
    if (image == nullptr) return kOk;

    const cv::Mat& paper = m_clipping->image;
    if (!HasRoomFor(*image, paper.total())) return kErrNoRoomForChartImage;
    image->width = paper.cols;
    image->height = paper.rows;
    image->bitCount = CHAR_BIT;
    if (image->pImage != nullptr) std::copy_n(paper.data, paper.total(), image->pImage);
    return kOk;
}

void CQuillmarCore::DeleteClippingData() {
    const SheetLock lock = LockSheet();
    m_clipping.reset();
}

/// Empty on failure.
cv::Mat CQuillmarCore::ReadChartPaperImage() {
    cv::Mat pixels(1, static_cast<int>(GetChartPaperImageSize()), CV_8UC1);
    cv::Size size;
    if (GetChartPaperImage({pixels.data, pixels.total()}, size) != kOk) return {};
    return pixels.reshape(1, size.height);
}
