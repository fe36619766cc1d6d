// The first look at a sheet: separates the print from the paper, labels its connected areas and measures the skew.
#pragma once

#include <optional>

#include "chart/chartimage.h"
#include "diagnostics/algoresult.h"
#include "geometry/chartpaper.h"
#include "imaging/arealabeling.h"
#include "imaging/arearotationdetection.h"

/// For the QR search only dark ink counts as print.
enum class SegmentationMode { Normal = 0, QrCode = 1 };

/// The name of the debug image of the labels at `stage`.
std::string LabelingImageName(SegmentationMode mode, const char* stage);

class ImageSegmentation {
public:
    struct Options {
        SegmentationMode mode = SegmentationMode::Normal;
        bool noiseReduction = false;  ///< Cut thin spikes off the compact areas.
        /// The paper's top edge was seen across it, so that an area turned otherwise is not the chart.
        bool isPaperTopSeenAcross = true;
    };

    /// The sheet's image is binarised in place.
    ImageSegmentation(ChartImageBase& sheet, AreaLabeling& labeling, const Options& options)
        : sheet_(sheet), labeling_(labeling), options_(options) {}

    /// Fills the labeling, and gives the sheet and `paper` the angle and the centre of the rotation. The top edge of
    /// `paper` stands in for an angle that the print does not yield. DETECT_NO_DATA when nothing is printed.
    AlgoResult DoImageSegmentation(ChartPaper& paper);

private:
    AlgoResult Binarization();
    AlgoResult Morphology();
    AlgoResult Labeling();
    void KeepMaxArea();
    void MeasureRotation(ChartPaper& paper);
    std::optional<AreaRotation> MeasureMaxArea(const cv::Point& defaultCentre);

    ChartImageBase& sheet_;
    AreaLabeling& labeling_;
    Options options_;
    LabelArea maxArea_;  ///< As it was before any noise reduction.
    AreaMask maxMask_;
};
