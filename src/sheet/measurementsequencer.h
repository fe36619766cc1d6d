// Puts the valid patches of a sheet into the order in which the head measures them. Rows at about the same height are
// chained into rail lines, and the head takes the rail lines from the top down, each from its nearer end.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "diagnostics/algoresult.h"
#include "geometry/patchlist.h"
#include "sheet/headpath.h"

/// Patches in measuring order. They belong to the patch lists that were sequenced.
using PatchSequence = std::vector<PatchInfo*>;

/// How a sequence becomes measurement points.
enum class Sampling {
    Centres,      ///< One point a patch, with the marks that the sequencer gave it.
    Multisample,  ///< One point a sample, with marks for the passes that the head then needs.
};

class MeasurementSequencer {
public:
    /// Plans the sequence and replaces the flags of every valid patch by its marks. THERE_IS_NO_DATA when `lists` have
    /// no valid patch.
    AlgoResult Optimize(PatchLists& lists, const MeasurementSequencerParams& limits);

    const PatchSequence& Sequence() const { return patchSequence_; }

    /// Forgets the sequence. Whoever replaces or resizes the sequenced lists calls this first.
    void Clear();

private:
    /// One row of one patch list.
    struct Element {
        static constexpr uint8_t kStartsRail = 0x01;
        static constexpr uint8_t kEndsRail = 0x02;
        static constexpr uint8_t kTaken = 0x80;

        std::span<PatchInfo> patches;  ///< From the first to the last valid one.
        Bounds box;                    ///< Around the centres of the valid ones.
        unsigned patchList = 0;
        unsigned nValid = 0;
        uint8_t flags = 0;

        void Print(unsigned index) const;
    };

    static std::optional<Element> BuildRowElement(VQ::PatchList& list, unsigned listIndex, uint32_t row);
    static std::vector<Element*> FindRailCandidates(std::span<Element> fromStart);

    void ConvertPatchListsToElements(PatchLists& lists);
    void ExtractRailLines();
    void AppendRailLine(std::span<Element* const> candidates);
    void DeterminePatchSequence(const MeasurementSequencerParams& limits);

    std::vector<Element> inElements_;    ///< From the top down.
    std::vector<Element*> outElements_;  ///< Rail line by rail line, each from left to right.
    PatchSequence patchSequence_;
};
