// Recognises one chart: from its image to edge images, to edge lines, to a centre line for every column and row, to the
// patches at their crossings.
#pragma once

#include <vector>

#include "chart/chartimage.h"
#include "chart/edgefilterext.h"
#include "chart/patchmetricsanalyses.h"
#include "diagnostics/algoresult.h"
#include "imaging/houghlinedetection.h"

/// Serves the standard, strip, isolation and solid families as it is. It lives for one chart, and writes its results
/// into that chart.
class ChartProcessorBase {
public:
    /// `wholeImage` is the sheet that `chart` was cut from. Both must outlive the processor.
    ChartProcessorBase(ChartImageBase& chart, const VQImageBase& wholeImage) : chart_(chart), wholeImage_(wholeImage) {}
    ChartProcessorBase(const ChartProcessorBase&) = delete;
    ChartProcessorBase& operator=(const ChartProcessorBase&) = delete;
    virtual ~ChartProcessorBase() = default;

    /// DETECT_NO_DATA when the chart shows no rows or no columns of patches.
    AlgoResult DoChartRecProcess();

protected:
    /// Fills measLineEqList_. Runs first.
    virtual AlgoResult VerticalLineRecognition();

    /// Fills railLineEqList_.
    virtual AlgoResult HorizontalLineRecognition();

    /// A family's last word on the rails that the centre-line detection found, which are still measured from the
    /// centre of the chart. The interval is in pixels.
    virtual void AdjustRailCount(LineEquations& /*rails*/, double /*meanRailInterval*/) {}

    ChartImageBase& chart_;
    LineEquations railLineEqList_;  ///< Through the rows, in pixels of the sheet image.
    LineEquations measLineEqList_;  ///< Through the columns.

private:
    /// The edges of one direction.
    struct Edges {
        explicit Edges(LineDirection direction) : detector(direction) {}

        HoughLineDetection detector;
        std::vector<int> projection;  ///< The edge pixels in each column (vertical edges) or row (horizontal ones).
        HoughBins lines;              ///< By increasing rho.
        std::vector<bool> bars;       ///< For each two neighbouring lines, whether they bound a bar.
    };

    void DetectLines(const EdgeImages& images);
    void FindBarsBetweenLines();
    void DropSteplessLines();
    AlgoResult PostProcess();

    // In chartprocessorlines.cpp.
    LineEquations RecognizeCenterLines(const Edges& edges);
    LineEquations FitCenterLines(const Edges& edges);
    LineEquations DetectCenterLines(const Edges& edges);
    cv::Point ImageCentre() const { return {chart_.image.cols / 2, chart_.image.rows / 2}; }

    // In chartprocessorpatches.cpp.
    cv::Size2d GetAveragePatchSize();
    int8_t CalcConfidence() const;
    AlgoResult CreatePatchList(const cv::Size& patchSize, int8_t confidence);
    AlgoResult TrimPatchList(VQ::PatchList& list);

    bool IsIsis() const { return chart_.chartType == ChartType::iSis; }

    const VQImageBase& wholeImage_;
    Edges vertical_{LineDirection::Vertical};
    Edges horizontal_{LineDirection::Horizontal};
    PatchMetrics patchMetrics_;
};
