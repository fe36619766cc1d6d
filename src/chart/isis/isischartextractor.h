// Finds the charts in the iSis layout: a solid bar across the top or the bottom of the patches, and a positioning
// marker on either side of each row. In normal mode every bar with markers gives a chart; in matrix mode the likeliest
// bar gives the only one, with or without markers.
#pragma once

#include <optional>
#include <vector>

#include "chart/detectioncontext.h"
#include "chart/extraction/chartextractorbase.h"
#include "chart/isis/isisbaranalysis.h"
#include "chart/isis/isisbarcandidate.h"

class iSisChartExtractor : public ChartExtractorBase {
public:
    iSisChartExtractor(const ChartImageBase& sheet, AreaLabeling& labeling, const DetectionContext& context)
        : ChartExtractorBase(sheet, labeling), context_(context) {}

    /// ISIS_BAR_NOT_DETECTED without a horizontal bar. In matrix mode, DETECT_NO_DATA when no bar gives a chart.
    AlgoResult ExtractChart(ChartImageList& charts) override;

    // These keep the later extractors from making charts of what belongs to an iSis chart.

    /// Deletes the areas that reach into one; in matrix mode, all.
    void DeleteImageInsideOfiSisArea(const ChartImageList& charts);

    /// Deletes the areas that enclose one, such as a frame.
    void DeleteImageSurroundingiSisArea(const ChartImageList& charts);

private:
    AlgoResult ExtractEveryChart(ChartImageList& charts);
    AlgoResult ExtractLikeliestChart(ChartImageList& charts);
    std::vector<iSisBarCandidate> DetectiSisBarCandidates();
    std::optional<iSisBarCandidate> MakeCandidate(const LabelArea& area);
    iSisBarAnalysis AnalyzeBarCandidate(const LabelArea& area);

    /// Appends the chart of a horizontal bar, if its patches can be found.
    bool ExtractISisChart(const iSisBar& bar, iSisMarkerColumns columns, ChartImageList& charts) const;

    const DetectionContext& context_;
    std::optional<int> paperWhite_;  ///< Of the whole sheet; measured when first needed.
};
