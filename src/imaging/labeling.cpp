/*
 * Cuts every row into runs of equal non-zero pixels, joins runs of the same value that touch in
 * adjacent rows into regions, and paints the regions in order of size. The regions hold pointers
 * into the rows, so the rows must keep their segments in place once growing starts. The mark in
 * each segment is shared by all regions: it keeps a run from being added twice and from seeding a
 * second region.
 */
#include "imaging/labeling.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "imaging/largeimage.h"

namespace Labeling {
namespace {

/// A run of equal, non-zero pixels. Both end columns belong to it.
struct Segment {
    int left;
    int right;
    int row;
    uint8_t value;
    bool isTaken = false;  ///< By a region.
};

using Row = std::vector<Segment>;

struct Region {
    std::vector<const Segment*> segments;
    int top = 0;
    int64_t pixelCount = 0;

    void AddSegment(Segment& segment) {
        segment.isTaken = true;
        segments.push_back(&segment);
        pixelCount += segment.right - segment.left + 1;
    }
};

Row FindSegments(const cv::Mat& image, int y) {
    Row segments;
    const uint8_t* row = image.ptr(y);
    for (int x = 0; x < image.cols;) {
        const int left = x;
        const uint8_t value = row[left];
        while (x < image.cols && row[x] == value) ++x;
        if (value != 0) segments.push_back({left, x - 1, y, value});
    }
    return segments;
}

/// Adds the segments of the adjacent `row` that share a column with `segment`.
void SearchNeighbourSegments(const Segment& segment, Row& row, Region& region) {
    // The segments of a row are sorted and do not overlap, so a binary search by right end finds
    // the first that can touch. For a segment over columns 4 to 6, a neighbour over 0 to 3 is
    // skipped, since it meets only at a corner, and one over 6 to 9 is taken.
    auto next = std::ranges::lower_bound(row, segment.left, {}, &Segment::right);
    for (; next != row.end() && next->left <= segment.right; ++next) {
        if (!next->isTaken && next->value == segment.value) region.AddSegment(*next);
    }
}

/// `seed` lies in the region's top row.
Region GrowRegion(Segment& seed, std::vector<Row>& rows) {
    Region region;
    region.top = seed.row;
    region.AddSegment(seed);
    // The list grows while it is walked, which makes it the queue of a breadth-first search. An
    // index is needed because adding segments can move the list's storage.
    for (size_t i = 0; i < region.segments.size(); ++i) {
        const Segment& segment = *region.segments[i];
        if (segment.row > 0) SearchNeighbourSegments(segment, rows[segment.row - 1], region);
        if (segment.row + 1 < std::ssize(rows)) SearchNeighbourSegments(segment, rows[segment.row + 1], region);
    }
    return region;
}

bool CompareRegions(const Region& a, const Region& b) {
    return std::tie(a.pixelCount, a.top) > std::tie(b.pixelCount, b.top);
}

void FillRegion(const Region& region, int16_t label, cv::Mat1s& labels) {
    for (const Segment* segment : region.segments) {
        std::fill(labels[segment->row] + segment->left, labels[segment->row] + segment->right + 1, label);
    }
}

}  // namespace

std::optional<Result> Exec(const cv::Mat& image) {
    constexpr size_t kMaxLabel = std::numeric_limits<int16_t>::max();
    CV_Assert(image.type() == CV_8UC1);
    std::vector<Row> rows(image.rows);
    for (int y = 0; y < image.rows; ++y) rows[y] = FindSegments(image, y);

    std::vector<Region> regions;
    for (Row& row : rows) {
        for (Segment& segment : row) {
            if (segment.isTaken) continue;
            // Tested before growing another region, so the highest label handed out is 32767, the
            // largest an int16_t holds.
            if (regions.size() == kMaxLabel) return std::nullopt;
            regions.push_back(GrowRegion(segment, rows));
        }
    }
    // Regions equal in size and top row stay in the order they were found, from left to right.
    std::ranges::stable_sort(regions, CompareRegions);

    Result result{NewLargeImage(image.size(), CV_16SC1).setTo(0)};
    for (const Region& region : regions) FillRegion(region, static_cast<int16_t>(++result.count), result.labels);
    return result;
}

}  // namespace Labeling
