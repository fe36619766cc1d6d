#include "core/recognition/matching/papersizes.h"

#include <algorithm>

namespace {

constexpr double kTolerance = 0.05F;

/// The A sizes are those of ISO 216. Each B size lies between that standard's and the JIS one, and so admits both.
constexpr PaperSize PaperSizeTable[] = {
    {32900, 48300},                                                                               // A3+
    {29700, 42000}, {21000, 29700}, {14800, 21000}, {10500, 14800}, {7400, 10500}, {5200, 7400},  // A3 to A8
    {29700, 21000}, {21000, 14800}, {14800, 10500}, {10500, 7400},  {7400, 5200},                 // A4 to A8, wide
    {25350, 35850}, {17900, 25350}, {12650, 17900}, {8950, 12650},  {6350, 8950},  {4450, 6350},  // B4 to B9
    {25350, 17900}, {17900, 12650}, {12650, 8950},  {8950, 6350},   {6350, 4450},                 // B5 to B9, wide
};

bool IsNear(double length, double standard) {
    return (1 - kTolerance) * standard < length && length < (1 + kTolerance) * standard;
}

}  // namespace

bool IsStandardPaper(const PaperSize& size) {
    return std::ranges::any_of(PaperSizeTable, [&](const PaperSize& standard) {
        return IsNear(size.width, standard.width) && IsNear(size.height, standard.height);
    });
}
