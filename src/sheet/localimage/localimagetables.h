// The record of a measurement's bands and of their cells, saved as two CSV tables when it is over.
#pragma once

#include <ctime>
#include <vector>

#include "sheet/localimage/localimagearea.h"

struct LocalImageCsvRow {
    std::time_t time;
    unsigned number;
    Bounds rect;
    float angle;  ///< Degrees.
    cv::Point2d centerOffset;
    cv::Point headStart;  ///< Before the band's points.
    cv::Point headEnd;    ///< After them.
    double elapsedSeconds;
};

struct CompareAreaCsvRow {
    unsigned localImageNumber;
    unsigned chartId;
    CompareArea cell;
};

class LocalImageTables {
public:
    void Add(const LocalImageCsvRow& row) { localImageRows_.push_back(row); }
    void Add(const CompareAreaCsvRow& row) { compareAreaRows_.push_back(row); }

    /// Appends both tables to files in the debug directory. Does nothing without a band or while the log is closed.
    void Write() const;

private:
    std::vector<LocalImageCsvRow> localImageRows_;
    std::vector<CompareAreaCsvRow> compareAreaRows_;
};
