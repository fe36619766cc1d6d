// The table and the picture of the labelled areas.

#include <array>
#include <iostream>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/rounding.h"
#include "imaging/arealabeling.h"
#include "imaging/debugimage.h"
#include "imaging/drawing.h"
#include "platform/process.h"

namespace {

constexpr Colour kColourBlack{0, 0, 0};
constexpr Colour kColourDarkGreen{0, 128, 0};

// The colours repeat after 29 labels, so 30 looks like 1. The label must be at least 1, because 0
// would become a huge unsigned number before the modulo; PaintLabels checks this.
cv::Vec3b LabelColour(int label) {
    static constexpr std::array<std::array<uint8_t, 3>, 29> kColours = {{
        {0, 128, 255}, {0, 0, 0},     {0, 0, 255},     {0, 255, 0},     {0, 255, 255}, {255, 0, 0},
        {255, 0, 255}, {255, 255, 0}, {0, 0, 192},     {0, 192, 0},     {0, 192, 192}, {192, 0, 0},
        {192, 0, 192}, {192, 192, 0}, {192, 192, 192}, {0, 0, 128},     {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},   {128, 0, 128}, {128, 128, 0},   {128, 128, 128}, {0, 0, 64},    {0, 64, 0},
        {0, 64, 64},   {64, 0, 0},    {64, 0, 64},     {64, 64, 0},     {64, 64, 64},
    }};
    return cv::Vec3b(kColours[(label - 1) % kColours.size()].data());
}

// Background keeps the white it is created with. The picture has the full size of the label image,
// at three bytes per pixel.
cv::Mat PaintLabels(const cv::Mat1s& labels) {
    cv::Mat picture(labels.size(), CV_8UC3, cv::Scalar(kColourWhite));
    for (int y = 0; y < labels.rows; ++y) {
        for (int x = 0; x < labels.cols; ++x) {
            if (labels(y, x) > 0) picture.at<cv::Vec3b>(y, x) = LabelColour(labels(y, x));
        }
    }
    return picture;
}

void DrawDashedBox(cv::Mat& picture, const cv::Rect& box) {
    // A quarter of a period of 4 is black, so 1 part of line is followed by 3 of white, which
    // keeps the box visible on dark and light areas alike.
    const DashPattern pattern{.period = 4, .dashRatio = 0.25, .gapColour = kColourWhite};
    const auto outline = Quad::Of(Bounds::Of(box)).Outline();
    for (size_t i = 0; i < outline.size(); ++i) {
        // The modulo joins the last corner to the first and so closes the outline.
        DrawDashedLine(picture, outline[i], outline[(i + 1) % outline.size()], kColourBlack, pattern);
    }
}

void DrawRotatedBox(cv::Mat& picture, const cv::RotatedRect& box) {
    constexpr int kThickness = 3;
    const cv::Point2f half(box.size.width / 2, box.size.height / 2);
    // The box is first laid out unturned around its centre and rounded there. With centre (50, 40)
    // and size 21 x 11 the corners (39.5, 34.5) and (60.5, 45.5) become (40, 35) and (61, 46).
    const cv::Point first = RoundPointHalfAway(box.center - half);
    const cv::Point last = RoundPointHalfAway(box.center + half);
    // OpenCV counts the angle of a RotatedRect clockwise but that of a rotation matrix
    // counter-clockwise, hence the minus sign.
    const cv::Matx23d turn = cv::getRotationMatrix2D(box.center, -box.angle, 1.0);
    DrawQuad(picture, TransformQuad(Quad::Of({first.x, first.y, last.x, last.y}), turn), kColourDarkGreen, kThickness);
}

}  // namespace

void LabelArea::Print(const char* suffix) const {
    const Bounds bounds = Bounds::Of(box);
    Log_printf_("[Idx:%d L:%d T:%d R:%d B:%d W:%d H:%d #Px:%u]%s", index, bounds.left, bounds.top, bounds.right,
                bounds.bottom, box.width, box.height, pixelCount, suffix);
}

void AreaLabeling::PrintAreaList(const char* title) const {
    if (!Log_isOpen()) return;
    Log_printf_("\nLabeling Areas (%s):\n", title);
    // Deleted areas are listed too, with a pixel count of 0, so that the printed index matches the
    // place in the list; the total below leaves them out.
    for (const LabelArea& area : areaList_) {
        Log_printf_("[%u] ", area.index);
        area.Print();
    }
    Log_printf_("#ValidAreas: %zu\n", CountValidAreas());
}

cv::Mat AreaLabeling::GetColoredImage(const char* name, const std::optional<cv::RotatedRect>& box) const {
    const ElapsedScope scope("AreaLabeling::GetColoredImage");
    Log_printf_("%s(\"%s\") start (labelAreasNum_:%d)\n", scope.Name(), name, labelAreasNum_);
    Log_memoryInfo_();
    PrintAreaList(name);

    cv::Mat picture = PaintLabels(labelMat_);
    // The boxes come from the list and the colours from the image. After a turn the two agree only
    // once CreateAreaList has run.
    for (const LabelArea& area : areaList_) {
        if (area.IsValid()) DrawDashedBox(picture, area.box);
    }
    // Drawn last, so that it lies over the labels and the dashed boxes. It must be given in the
    // coordinates of the label image.
    if (box) DrawRotatedBox(picture, *box);
    Log_memoryInfo_();
    return picture;
}

void AreaLabeling::SaveColoredImage(const std::string& name, const std::optional<cv::RotatedRect>& box) const {
    if (!Log_isOpen()) return;
    try {
        DBG_SAVE_IMAGE_(GetColoredImage(name.c_str(), box), name);
    } catch (const std::exception& exception) {
        // The picture is three times the size of the sheet; the recognition must not fail for want of it.
        const uint32_t error = platform::LastSystemError();
        // The system error is fetched before this call, since the work from here on may itself set
        // a new one.
        const std::string type = platform::TypeName(typeid(exception));
        const std::string report = Format("Exception!! %s: %s\n", type.c_str(), exception.what());
        std::cerr << report << std::flush;
        Log_printf_("%sGetLastError -> %u (0x%08X)\n", report.c_str(), error, error);
    }
}
