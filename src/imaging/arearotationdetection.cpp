/*
 * Takes the pixels of a mask as points on the sheet, lays the smallest rectangle around them and
 * reduces its angle to the smallest equal turn. DetectRotAngle first opens the mask if the area is
 * compact, then hands it to CalcRotatedRectAngle, which can also be used alone.
 */
#include "imaging/arearotationdetection.h"

#include <algorithm>
#include <array>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/binaryimageprocessor.h"
#include "imaging/opencvbridge.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr double kMinCompactDensity = 0.6;

/// An opening with a line of a fifth of the area's `size`, but of 20 mm at most.
std::array<int, 2> OpeningFor(int size) {
    // The half-length counts on both sides: a size of 200 gives 20, if the cap allows it, and so a
    // line of 41 pixels. A size below 10 gives 0, which MorphFilter takes as the end of its
    // operations, so nothing is cut.
    const int halfLength = std::min(size / 10, MmToPixelsFloor(10));
    return {-halfLength, +halfLength};
}

void CutOffProtrusions(cv::Mat& mask, const cv::Size& areaSize) {
    BinaryImageProcessor alongRows(mask, 0, PixelRole::Background);
    BinaryImageProcessor alongColumns(mask, 0, PixelRole::Background);
    // Both filters must read the mask before the first decoding overwrites it. The second decoding
    // then only clears pixels, so what remains has survived in both directions.
    alongRows.MorphFilter(OpeningFor(areaSize.width), Axis::X);
    alongColumns.MorphFilter(OpeningFor(areaSize.height), Axis::Y);
    alongRows.DecodeBinaryImage(mask);
    alongColumns.DecodeBinaryImageAND(mask);
    Log_memoryInfo_("after NoiseReduction");
}

std::optional<cv::RotatedRect> FindSmallestRectangle(const AreaMask& mask) {
    const ResultScope scope("AreaRotationDetection::Exec");
    Log_memoryInfo_("AreaRotationDetection::Exec start");
    std::vector<cv::Point> points = convert_to_points(mask.pixels);
    for (cv::Point& point : points) point += mask.origin;
    Log_memoryInfo_("after convert_to_points");

    std::optional<cv::RotatedRect> box;
    if (!points.empty()) {
        const Stopwatch stopwatch;
        box = MinAreaRect(points);
        Log_printf_("cv::minAreaRect (elapsed: %G(s))\n", stopwatch.Seconds());
        Log_memoryInfo_("after cv::minAreaRect");
    }
    Log_memoryInfo_("AreaRotationDetection::Exec end");
    scope.Return(box ? AlgoResult::SUCCESS : AlgoResult::FAILURE);
    return box;
}

}  // namespace

std::optional<AreaRotation> CalcRotatedRectAngle(const AreaMask& mask) {
    constexpr double kQuarterTurn = 90;
    const std::optional<cv::RotatedRect> box = FindSmallestRectangle(mask);
    if (!box) return std::nullopt;
    // A rectangle looks the same after a quarter turn with its sides swapped, so -80 becomes 10,
    // while -30 stays. The returned box keeps its own angle.
    const double angle = box->angle < -kQuarterTurn / 2 ? box->angle + kQuarterTurn : box->angle;
    return AreaRotation{angle, TruncatePoint(box->center), *box};
}

std::optional<AreaRotation> DetectRotAngle(const LabelArea& area, AreaMask mask) {
    const Stopwatch stopwatch;
    Log_memoryInfo_("DetectRotAngle start");
    // An opening would wipe out an area made of thin strokes, so sparse ones are left as they are.
    // For a deleted area the density is 0 / 0, which fails the comparison too.
    if (area.Density() > kMinCompactDensity) CutOffProtrusions(mask.pixels, area.box.size());
    const std::optional<AreaRotation> rotation = CalcRotatedRectAngle(mask);
    Log_memoryInfo_("DetectRotAngle end");
    Log_printf_("%s -> %s (elapsed: %G(s))\n", "DetectRotAngle",
                GetAlgoResultName(rotation ? AlgoResult::SUCCESS : AlgoResult::DETECT_ANGLE_FAILED),
                stopwatch.Seconds());
    return rotation;
}
