// Keeps the patch positions true while the sheet slips during a measurement. Each band that the instrument captures
// again is compared with the sheet's first scan; the patches in it are moved accordingly and handed out.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "chart/chartimagelist.h"
#include "diagnostics/algoresult.h"
#include "sheet/localimage/localimagearea.h"
#include "sheet/localimage/localimagetables.h"
#include "sheet/localimage/measurementpoints.h"
#include "sheet/localimage/sheetmotion.h"

/// Lines of 8-bit grey pixels without gaps, as the instrument sent them. They are only read, and only during the call.
struct CapturedBand {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int yStart = 0;  ///< The number of the first line in the buffer.
    int yEnd = 0;    ///< Of the last; less than yStart when the lines come bottom-up.
};

enum class BandCorrection {
    Apply,
    Skip,  ///< The motion is measured for the log alone, and the patches are handed out where they were found.
};

struct BandPoints {
    AlgoResult result = AlgoResult::FAILURE;
    std::vector<PatchInfo> points = {};  ///< In measuring order.
};

/// What is known about the sheet. Positions are CIS pixels, except those of the charts.
struct MeasuredSheet {
    const cv::Mat& cisImage;  ///< The first scan.
    PatchLists& patchLists;
    const PatchSequence& sequence;  ///< Points into patchLists.
    MeasurementSequencerParams limits;
    const ChartImageList& charts;  ///< Chart i belongs to patch list i.
    cv::Matx23d chartToCis;
    std::function<void(cv::Mat&)> drawOutlines;  ///< Of the paper and the charts, for the diagnostic pictures.
};

class LocalImageProcessing {
public:
    LocalImageProcessing();

    /// Corrects the patches of the rows in `captured` that no earlier band has corrected, and returns their points.
    /// THERE_IS_NO_DATA when the band or the first scan has no pixels.
    BandPoints MeasureMisalignment(const MeasuredSheet& sheet, const CapturedBand& captured, BandCorrection correction);

    /// Saves the tables of all bands so far and of their cells, while the log is open.
    void WriteCsvLogs() const { tables_.Write(); }

private:
    /// The work on one band.
    struct Band {
        const MeasuredSheet& sheet;
        LocalImage image;
        BandCorrection correction;
        cv::Point startPos;  ///< Of the head.
        std::vector<LocalImageArea> areas = {};
        unsigned correctedCount = 0;
        Sampling sampling = Sampling::Centres;

        Bounds WholeRect() const { return Bounds::Of({{}, sheet.cisImage.size()}); }
    };

    void MeasureAllAreas(Band& band);
    void MeasureAreaMisalignment(Band& band, const ChartImageBase& chart, VQ::PatchList& list);
    std::vector<double> SearchShifts(const Band& band, std::span<CompareArea> cells) const;
    bool CalcConcordanceMatrix(uint32_t chartId, const CompareArea& cell, double seconds);
    void EstimateMisalignmentParameters(const Band& band);
    void CorrectPatchPositions(Band& band) const;
    void CorrectPatch(Band& band, PatchInfo& patch) const;

    // Diagnostics, in localimagelog.cpp.
    void LogBandStart(const Band& band, double seconds) const;
    void LogMatch(const CompareArea& cell);
    void DumpBand(const Band& band, const std::vector<PatchInfo>& points);
    void DrawLocalSequence(cv::Mat& image, const Band& band, const std::vector<PatchInfo>& points);

    SheetMotion motion_;
    MeasurementPointOutput output_;
    unsigned localImageCount_ = 0;

    // For the diagnostics alone.
    LocalImageTables tables_;
    cv::Point2d centerOffset_;  ///< The motion of the last band's centre.
    Bounds deltaRange_;         ///< Of all cells so far.
    PatchFlags lastFlags_ = 0;  ///< Of the last point drawn.
};
