/*
 * Draws a chart from its definition and patch colours into a plain pixel buffer, and writes such
 * buffers to image files. CreateChartImage checks pointers and counts, logs the input and makes
 * sure that each area has colours; BuildImage then allocates a white sheet and has
 * ChartImageBuilder paint it area by area. The colour arrays are input and output at once, since
 * near-white entries are darkened in place while they are read. The buffer passes to the caller
 * and goes back through DeleteChartImage.
 */
#include "core/recognition/chartimage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>

#include "core/recognition/chartdefinition.h"
#include "core/recognition/chartdefinitionlog.h"
#include "core/recognition/recognitionerrors.h"
#include "diagnostics/sdklog.h"
#include "geometry/bounds.h"
#include "geometry/rounding.h"
#include "imaging/opencvbridge.h"
#include "platform/process.h"

namespace {

// This is 300 dots per inch over 2540 units per inch: a width of 21000 units gives 2480.3, so 2480
// pixels.
constexpr double kPixelsPerUnit = 0.11811023622047244;  // per 0.01 mm
constexpr uint8_t kSheetLevel = 255;
constexpr float kLightestPatch = 242;
constexpr double kImageBytesMax = INT_MAX;  // ten times the longest sheet in colour
constexpr int32_t kErrWithoutNumber = -1;

constexpr size_t kRgbBytes = 3 * sizeof(float);
constexpr size_t kCmykBytes = 4 * sizeof(float);

int ImageType(bool isColor) { return isColor ? CV_8UC3 : CV_8UC1; }

// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
int NearestPixel(double position) { return Truncate(std::floor(position + 0.5)); }

uint8_t ToLevel(double value) { return cv::saturate_cast<uint8_t>(RoundHalfUp(value)); }

// Black lowers the white level that the other inks then reduce. C 50, M 0, Y 0, K 20 gives a white
// of 204 and so R 102, G 204, B 204. The lower bound of 0 catches an ink above 100 percent.
cv::Vec3f RgbFromCmyk(const cv::Vec4f& cmyk) {
    const float white = (1 - cmyk[3] / 100) * 255;
    const auto channel = [white](float ink) { return std::max((1 - ink / 100) * white, 0.0F); };
    return {channel(cmyk[0]), channel(cmyk[1]), channel(cmyk[2])};
}

/// Paints patches on an image.
class ChartImageBuilder {
public:
    // Copying a cv::Mat copies its header only, so painting on m_image changes the pixels of the
    // image passed in.
    ChartImageBuilder(const cv::Mat& image, const ChartImageFormat& format) : m_image(image), m_format(format) {}

    // Positions stay fractional and are rounded for each patch, so errors do not build up: at an
    // interval of 100 units, or 11.81 pixels, column 10 starts at pixel 118, not at 10 x 12 = 120.
    void PaintArea(const ZR5_AreaLayout& layout, const ZR5_AreaCoordinate& place, float* colors) {
        const double width = place.patchWidth * kPixelsPerUnit;
        const double height = place.patchHeight * kPixelsPerUnit;
        if (width <= 0 || height <= 0) return;
        // An interval smaller than the patch, such as 0 in an area with a single column, is raised
        // to the patch's size, so that neighbours do not cover each other.
        const double pitchX = std::max(place.intervalX * kPixelsPerUnit, width);
        const double pitchY = std::max(place.intervalY * kPixelsPerUnit, height);

        auto* const entries = reinterpret_cast<std::byte*>(colors);
        const uint64_t count = CountDefinedPatches(layout);
        uint64_t painted = 0;
        // Ends by count, not by rows. A count above 0 implies at least one column, so each pass
        // paints something and the loop finishes.
        for (double y = place.top * kPixelsPerUnit; painted < count; y += pitchY) {
            double x = place.left * kPixelsPerUnit;
            for (uint32_t column = 0; column < layout.columns && painted < count; ++column, x += pitchX) {
                // The far edges name the last pixel covered, hence the - 1: from 10 with a width
                // of 5, pixels 10 to 14. TakeColor runs even for a patch off the sheet, so its
                // entry may be changed as well.
                FillRect({NearestPixel(x), NearestPixel(y), NearestPixel(x + width - 1), NearestPixel(y + height - 1)},
                         TakeColor(entries + painted++ * Stride()));
            }
        }
    }

private:
    size_t ValueBytes() const { return m_format.isRgb ? kRgbBytes : kCmykBytes; }
    size_t Stride() const { return m_format.stride != 0 ? m_format.stride : ValueBytes(); }

