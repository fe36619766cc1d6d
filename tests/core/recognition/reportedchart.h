// Reads the result of a core's last recognition, as a host would.
#pragma once

#include "core/cquillmarcore.h"
#include "support/recordtruth.h"

inline ReportedChart ReadReportedChart(CQuillmarCore& core) {
    ReportedChart chart;
    core.Buffer().GetChartData(&chart.layout, &chart.coordinate);
    core.Buffer().GetPatchPositionData(*chart.record);
    chart.points.resize(chart.layout.allPatchCount);
    if (core.GetChartPaperMeasPoint(chart.points) != kOk) chart.points.clear();
    return chart;
}
