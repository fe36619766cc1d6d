// Patches that stand apart are labelled one by one, and so each has become a standard chart. This gathers them again.
#pragma once

#include <span>

#include "chart/extraction/chartextractorbase.h"
#include "chart/extraction/fragments.h"

class IsolationChartExtractor : public ChartExtractorBase {
public:
    IsolationChartExtractor(const ChartImageBase& sheet, AreaLabeling& labeling, std::span<const HookAreaRecord> hooks)
        : ChartExtractorBase(sheet, labeling), hooks_(hooks) {}

    /// Turns the standard charts of a patch's size into isolation charts. When the sheet's largest chart is one of
    /// them, the last of them grows over all that lies within 30 mm; otherwise the result says that it is not.
    AlgoResult ExtractChart(ChartImageList& charts) override;

private:
    void MergeIsolationCharts(ChartImageList& charts) const;

    std::span<const HookAreaRecord> hooks_;
};
