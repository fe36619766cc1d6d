// Turns the labelled, upright sheet into a list of typed charts.
#pragma once

#include "chart/chartimagelist.h"
#include "chart/detectioncontext.h"
#include "chart/extraction/fragments.h"
#include "imaging/arealabeling.h"

class ExtractChart {
public:
    /// All four must outlive it. Areas that become charts are deleted from `labeling`.
    ExtractChart(const ChartImageBase& sheet, AreaLabeling& labeling, ChartImageList& charts,
                 const DetectionContext& context)
        : sheet_(sheet), labeling_(labeling), charts_(charts), context_(context) {}

    /// AREA_NOT_FOUND for a sheet without a chart. In matrix mode, ISIS_BAR_NOT_DETECTED or DETECT_NO_DATA for one
    /// without an iSis chart.
    AlgoResult DoChartExtraction();

private:
    AlgoResult PreProcess();
    AlgoResult ExtractIsisAndStdCharts();
    void EachChartProcess();
    void PostProcess();

    const ChartImageBase& sheet_;
    AreaLabeling& labeling_;
    ChartImageList& charts_;
    const DetectionContext& context_;
    Fragments fragments_;
};