    /// R, G and B. The entry is copied in and out, since a stride need not keep it aligned.
    cv::Vec3f TakeColor(std::byte* entry) const {
        // Starts as zeros; for RGB only the first three are filled.
        cv::Vec4f values;
        std::memcpy(values.val, entry, ValueBytes());
        cv::Vec3f firstThree(values.val);
        // All three must exceed the limit: 250, 250, 250 becomes 242 each, while 250, 250, 200
        // stays as it is.
        if (firstThree[0] > kLightestPatch && firstThree[1] > kLightestPatch && firstThree[2] > kLightestPatch) {
            firstThree = cv::Vec3f::all(kLightestPatch);
            // Written back so that the caller's array agrees with what is drawn.
            std::memcpy(entry, firstThree.val, kRgbBytes);
        }
        return m_format.isRgb ? firstThree : RgbFromCmyk(values);
    }

    void FillRect(const Bounds& patch, const cv::Vec3d& rgb) {
        // A patch may reach past the sheet, and selecting a region outside a cv::Mat throws, so
        // only the visible part is painted.
        const Bounds visible = patch.ClippedTo(Bounds::Of({{}, m_image.size()}));
        if (visible.IsEmpty()) return;
        // OpenCV stores colour as B, G, R, so the order is reversed here. Grey is the plain mean:
        // 100, 150, 200 gives 150.
        m_image(visible.Rect()) = m_format.isColor ? cv::Scalar(ToLevel(rgb[2]), ToLevel(rgb[1]), ToLevel(rgb[0]))
                                                   : cv::Scalar(ToLevel((rgb[0] + rgb[1] + rgb[2]) / 3));
    }

    cv::Mat m_image;
    ChartImageFormat m_format;
};

/// An image whose pixels are for DeleteChartImage to free; empty when it cannot be made.
cv::Mat BuildImage(const ZR5_ChartCoordinate& chart, float* const* colorArrays, const ChartImageFormat& format) {
    const cv::Size size(NearestPixel(chart.sheetWidth * kPixelsPerUnit),
                        NearestPixel(chart.sheetHeight * kPixelsPerUnit));
    const int type = ImageType(format.isColor);
    // Computed in double so that a huge sheet cannot overflow before the limit is tested. A sheet
    // of 2480 x 3508 pixels in colour takes 26,099,520 bytes.
    const double byteCount = cv::Size2d(size).area() * CV_MAT_CN(type);
    if (size.empty() || byteCount > kImageBytesMax) return {};
    // Allocated by hand because a cv::Mat would free its own memory on going out of scope;
    // DeleteChartImage relies on this being malloc.
    void* const pixels = std::malloc(static_cast<size_t>(byteCount));
    if (pixels == nullptr) return {};
    std::memset(pixels, kSheetLevel, static_cast<size_t>(byteCount));

    cv::Mat image(size, type, pixels);
    ChartImageBuilder builder(image, format);
    for (uint32_t area = 0; area < chart.allAreaCount; ++area)
        builder.PaintArea(chart.areaLayout[area], chart.areaCoordinate[area], colorArrays[area]);
    return image;
}

// The area count is tested first, which keeps the walk inside the fixed table. Each area is held
// to PATCH_MAX by itself, not their sum as in CheckDefinitionSize.
bool HasCountsWithinLimits(const ZR5_ChartCoordinate& chart) {
    return chart.allAreaCount <= AREA_MAX &&
           std::all_of(chart.areaLayout, chart.areaLayout + chart.allAreaCount,
                       [](const ZR5_AreaLayout& area) { return CountDefinedPatches(area) <= PATCH_MAX; });
}

// Goes on after a missing array so that the log names each one.
bool HasColorsForEachArea(const ZR5_ChartCoordinate& chart, float* const* colorArrays) {
    bool hasAll = true;
    for (uint32_t area = 0; area < chart.allAreaCount; ++area) {
        if (colorArrays[area] != nullptr) continue;
        SDKLOG_printf("Error: patchColorArrays[area:%u] == NULL\n", area);
        hasAll = false;
    }
    return hasAll;
}

const char* LabelOf(const ChartImageFormat& format) {
    if (!format.isColor) return "grayscale";
    return format.isRgb ? "RGB" : "CMYK";
}

DumpedColours DumpedColoursOf(const ChartImageFormat& format) {
    if (!format.isColor) return DumpedColours::Grayscale;
    return format.isRgb ? DumpedColours::Rgb : DumpedColours::Cmyk;
}

int32_t WritePixels(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height, bool isColor) {
    if (path == nullptr || pixels == nullptr || width == 0 || height == 0) return EINVAL;
    const int type = ImageType(isColor);
    if (cv::Size2d(width, height).area() * CV_MAT_CN(type) > kImageBytesMax) return EFBIG;
    try {
        // The constructor takes no const pixels; the image is only read from here on.
        const cv::Mat image(static_cast<int>(height), static_cast<int>(width), type, const_cast<uint8_t*>(pixels));
        if (WriteImageFile(path, image)) return 0;
    } catch (const std::exception&) {
        // Some encoders report a failure by throwing; it is answered like any other.
    }
    // Relies on WriteBmpFile having cleared the last system error, so that an older number is not
    // reported. The fallback keeps a failure from returning 0.
    return errno != 0 ? errno : kErrWithoutNumber;
}

}  // namespace

