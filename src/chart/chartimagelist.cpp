/*
 * Owns the charts of a sheet, numbers them from a counter shared by the whole process, and sorts
 * them by how far they can be trusted. Sort makes each ID equal to the chart's position; Add,
 * Replace and Remove do not renumber, so afterwards the two may differ again.
 */
#include "chart/chartimagelist.h"

#include <algorithm>
#include <atomic>
#include <tuple>
#include <utility>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"

namespace {

// Atomic, so that lists on several threads do not draw the same number.
std::atomic<uint32_t> gNextChartId = 0;

bool IsSortable(const ChartImageBase& chart) { return chart.HasValidType() && chart.id != kNoChartId; }

/// For a list with patches; the smaller key goes first.
auto SortKey(const VQ::PatchList& list) {
    const cv::Point2d& first = list.patches.front().centre;
    // Confidence and patch count are negated to put the larger first: of two charts with
    // confidence 90, the one with 20 patches precedes the one with 10. Remaining ties go to the
    // higher, then the more leftward first patch. The signed size matters, since an unsigned one
    // would wrap when negated.
    return std::tuple(-list.confidence, -std::ssize(list.patches), first.y, first.x);
}

// Forms three groups: sortable charts with patches, sortable ones without, and the rest. Within
// the last two neither chart goes before the other, so the stable sort keeps their order. The
// checks for empty lists must precede SortKey, which reads the first patch.
bool GoesBefore(const ChartImageBase& a, const ChartImageBase& b) {
    if (!IsSortable(a)) return false;
    if (!IsSortable(b)) return true;
    if (a.patchList.patches.empty()) return false;
    if (b.patchList.patches.empty()) return true;
    return SortKey(a.patchList) < SortKey(b.patchList);
}

}  // namespace

void ChartImageList::ResetIdCounter() { gNextChartId = 0; }

void ChartImageList::Add(std::unique_ptr<ChartImageBase> chart) {
    if (!chart) return;
    chart->id = gNextChartId++;
    charts_.push_back(std::move(chart));
}

AlgoResult ChartImageList::Replace(size_t index, std::unique_ptr<ChartImageBase> chart) {
    if (!chart || index >= Number()) return AlgoResult::INVALID_PARAMETER;
    // This destroys the old chart, so pointers to it from GetAt become invalid.
    charts_[index] = std::move(chart);
    return AlgoResult::SUCCESS;
}

AlgoResult ChartImageList::Remove(size_t index) {
    if (index >= Number()) return AlgoResult::INVALID_PARAMETER;
    charts_.erase(charts_.begin() + static_cast<ptrdiff_t>(index));
    if (IsEmpty()) ResetIdCounter();
    return AlgoResult::SUCCESS;
}

void ChartImageList::RemoveIf(const std::function<bool(const ChartImageBase&)>& isUnwanted) {
    // Runs backwards, because Remove shifts the later charts down.
    for (size_t i = Number(); i-- > 0;) {
        if (isUnwanted(*charts_[i])) Remove(i);
    }
}

void ChartImageList::Sort() {
    const StepScope scope("ChartImageList::Sort");
    std::ranges::stable_sort(charts_, [](const auto& a, const auto& b) { return GoesBefore(*a, *b); });
    for (uint32_t position = 0; position < Number(); ++position) {
        const uint32_t oldId = std::exchange(charts_[position]->id, position);
        if (oldId != position) Log_printf_("[%u] ID changed: %u -> %u\n", position, oldId, position);
    }
}

void ChartImageList::Print() const {
    Log_puts_("ChartImageList:\n");
    for (size_t i = 0; i < Number(); ++i) {
        const ChartImageBase& chart = *charts_[i];
        Log_printf_("[%zu] ID:%u Type:%d Confidence:%d ", i, chart.id, static_cast<int>(chart.chartType),
                    chart.patchList.confidence);
        PrintRect(chart.quad.BoundingBox(), "BBox");
    }
}
