// Relates a chart that was recognised without a definition to the definition that the host supplies afterwards.
#pragma once

#include "core/recognition/matching/matchedlists.h"
#include "protocol/errorcode.h"

// What the matching found wrong. Each of these still comes with matched lists.
constexpr ErrorCode kErrMatchPaperSize = 14081;    ///< The definition is for a standard paper, and the sheet is none.
constexpr ErrorCode kErrMatchAmbiguous = 14082;    ///< The definition fits the sheet either way round.
constexpr ErrorCode kErrMatchPatchCount = 14083;   ///< An area's rows, columns or patches differ.
constexpr ErrorCode kErrMatchAreaSplit = 14084;    ///< Several recognised areas lie in a defined one.
constexpr ErrorCode kErrMatchAreaMissing = 14085;  ///< None does.
constexpr ErrorCode kErrMatchAreaCount = 14086;
constexpr ErrorCode kErrMatchOther = 14099;  ///< Any other difference; this matching finds none.

/// Serves one matching: GetMatchingResult, and then the lists.
class CMatchingChart {
public:
    /// All three must outlive the object. The definition is measured from the extractor's paper, and has passed
    /// CheckDefinitionSize.
    CMatchingChart(const PatchPosExtractor& extractor, const PatchLists& recognised,
                   const ZR5_ChartCoordinate& definition)
        : m_extractor(extractor), m_recognised(recognised), m_definition(definition) {}

    /// A definition for a standard paper is scaled to the sheet and tried both ways round; where it fits, the
    /// recognised lists stay as they are. In every other case its areas are located one by one, unscaled and unturned.
    ErrorCode GetMatchingResult();

    const MatchedLists& GetPatchList() const { return m_matched; }

    /// Which parts of those lists are the chart's areas.
    AreaPlacement Placement() const { return {m_matched.matchPos, &m_definition}; }

private:
    const PatchPosExtractor& m_extractor;
    const PatchLists& m_recognised;
    const ZR5_ChartCoordinate& m_definition;
    MatchedLists m_matched;
};
