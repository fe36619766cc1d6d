// Pairs the areas that were recognised with those of the host's definition, by where they lie on the sheet, and brings
// the recognised patch lists into the definition's order.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/patchlist.h"
#include "protocol/errorcode.h"
#include "zr5sdk/types.h"

constexpr ErrorCode kErrAreaCountsDiffer = 18001;

class CAreaConverter {
public:
    /// Makes the pairs. After kErrAreaCountsDiffer the earlier ones stay.
    ErrorCode SetChartCoordinateData(const ZR5_ChartCoordinate& definition, const ZR5_ChartCoordinate& recognised);

    /// `lists` are those from which the recognised chart was made. List i of the result belongs to the definition's
    /// area i; the lists that gave no area, having no valid patch, follow. The patches keep their own numbers.
    /// Throws std::out_of_range when there are fewer lists than areas.
    PatchLists ConvertRecogPatchList(const PatchLists& lists) const;

    struct AreaPair {
        uint32_t defined = 0;
        uint32_t recognised = 0;
    };

private:
    std::vector<AreaPair> m_pairTable;  ///< Each area of either chart is in exactly one pair.
};
