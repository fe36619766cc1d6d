// Every large and dense area of the sheet is a standard chart, until a later extractor knows better.
#pragma once

#include "chart/extraction/chartextractorbase.h"

class StdChartExtractor : public ChartExtractorBase {
public:
    using ChartExtractorBase::ChartExtractorBase;

    /// Appends the charts, the largest first, and deletes their areas from the labeling. Always SUCCESS.
    AlgoResult ExtractChart(ChartImageList& charts) override;

private:
    bool IsChartArea(const LabelArea& area) const;
};