ErrorCode CreateChartImage(uint8_t** ppImage, uint32_t* pImageWidth, uint32_t* pImageHeight,
                           const ZR5_ChartCoordinate* pChart, float* const* patchColorArrays,
                           const ChartImageFormat& format) {
    constexpr const char* kName = "CreateChartImage";
    const char* const label = LabelOf(format);
    SDKLOG_printf("\n%s(%s) start\n", kName, label);

    ErrorCode result = ZR5_ERROR_INVALID_ARGUMENT;
    if (!ppImage || !pImageWidth || !pImageHeight || !pChart || !patchColorArrays) {
        SDKLOG_printf("Error: ppImage:%p pImageWidth:%p pImageHeight:%p pChart:%p patchColorArrays:%p\n",
                      static_cast<void*>(ppImage), static_cast<void*>(pImageWidth), static_cast<void*>(pImageHeight),
                      static_cast<const void*>(pChart), static_cast<const void*>(patchColorArrays));
    } else if (HasCountsWithinLimits(*pChart)) {
        // Must follow the count check, as it walks the tables, and precedes the drawing, so the
        // log shows the colours before any are darkened.
        DumpPatchColors(*pChart, patchColorArrays, DumpedColoursOf(format), format.stride);
        if (HasColorsForEachArea(*pChart, patchColorArrays)) {
            // The cv::Mat does not own its pixels, so they stay valid after it is gone. The
            // outputs are set only in here, which leaves them untouched on failure.
            if (const cv::Mat image = BuildImage(*pChart, patchColorArrays, format); !image.empty()) {
                *ppImage = image.data;
                *pImageWidth = image.cols;
                *pImageHeight = image.rows;
                result = kOk;
            }
            SDKLOG_printf("CreateImage(%s) -> %d (width:%u height:%u pImage:%p)\n", label, result, *pImageWidth,
                          *pImageHeight, static_cast<void*>(*ppImage));
        }
    }
    SDKLOG_printf("%s(%s) -> %d\n", kName, label, result);
    return result;
}

void DeleteChartImage(uint8_t* image) { std::free(image); }

int32_t WriteBmpFile(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height, bool isColor) {
    platform::ClearLastSystemError();
    const int32_t result = WritePixels(path, pixels, width, height, isColor);
    SDKLOG_printf("%s(\"%s\" width:%u height:%u color:%d) -> %d", "WriteBmpFile", path != nullptr ? path : "", width,
                  height, isColor, result);
    if (result != 0) SDKLOG_printf(" errno=%d (%s)", result, platform::SystemErrorText(result).c_str());
    SDKLOG_printf("\n");
    return result;
}
