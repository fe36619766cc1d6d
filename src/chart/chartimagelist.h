// The charts of one sheet.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "chart/chartimage.h"
#include "diagnostics/algoresult.h"

/// Owns its charts, none of which is null. All lists of the process draw their IDs from one counter, which returns to
/// 0 when a list is emptied or destroyed.
class ChartImageList {
public:
    ChartImageList() = default;
    ChartImageList(const ChartImageList&) = delete;
    ChartImageList& operator=(const ChartImageList&) = delete;
    ~ChartImageList() { ResetIdCounter(); }

    static void ResetIdCounter();

    size_t Number() const { return charts_.size(); }
    bool IsEmpty() const { return charts_.empty(); }
    auto begin() const { return charts_.begin(); }
    auto end() const { return charts_.end(); }

    /// Null beyond the end.
    ChartImageBase* GetAt(size_t index) const { return index < Number() ? charts_[index].get() : nullptr; }

    /// Gives the chart the next ID.
    void Add(std::unique_ptr<ChartImageBase> chart);

    /// The new chart keeps the ID it has.
    AlgoResult Replace(size_t index, std::unique_ptr<ChartImageBase> chart);

    AlgoResult Remove(size_t index);
    void RemoveIf(const std::function<bool(const ChartImageBase&)>& isUnwanted);

    /// Puts the most trusted and the largest charts first, and gives each its position as its ID.
    void Sort();

    /// Writes the list to the log.
    void Print() const;

private:
    std::vector<std::unique_ptr<ChartImageBase>> charts_;
};
