/*
 * Turns labelled areas of the sheet into iSis charts and clears away the labels that those charts
 * cover. An area has to pass a pixel count test and the bar analysis before markers are searched
 * beside it. Normal mode handles the areas in list order and uses the chart list to see what is
 * already taken, while matrix mode collects and ranks all candidates first. The two deleting
 * methods read the same chart list, so they have an effect only once it holds an iSis chart.
 */
#include "chart/isis/isischartextractor.h"

#include <functional>

#include "chart/isis/isischartimage.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/paperwhitebinarization.h"

namespace {

bool HasPixelCountOfBar(const LabelArea& area) {
    return IsInRange<uint32_t>(gl_nIsisBarAreaMin, area.pixelCount, gl_nIsisBarAreaMax);
}

// The pointers are borrowed from the list, which goes on owning the charts, so they hold only as
// long as those charts stay in it.
std::vector<const iSisChartImage*> IsisChartsOf(const ChartImageList& charts) {
    std::vector<const iSisChartImage*> found;
    for (const auto& chart : charts) {
        if (const auto* isisChart = dynamic_cast<const iSisChartImage*>(chart.get())) found.push_back(isisChart);
    }
    return found;
}

bool ReachesInto(const iSisChartImage& chart, const cv::Rect& box) {
    return RelationOfRectToQuad(chart.iSisArea, box) != QuadRelation::Outside;
}

// The list also holds the charts made earlier in the same run, so a bar-like patch inside a chart
// just found is not taken for a new bar.
bool DoesThisRectNeedProcessingAsBar(const cv::Rect& box, const ChartImageList& charts) {
    bool isFree = true;
    for (const iSisChartImage* chart : IsisChartsOf(charts)) {
        if (!ReachesInto(*chart, box)) continue;
        Log_printf_("In another iSis chart (ID:%u).\n", chart->id);
        isFree = false;
        break;
    }
    Log_printf_("%s -> %s\n", "iSisChartExtractor::DoesThisRectNeedProcessingAsBar", TrueOrFalse(isFree));
    return isFree;
}

void PrintAnalysis(const iSisBarAnalysis& analysis, int label) {
    if (!analysis.isSolid) return Log_puts_("Not a solid-color area.\n");
    // The binding names the members of iSisBarAnalysis by position, so it must follow any change
    // in their order or number.
    const auto& [tone, isSolid, bar, widths, heights] = analysis;
    Log_printf_("iSis bar candidate[Label:%d Tone:%d]\n", label, tone);
    if (!widths.Holds(bar.width)) {
        Log_printf_("width(=%d) out of range [%d, %d]\n", bar.width, widths.min, widths.max);
    } else if (!heights.Holds(bar.height)) {
        Log_printf_("height(=%d) out of range [%d, %d]\n", bar.height, heights.min, heights.max);
    } else {
        Log_printf_("iSis bar candidate[Label:%d X:%d Y:%d W:%d H:%d]\n", label, bar.quad.lt.x, bar.quad.lt.y,
                    bar.width, bar.height);
    }
}

// Measured between the outer edges on the bar's own side: a top bar at row 60 on paper from row 10
// gives 50. It is negative when the bar's box reaches beyond the paper's. Any position but Top is
// taken as Bottom; MakeCandidate lets only horizontal bars come this far.
int iSisBarToPaperEdgeDistance(const iSisBar& bar, const Quad& paper) {
    const Bounds barBox = bar.quad.BoundingBox();
    const Bounds paperBox = paper.BoundingBox();
    const int distance = bar.position == BarPos::Top ? barBox.top - paperBox.top : paperBox.bottom - barBox.bottom;
    Log_printf_("%s -> distance:%d\n", "iSisBarToPaperEdgeDistance", distance);
    return distance;
}

AlgoResult ReportNoBar() {
    Log_puts_("iSis bar not detected.\n");
    return AlgoResult::ISIS_BAR_NOT_DETECTED;
}

void DeleteLabels(const char* name, const char* where, const ChartImageList& charts, AreaLabeling& labeling,
                  const std::function<bool(const iSisChartImage&, const cv::Rect&)>& belongsTo) {
    const StepScope scope(name);
    for (const iSisChartImage* chart : IsisChartsOf(charts)) {
        // Collected first and deleted in one call per chart. Without an iSis chart the loop never
        // runs, and nothing is deleted whatever the predicate says.
        std::vector<uint16_t> indices;
        for (const LabelArea& area : labeling.AreaList()) {
            if (area.IsValid() && belongsTo(*chart, area.box)) indices.push_back(area.index);
        }
        Log_printf_("Deleting labels %s of iSis area...\n", where);
        labeling.DeleteLabel(indices);
    }
}

}  // namespace

AlgoResult iSisChartExtractor::ExtractChart(ChartImageList& charts) {
    const ResultScope scope("iSisChartExtractor::ExtractChart");
    return scope.ReturnUntimed(context_.isMatrixMode ? ExtractLikeliestChart(charts) : ExtractEveryChart(charts));
}

