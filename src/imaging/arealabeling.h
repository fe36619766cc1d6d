// The connected areas of a segmented sheet: an image of their labels and a list of their boxes. The chart extraction
// deletes each area that it has turned into a chart, so that later steps see only what is left.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/algoresult.h"

struct LabelArea {
    cv::Rect box;
    uint16_t index = 0;       ///< Its place in the list.
    uint32_t pixelCount = 0;  ///< 0 once it is deleted.

    bool IsValid() const { return pixelCount != 0; }

    /// The value of its pixels in the label image.
    int16_t Label() const { return static_cast<int16_t>(index + 1); }

    /// The share of its box that it fills.
    double Density() const { return pixelCount / (static_cast<double>(box.width) * box.height); }

    /// Writes it to the log.
    void Print(const char* suffix = "\n") const;
};

/// A part of the sheet as a CV_16SC1 image: 255 on one area, 0 elsewhere.
struct AreaMask {
    cv::Mat pixels;
    cv::Point origin;  ///< Where its first pixel lies on the sheet.
};

class AreaLabeling {
public:
    /// Finds the areas of a grey image's non-zero pixels on a copy scaled by `reduceRatio`. DETECT_NO_DATA when there
    /// is none, INVALID_INPUT_IMAGE when there are more than the labels can tell apart.
    AlgoResult Exec(const cv::Mat& image, double reduceRatio);

    /// Turns the label image by `angle` degrees counter-clockwise. The list is stale until CreateAreaList.
    void RotateImageAroundCenter(double angle, const cv::Point& centre);

    /// Measures the areas on the label image.
    AlgoResult CreateAreaList();

    /// Erases areas from the label image and empties their entries, which keep their places. Returns the indices of
    /// those that were still valid.
    std::vector<uint16_t> DeleteLabel(const std::vector<uint16_t>& indices);

    /// Releases the image and the list.
    void Clear();

    /// CV_16SC1, of the size of the labelled image; 0 is the background.
    const cv::Mat& LabelingImage() const { return labelMat_; }

    /// The largest first.
    const std::vector<LabelArea>& AreaList() const { return areaList_; }
    size_t CountValidAreas() const;

    /// The largest area's box, with a pixel of background around it wherever the sheet goes on.
    AreaMask GetMaxAreaMask() const;

    /// A grey image of the area's box: 255 on the area, 0 elsewhere. Empty for a deleted area.
    cv::Mat GetAreaMask(const LabelArea& area) const;

    // Diagnostics. They do nothing while the log is closed.

    void PrintAreaList(const char* title) const;
    void SaveColoredImage(const std::string& name, const std::optional<cv::RotatedRect>& box = std::nullopt) const;

private:
    AlgoResult FindAreas(const cv::Mat& image, double reduceRatio);
    void CalcAreaBoxes();
    cv::Mat GetColoredImage(const char* name, const std::optional<cv::RotatedRect>& box) const;

    cv::Mat labelMat_;
    int labelAreasNum_ = 0;
    std::vector<LabelArea> areaList_;
};
