// LocalImageProcessing: what each band leaves in the log and beside it.

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "geometry/rounding.h"
#include "imaging/debugimage.h"
#include "imaging/drawing.h"
#include "imaging/patchoverlay.h"
#include "sheet/localimage/localimageprocessing.h"
#include "sheet/sequencedump.h"

namespace {

constexpr int kThickness = 3;

/// The band in its place on the paler first scan.
cv::Mat DrawLocalImageOverlay(const MeasuredSheet& sheet, const LocalImage& band) {
    constexpr float kSheetContrast = 0.3F;
    constexpr float kBandContrast = 0.7F;
    cv::Mat image = CreateWhitenedColorImage(sheet.cisImage, kSheetContrast);
    // The band may reach past the first scan. Only the common part can be copied, since a
    // rectangle outside the image is an error in OpenCV.
    const cv::Rect shown = band.Rect().Rect() & cv::Rect({}, image.size());
    if (!shown.empty()) {
        CreateWhitenedColorImage(band.pixels(shown - cv::Point(0, band.top)), kBandContrast).copyTo(image(shown));
    }
    DrawRect(image, band.Rect(), kColourRed, kThickness);
    sheet.drawOutlines(image);
    return image;
}

void DrawCompareAreas(cv::Mat& image, const LocalImageArea& area) {
    constexpr Colour kCellColour{255, 0, 128};
    constexpr int kStartRadius = 8;
    // Cells are drawn where they lie on the first scan, not moved by the shift found, and also
    // when their search gave no valid match.
    for (const CompareArea& cell : area.compareAreas) {
        const Quad corners = Quad::Of(cell.rect);
        DrawRect(image, cell.rect, kCellColour, kThickness);
        cv::line(image, corners.lt, corners.rb, kCellColour, kThickness);
        cv::line(image, corners.lb, corners.rt, kCellColour, kThickness);
    }
    // These centres were copied when the area was collected, before CorrectPatchPositions ran, so
    // the dots show where the patches stood until this band moved them.
    for (const cv::Point2d& centre : area.startCentres) {
        cv::circle(image, RoundPointHalfAway(centre), kStartRadius, kColourBlue, cv::FILLED);
    }
}

}  // namespace

void LocalImageProcessing::LogBandStart(const Band& band, double seconds) const {
    if (!Log_isOpen()) return;
    Log_puts_("\n");
    Log_flush_();
    Log_timestamp_();
    Log_printf_(" %s\n", "LocalImageProcessing::MeasureMisalignment");

    const Bounds whole = band.WholeRect();
    const Bounds local = band.image.Rect();
    Log_printf_("WholeImage[L:%d T:%d R:%d B:%d]\n", whole.left, whole.top, whole.right, whole.bottom);
    // The counter has already been raised for this band, so the first one is #01.
    Log_printf_("LocalImage#%02u[L:%d T:%d R:%d B:%d]\n", localImageCount_, local.left, local.top, local.right,
                local.bottom);
    Log_printf_("localImage_[cols:%d rows:%d]\n", local.Width(), local.Height());
    Log_printf_("CurrentPos(%d %d)\n", band.startPos.x, band.startPos.y);
    Log_printf_("MaxCalibPathLength(mm):%G\n", band.sheet.limits.MaxCalibPathLength);
    Log_printf_("MaxCalibLeftwardRailCount:%u\n", band.sheet.limits.MaxCalibLeftwardRailCount);
    Log_printf_("Time: %G(s)\n", seconds);
    // The lines are top-down here even if the instrument sent them bottom-up, because ViewTopDown
    // has turned them.
    DBG_SAVE_IMAGE_(band.image.pixels,
                    Format("CisRawLocalImage_%02u_%d-%d", localImageCount_, local.top, local.bottom));
}

void LocalImageProcessing::LogMatch(const CompareArea& cell) {
    const ShiftMatch& match = cell.match;
    const cv::Point delta = match.delta;
    // CalcConcordanceMatrix calls this for valid matches alone, so a failed search does not widen
    // the range. A range of -2 to 1 in x becomes -2 to 3 with a delta of 3. It grows whether or
    // not the log is open.
    deltaRange_ = {std::min(deltaRange_.left, delta.x), std::min(deltaRange_.top, delta.y),
                   std::max(deltaRange_.right, delta.x), std::max(deltaRange_.bottom, delta.y)};
    Log_printf_("CompareArea[R%uC%u] Concordance(min:%G max:%G max-min:%G #BestPoints:%u) (dx:%d dy:%d)\n", cell.iy,
                cell.ix, match.concordanceMin, match.concordanceMax, match.concordanceMax - match.concordanceMin,
                match.bestPoints, delta.x, delta.y);
    PrintRect(deltaRange_, "DeltaRange");
}

void LocalImageProcessing::DumpBand(const Band& band, const std::vector<PatchInfo>& points) {
    if (!Log_isOpen()) return;
    const Bounds local = band.image.Rect();
    // This runs after the correction and the output of the band. If no cell voted, the offset and
    // the angle are still those of an earlier fit. The two counts can differ, since with
    // multisampling one patch may yield several points.
    const std::string summary =
        Format("LocalImage #%02u (Y:%d-%d):\n  CenterOffset(%G %G) Angle:%G #CorrectedPatches:%u #Samples:%zu\n",
               localImageCount_, local.top, local.bottom, centerOffset_.x, centerOffset_.y, motion_.Angle(),
               band.correctedCount, points.size());
    const std::string partialName = Format("PartialSequence%02u", localImageCount_);
    // The whole sequence is written anew for each band, with the positions and flags as this band
    // leaves them; the partial files hold this band's points alone.
    DumpPatchesAsText(CopyPatches(band.sheet.sequence), Format("WholeSequence%02u", localImageCount_), summary);
    DumpPatchesAsText(points, partialName, summary);
    DumpPatchesAsCsv(points, partialName);

    cv::Mat image = DrawLocalImageOverlay(band.sheet, band.image);
    for (const LocalImageArea& area : band.areas) DrawCompareAreas(image, area);
    DrawLocalSequence(image, band, points);
    DBG_SAVE_IMAGE_(image, Format("LocalImage%02u", localImageCount_));
}

void LocalImageProcessing::DrawLocalSequence(cv::Mat& image, const Band& band, const std::vector<PatchInfo>& points) {
    constexpr int kCentreRadius = 4;
    DrawPatchQuads(image, points, kColourRed);
    // The path starts from where the head stood before this band, with the flags of the last point
    // drawn, so that it joins on to the preceding picture. Hence `lastFlags_` may change only
    // afterwards, and a band without points leaves it as it is.
    DrawSequencePath(image, points, {band.startPos, lastFlags_}, band.sampling);
    if (!points.empty()) lastFlags_ = points.back().flags;

    VQ::PatchList centres;
    centres.patches = points;
    DrawPatchCenters(image, centres, kCentreRadius);
}