// The result speaks of bars, not of charts: a horizontal bar counts before its markers are
// searched, so SUCCESS can come with no chart added.
AlgoResult iSisChartExtractor::ExtractEveryChart(ChartImageList& charts) {
    unsigned horizontalBars = 0;
    for (const LabelArea& area : labeling_.AreaList()) {
        if (!HasPixelCountOfBar(area) || !DoesThisRectNeedProcessingAsBar(area.box, charts)) continue;
        const iSisBarAnalysis analysis = AnalyzeBarCandidate(area);
        if (!analysis.IsBar()) continue;
        const iSisBar& bar = analysis.bar;
        if (bar.IsHorizontal()) ++horizontalBars;
        Log_printf_("iSis bar detected. (label:%d direction:%d count:%u)\n", area.index, bar.Direction(),
                    horizontalBars);

        const MarkerSearch search = ExtractPositioningMarkerList(sheet_.image, bar, context_);
        Log_printf_("iSis bar position: %d\n", static_cast<int>(bar.position));
        if (!search.isDone) {
            Log_puts_("iSis marker not detected.\n");
            continue;
        }
        Log_puts_("iSis positioning markers detected.\n");
        Log_printf_("#Markers[Left:%zu Right:%zu]\n", search.columns.left.markers.size(),
                    search.columns.right.markers.size());

        // The label goes only when a chart was made; a bar that failed here keeps its label.
        if (ExtractISisChart(bar, search.columns, charts)) {
            Log_printf_("Deleting iSis bar label %d\n", area.index);
            labeling_.DeleteLabel({area.index});
        }
    }
    return horizontalBars > 0 ? AlgoResult::SUCCESS : ReportNoBar();
}

AlgoResult iSisChartExtractor::ExtractLikeliestChart(ChartImageList& charts) {
    const std::vector<iSisBarCandidate> candidates = DetectiSisBarCandidates();
    if (candidates.empty()) return ReportNoBar();
    for (const iSisBarCandidate& candidate : candidates) {
        // Markers at the sensor's edge may be cut off, so the rows must then be found without them.
        const iSisMarkerColumns columns = candidate.search.runsOff ? iSisMarkerColumns() : candidate.search.columns;
        if (ExtractISisChart(candidate.bar, columns, charts)) return AlgoResult::SUCCESS;
    }
    return AlgoResult::DETECT_NO_DATA;
}

std::vector<iSisBarCandidate> iSisChartExtractor::DetectiSisBarCandidates() {
    const ResultScope scope("iSisChartExtractor::DetectiSisBarCandidates");
    std::vector<iSisBarCandidate> candidates;
    for (const LabelArea& area : labeling_.AreaList()) {
        if (auto candidate = MakeCandidate(area)) candidates.push_back(std::move(*candidate));
    }
    RankiSisBarCandidates(candidates);
    Log_printf_("%s end (#candidates:%zu elapsed: %G(s))\n", scope.Name(), candidates.size(), scope.Seconds());
    return candidates;
}

// Unlike normal mode, this does not compare the area with the charts already found. The marker
// search comes last because it has to copy and binarize parts of the sheet.
std::optional<iSisBarCandidate> iSisChartExtractor::MakeCandidate(const LabelArea& area) {
    if (!HasPixelCountOfBar(area)) {
        Log_printf_("Not an iSis bar (elementNum(=%u) out of range [%d, %d])\n", area.pixelCount, gl_nIsisBarAreaMin,
                    gl_nIsisBarAreaMax);
        return std::nullopt;
    }
    Log_printf_("iSis bar candidate[Label:%d #Pixels:%u L:%d T:%d W:%d T:%d]\n", area.index, area.pixelCount,
                area.box.x, area.box.y, area.box.width, area.box.height);
    const iSisBarAnalysis analysis = AnalyzeBarCandidate(area);
    PrintAnalysis(analysis, area.index);
    if (!analysis.IsBar() || !analysis.bar.IsHorizontal()) return std::nullopt;

    const MarkerSearch search = ExtractPositioningMarkerList(sheet_.image, analysis.bar, context_);
    // The pairing is made from the columns as found, even if they run off the sensor;
    // ExtractLikeliestChart sets them aside only when it builds the chart.
    return iSisBarCandidate{.bar = analysis.bar,
                            .label = area.index,
                            .tone = analysis.tone,
                            .dist2Edge = iSisBarToPaperEdgeDistance(analysis.bar, context_.PaperOnWholeImage()),
                            .search = search,
                            .pairing = MakePairPosMarker(search.columns)};
}

iSisBarAnalysis iSisChartExtractor::AnalyzeBarCandidate(const LabelArea& area) {
    // Measured at the first candidate and reused for every later one, so the sheet image must not
    // change during the extractor's life. The optional keeps a measured 0 apart from not yet
    // measured.
    if (!paperWhite_) paperWhite_ = PaperWhiteBinarization().CalcPaperWhiteThres(sheet_.image, ThresholdRule::General);
    return AnalyzeBar(sheet_.image, area.box, *paperWhite_);
}

void iSisChartExtractor::DeleteImageInsideOfiSisArea(const ChartImageList& charts) {
    DeleteLabels("iSisChartExtractor::DeleteImageInsideOfiSisArea", "inside", charts, labeling_,
                 [&](const iSisChartImage& chart, const cv::Rect& box) {
                     // In matrix mode the position is not looked at: one iSis chart is enough to
                     // delete every valid area.
                     return context_.isMatrixMode || ReachesInto(chart, box);
                 });
}

void iSisChartExtractor::DeleteImageSurroundingiSisArea(const ChartImageList& charts) {
    DeleteLabels("iSisChartExtractor::DeleteImageSurroundingiSisArea", "outside", charts, labeling_,
                 [](const iSisChartImage& chart, const cv::Rect& box) {
                     // The box comes first and the chart second, so Inside means that the iSisArea
                     // lies within the box; a box that only overlaps the chart stays.
                     return RelationOfQuadToQuad(Quad::Of(Bounds::Of(box)), chart.iSisArea) == QuadRelation::Inside;
                 });
}
