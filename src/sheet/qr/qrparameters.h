// The two settings of the QR detector, and the order in which their combinations are tried.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct QRDetectedParams {
    float CellSizeTolerance = 0.5F;  ///< By how many modules a run of one module may be too long or too short.
    uint8_t MinContrast = 64;        ///< Grey levels between the two sides of an edge.

    bool operator==(const QRDetectedParams&) const = default;
};

struct QRParamTables {
    std::vector<uint8_t> minContrasts;
    std::vector<float> cellSizeTolerances;
};

/// Walks every pair of the two tables; the tolerance runs fastest.
class QRParamIterator {
public:
    QRParamIterator() = default;
    explicit QRParamIterator(QRParamTables tables) : tables_(std::move(tables)) {}

    bool IsExhausted() const { return index_ >= tables_.minContrasts.size() * tables_.cellSizeTolerances.size(); }

    /// The iterator must not be exhausted.
    QRDetectedParams Current() const {
        const size_t toleranceCount = tables_.cellSizeTolerances.size();
        return {tables_.cellSizeTolerances[index_ % toleranceCount], tables_.minContrasts[index_ / toleranceCount]};
    }

    void Advance() { ++index_; }
    void Reset() { index_ = 0; }

private:
    QRParamTables tables_;
    size_t index_ = 0;
};
