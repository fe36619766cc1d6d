// Patch lists as tables.

#include <sstream>

#include "diagnostics/log.h"
#include "geometry/patchlist.h"

namespace {

void PrintSummaryRow(std::ostream& stream, unsigned number, const VQ::PatchList& list) {
    const VQ::SampleGrid& samples = list.samples;
    // An empty list has no area and shows -1, hence the signed format. The three columns after the
    // mode are nx, ny and their product, so a 3 x 3 grid shows 3 3 9. The intervals are the
    // averages.
    Log_fprintf_(stream, "%3u %4d %3u %3u %5u %5u %4d %2u %u %u %2u  %7.2f %7.2f %7.2f %7.2f\n", number,
                 list.patches.empty() ? -1 : list.patches.front().area, list.rows, list.cols,
                 static_cast<unsigned>(list.patches.size()), static_cast<unsigned>(list.CountValidPatches()),
                 list.confidence, list.resolutionMode_, samples.nx, samples.ny, samples.nx * samples.ny,
                 list.patchSize.width, list.patchSize.height, list.intervalX.average, list.intervalY.average);
}

}  // namespace

std::ostream& VQ::PatchList::Print(std::ostream& stream, int number) const {
    stream << "PatchList";
    if (number >= 0) stream << " #" << number << ' ';
    // The area of the first patch stands for the whole list; an empty list shows a dash.
    stream << "[Area:" << (patches.empty() ? "-" : std::to_string(patches.front().area));
    Log_fprintf_(stream, " #Rows:%u #Cols:%u #Patches:%u #ValidPatches:%u Confidence:%d]\n", rows, cols,
                 static_cast<unsigned>(patches.size()), static_cast<unsigned>(CountValidPatches()), confidence);
    if (patches.empty()) return stream;

    // The column widths must match the row format below.
    stream << "\n No. Area Row Col Sm Flag    X       Y\n"
              "---- ---- --- --- -- ---- ------- -------\n";
    for (unsigned i = 0; i < patches.size(); ++i) {
        const PatchInfo& patch = patches[i];
        // The flags print as the raw hexadecimal set: an ignored patch in the margin shows C000.
        Log_fprintf_(stream, "%4u %4u %3u %3u %2u %04X %7.2f %7.2f\n", i, patch.area, patch.row, patch.col,
                     patch.sampleId, patch.flags, patch.centre.x, patch.centre.y);
    }
    return stream;
}

void Log_patchList_(std::span<const VQ::PatchList> lists, std::ostream& stream) {
    if (lists.empty()) {
        stream << "No PatchList\n";
        return;
    }
    stream << "\nNo. Area Row Col Total Valid Conf RM(X Y XY) Patch W Patch H PatchDX PatchDY\n"
              "--- ---- --- --- ----- ----- ---- -- - - --  ------- ------- ------- -------\n";
    size_t total = 0;
    size_t valid = 0;
    for (unsigned i = 0; i < lists.size(); ++i) {
        PrintSummaryRow(stream, i, lists[i]);
        total += lists[i].patches.size();
        valid += lists[i].CountValidPatches();
    }
    stream << "\n#TotalPatches:" << total << " #ValidPatches:" << valid << '\n';
    // The newline is written before Print runs, which puts a blank line ahead of each table. The
    // number equals the one in the summary.
    for (unsigned i = 0; i < lists.size(); ++i) lists[i].Print(stream << '\n', static_cast<int>(i));
}

// Builds the whole text in memory through the stream overload and then logs it in one call. With
// the log closed it returns before any formatting.
void Log_patchList_(std::span<const VQ::PatchList> lists) {
    if (!Log_isOpen()) return;
    std::ostringstream table;
    Log_patchList_(lists, table);
    Log_puts_(table.str().c_str());
}
