// Strips are charts of a single row or column. Their white patches cut them into several labelled areas, and two of
// them side by side may have become one; this puts both right.
#pragma once

#include <optional>

#include "chart/detectioncontext.h"
#include "chart/extraction/chartextractorbase.h"
#include "chart/extraction/fragments.h"

/// The axis along which a quad is more than three times as long as it is wide, if it is wide enough for a patch.
std::optional<Axis> ClassifyStripOrientation(const Quad& quad);

class StripChartExtractor : public ChartExtractorBase {
public:
    StripChartExtractor(const ChartImageBase& sheet, AreaLabeling& labeling, const DetectionContext& context,
                        Fragments fragments);

    /// Turns the long standard charts into strips and, unless the scan was edited, joins and splits them. Always
    /// SUCCESS.
    AlgoResult ExtractChart(ChartImageList& charts) override;

private:
    void ProcessStripCharts(Axis orientation, ChartImageList& charts);

    Fragments fragments_;      ///< Those that no strip has taken yet.
    Bounds paperInnerBounds_;  ///< Fragments beyond them are the shadow of the paper's edge.
};
