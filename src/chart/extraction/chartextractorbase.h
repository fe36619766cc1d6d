// What the extractors of all chart families have in common.
#pragma once

#include "chart/chartimagelist.h"
#include "imaging/arealabeling.h"

class ChartExtractorBase {
public:
    /// `sheet` is the upright sheet image, and `labeling` holds its areas.
    ChartExtractorBase(const ChartImageBase& sheet, AreaLabeling& labeling) : sheet_(sheet), labeling_(labeling) {}
    ChartExtractorBase(const ChartExtractorBase&) = delete;
    ChartExtractorBase& operator=(const ChartExtractorBase&) = delete;
    virtual ~ChartExtractorBase() = default;

    /// Adds the family's charts to the list, or makes them from charts that are in it.
    virtual AlgoResult ExtractChart(ChartImageList& charts) = 0;

protected:
    /// Gives a new chart its area of the sheet and the sheet's rotation.
    void CutFromSheet(ChartImageBase& chart, const cv::Rect& area) const {
        chart.CutFrom(sheet_, area);
        chart.rotationAngle = sheet_.rotationAngle;
        chart.rotationCentre = sheet_.rotationCentre;
    }

    const ChartImageBase& sheet_;
    AreaLabeling& labeling_;
};
