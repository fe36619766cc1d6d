// Recognises an iSis chart by its marks rather than by its edges: the rails run through the pairs of markers, and a
// given number of columns is spread over the bar's width. Where it lacks either, it reads the edges after all.
#pragma once

#include "chart/chartprocessorbase.h"
#include "chart/isis/isischartimage.h"

class iSisChartProcessor : public ChartProcessorBase {
public:
    iSisChartProcessor(iSisChartImage& chart, const VQImageBase& wholeImage)
        : ChartProcessorBase(chart, wholeImage), isisChart_(chart) {}

private:
    AlgoResult VerticalLineRecognition() override;
    AlgoResult HorizontalLineRecognition() override;
    void AdjustRailCount(LineEquations& rails, double meanRailInterval) override;

    MarkerPairing PairMarkers() const;
    void AlignColumnLinesToRails();

    /// The defined number of column lines, which pass the row `y` evenly spaced about `centreX`.
    LineEquations SpreadColumnLines(double centreX, double y, double slope) const;

    const iSisChartImage& isisChart_;
};
