/*
 * Appends the record to two CSV files named after the start time of the first band, so that
 * repeated writes of one record go to the same pair. AppendTable is shared by both tables and
 * picks the matching WriteRow by the row's type.
 */
#include "sheet/localimage/localimagetables.h"

#include <fstream>
#include <string>

#include "diagnostics/debugdirectory.h"
#include "diagnostics/log.h"

namespace {

// StartY and EndY occur twice: first for the band's lines, then for the head's position. The order
// must match the format in WriteRow.
constexpr const char* kLocalImagesHead =
    "DateTime,No.,StartY,EndY,Height,StartX,StartY,EndX,EndY,CenterOffsetX,CenterOffsetY,Angle,ElapsedTime\n";
constexpr const char* kCompareAreasHead =
    "LocalImage#,Area#,ix,iy,Valid,BaseDeltaX,BaseDeltaY,DeltaX,DeltaY,ConcordanceMin,ConcordanceMax,"
    "ConcordanceRange,#BestPoints\n";

void WriteRow(std::ostream& file, const LocalImageCsvRow& row) {
    Log_fprintf_(file, "%s,%u,%d,%d,%d,%d,%d,%d,%d,%G,%G,%G,%G\n", TimeStamp(row.time).c_str(), row.number,
                 row.rect.top, row.rect.bottom, row.rect.Height(), row.headStart.x, row.headStart.y, row.headEnd.x,
                 row.headEnd.y, row.centerOffset.x, row.centerOffset.y, row.angle, row.elapsedSeconds);
}

void WriteRow(std::ostream& file, const CompareAreaCsvRow& row) {
    const ShiftMatch& match = row.cell.match;
    Log_fprintf_(file, "%u,%u,%u,%u,%d", row.localImageNumber, row.chartId, row.cell.ix, row.cell.iy, match.IsValid());
    // Without a valid match the line ends after Valid, with five of the thirteen columns.
    if (match.IsValid()) {
        // Narrowed before the subtraction, so that the range is the difference of the two values
        // in the same line.
        const auto min = static_cast<float>(match.concordanceMin);
        const auto max = static_cast<float>(match.concordanceMax);
        Log_fprintf_(file, ",%d,%d,%d,%d,%G,%G,%G,%u", match.baseDelta.x, match.baseDelta.y, match.delta.x,
                     match.delta.y, min, max, max - min, match.bestPoints);
    }
    file << '\n';
}

template <typename Row>
void AppendTable(const std::string& fileName, const char* head, const std::vector<Row>& rows) {
    const std::string path = MakeDebugFilePath(fileName);
    std::ofstream file = OpenDebugStream(path, std::ios::app);
    Log_printf_("open(\"%s\") -> ", path.c_str());
    Log_iostate_(file.rdstate());
    Log_puts_("\n");
    if (!file) return;

    file << head;
    for (const Row& row : rows) WriteRow(file, row);
}

}  // namespace

void LocalImageTables::Write() const {
    // The file names need the time of the first row, so an empty table must stop here.
    if (!Log_isOpen() || localImageRows_.empty()) return;
    const std::string stamp = FormatLocalTime("%Y%m%d_%H%M%S", localImageRows_.front().time);
    AppendTable("$LocalImages_" + stamp + ".csv", kLocalImagesHead, localImageRows_);
    AppendTable("$CompareAreas_" + stamp + ".csv", kCompareAreasHead, compareAreaRows_);
}
