// The facade of the image library. One extractor serves one sheet: it takes in the scan, finds the patches, plans the
// order of their measurement and follows the sheet while it is measured.
//
// Positions are in CIS pixels (300 dpi) unless said otherwise; sheet/sheettransforms.h describes the other two frames.
// Use an extractor from one thread at a time. Operations marked "barrier" turn every exception into a result code; the
// others let exceptions pass.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <string>

#include "chart/chartimagelist.h"
#include "diagnostics/algoresult.h"
#include "geometry/chartpaper.h"
#include "geometry/confidencelevels.h"
#include "geometry/patchlist.h"
#include "imaging/arealabeling.h"
#include "platform/files.h"
#include "sheet/densitymatcher.h"
#include "sheet/exceptionbarrier.h"
#include "sheet/imagesegmentation.h"
#include "sheet/localimage/localimageprocessing.h"
#include "sheet/measurementsequencer.h"
#include "sheet/qr/qrcodesearch.h"
#include "sheet/sheettransforms.h"

/// The bit of an extractor's mode that has thin spikes cut off the printed areas before they are labelled.
constexpr uint32_t kModeNoiseReduction = 0x8000'0000;

/// How SetCisWholeImage takes an image.
struct IntakeOptions {
    std::optional<ChartPaper> chartPaper = std::nullopt;  ///< Where the caller knows it; else it is searched for.
    bool edit = false;          ///< The image is not straight from the sensor, and needs none of its repairs.
    bool copyImage = false;     ///< Otherwise the caller's pixels are repaired in place and must outlive their use.
    bool noPreProcess = false;  ///< Only replace the raw image and the chart paper, as during a measurement.
};

/// The size of a chart that is defined as a plain matrix. A count of 0 is left to the recognition.
struct ChartMatrix {
    int cols = 0;
    int rows = 0;
};

/// The picture of the paper: 8-bit grey, in rows without gaps. What could not be worked out is zero.
struct ChartPaperImageInfo {
    AlgoResult result = AlgoResult::FAILURE;
    cv::Size size = {};
    Bounds box = {};  ///< What it shows of the whole image.

    uint32_t ByteCount() const { return size.area(); }
};

class PatchPosExtractor {
public:
    // Lifecycle and settings: sheet/patchposextractor.cpp

    friend std::unique_ptr<PatchPosExtractor> CreatePatchPosExtractor(uint32_t mode);
    PatchPosExtractor(const PatchPosExtractor&) = delete;
    PatchPosExtractor& operator=(const PatchPosExtractor&) = delete;
    ~PatchPosExtractor();

    /// How many points of each patch are measured, for the present patch lists and those to come: one of the
    /// kResolution modes. Any other value means kResolutionSingle.
    void SetResolutionMode(uint32_t mode);
    uint8_t ResolutionMode() const { return resolutionMode_; }

    /// The levels by which EvaluateConfidence judges; kDefaultConfidenceLevels until they are set.
    void SetConfidenceLevels(const EvaluateConfidenceParameters& levels) { confidenceLevels_ = levels; }

    /// The last exception that a barrier caught.
    const FailureRecord& LastFailure() const { return barrier_.LastFailure(); }

    // The image: sheet/imageintake.cpp and sheet/rawimagestore.cpp

    /// Takes the scan of a sheet: `height` lines of `width` 8-bit pixels without gaps, or a CV_8UC1 matrix. Parks it in
    /// a temporary file, repairs the sensor's flaws and finds the paper. CIS_IMAGE_NOT_SET for an empty image;
    /// INVALID_INPUT_IMAGE when every line is of a single value; PAPERLINE_IS_INVALID when the edges found are not the
    /// paper's but chains of the steps that the backing's noise makes.
    AlgoResult SetCisWholeImage(uint8_t* image, uint32_t width, uint32_t height, const IntakeOptions& options = {});
    AlgoResult SetCisWholeImage(const cv::Mat& image, const IntakeOptions& options = {});

    /// The image as it was received, read back from its file when it is parked. Throws when that fails.
    const cv::Mat& GetRawImage();
    cv::Size RawImageSize() const { return rawImageSize_; }

    /// The image after the repairs.
    const cv::Mat& WorkImage() const { return workImage_; }

    /// The repaired image within white margins; upright after PreProcess.
    const ChartImageBase& WholeImage() const { return cisWholeImage_; }

    // Turning the sheet upright: sheet/preprocessing.cpp

    /// Labels the printed areas, measures the skew, and sets the chart paper and the transforms. Once it has succeeded
    /// in normal mode it does nothing. DETECT_NO_DATA for a blank sheet, which still sets the transforms. Barrier.
    AlgoResult PreProcess(SegmentationMode mode = SegmentationMode::Normal);

    /// The printed areas of the upright whole image. Throws before PreProcess and after a detection.
    AreaLabeling& GetAreaLabeling();

    // The paper and the frames: sheet/papergeometry.cpp

    /// After PreProcess its quads are upright and its rotation centre is in pixels of the whole image. Logs the record.
    const ChartPaper& GetChartPaper() const;

    /// The same with the quads as they lie in the scan.
    ChartPaper GetChartPaperOnCis() const;

    /// Nothing before PreProcess, or an intake with noPreProcess and a chart paper.
    const std::optional<SheetTransforms>& Transforms() const { return transforms_; }

    /// Marks as marginal and ignored each patch whose centre the head cannot reach, or that lies within `margin` pixels
    /// of that limit. Returns how many of them were valid.
    uint32_t CheckPatchListForMargins(VQ::PatchList& list, int margin) const;

    // The patches: sheet/wholesheetdetection.cpp and sheet/wholepatchlists.cpp

    /// Finds every chart and patch of the sheet and plans their sequence. Besides the results of PreProcess:
    /// CIS_IMAGE_NOT_SET, AREA_NOT_FOUND and ISIS_BAR_NOT_DETECTED (only with a `matrix`). A raw image that cannot be
    /// parked stays in memory. Barrier.
    AlgoResult DetectPatchForWholeImage(const std::optional<ChartMatrix>& matrix = std::nullopt);

    /// One list for each chart area, the most trusted first. The sequence points into them, so a list and its patches
    /// may be changed in place, but are added or removed only through ReplacePatchLists.
    PatchLists& WholePatchLists() { return patchLists_; }
    const PatchLists& WholePatchLists() const { return patchLists_; }

    /// Takes `lists` as they are, and empties the sequence.
    void ReplacePatchLists(PatchLists lists);

    /// The charts, in pixels of the whole image. Chart i belongs to patch list i.
    ChartImageList& WholeChartList() { return wholeChartList_; }
    const ChartImageList& WholeChartList() const { return wholeChartList_; }

    /// Plans the order of the valid patches; without `limits`, under those of the last plan. Null when there is none.
    const PatchSequence* OptimizeSequence(const std::optional<MeasurementSequencerParams>& limits = std::nullopt);
    const PatchSequence& Sequence() const { return sequencer_.Sequence(); }

    // The caller's own patches: sheet/hostpatchlists.cpp

    /// Takes `lists` in place of a detection: gives each a standard chart, flags marginal patches and overlapping
    /// areas, and plans the sequence. Runs PreProcess unless there are transforms. THERE_IS_NO_DATA without a list;
    /// TM_MISMATCH, and no sequence, for an area outside the whole image or after an exception. Barrier.
    AlgoResult SetWholePatchLists(const PatchLists& lists);

    // Trust: sheet/confidenceevaluation.cpp

    /// Both replace `flags`: by the findings about the lists alone, or also against `definition`, judged by the
    /// confidence levels. THERE_IS_NO_DATA without a list.
    AlgoResult EvaluateConfidence(ConfidenceFlags& flags);
    AlgoResult EvaluateConfidence(ConfidenceFlags& flags, const ZR5_ChartCoordinate& definition);

    /// Tells from the expected grey levels of each defined area how the sheet was fed, and which of `cisLists` is that
    /// area. The results are those of DensityMatcher::Match.
    DensityMatch EvaluateConfidenceCombine(const ZR5_ChartCoordinate& definition,
                                           std::span<const DensityGrid> referenceDensities,
                                           const PatchLists& cisLists) const;

    // The picture of the paper: sheet/chartpaperimage.cpp

    /// The size of the upright paper at `scale`. Besides the results of PreProcess, which it runs: INVALID_PARAMETER
    /// for a scale outside (0, 1], CIS_IMAGE_NOT_SET when the paper is not in the image.
    ChartPaperImageInfo GetChartPaperImageSize(double scale);

    /// Also writes the picture to `buffer`. BUFFER_TOO_SMALL, with the size that is needed; INVALID_PARAMETER for a
    /// null buffer, or a scale at which no pixel is left.
    ChartPaperImageInfo GetChartPaperImage(std::span<uint8_t> buffer, double scale);

    // The QR code: sheet/qrlocation.cpp

    /// Finds the next thing on the sheet that looks like a QR code; call it again when that cannot be decoded. Only the
    /// first call reads `tables`, and it comes before PreProcess and the detection. QRCODE_NOT_FOUND when nothing is
    /// left, or a result of PreProcess. Barrier.
    QRDetection DetectQRCode(const QRParamTables& tables);

    /// Writes the cell image of the last detection, once, with `scale` pixels a module and in the format of the file
    /// name's extension, into `file`, which then holds it alone; `picture` receives what it holds. FILE_WRITE_ERROR,
    /// with errno saying why; the result of a detection that failed; THERE_IS_NO_DATA when it is already saved.
    AlgoResult SaveQRImage(platform::PrivateFile& file, uint32_t scale, std::vector<uint8_t>& picture);

    /// The same, written to `path` as WriteImageFile writes any file of the host's.
    AlgoResult SaveQRImage(const std::string& path, uint32_t scale, std::vector<uint8_t>& picture);

    // The measurement: sheet/bandcorrection.cpp

    /// Compares a band that was captured again with the raw image, moves the patches in it to where they lie now, and
    /// returns their measurement points. Each patch is handed out once, until the sequence is planned anew.
    /// THERE_IS_NO_DATA for a band without pixels. Barrier.
    BandPoints MeasureLocalImageMisalignment(const CapturedBand& band,
                                             BandCorrection correction = BandCorrection::Apply);

    /// Saves the tables of all bands, while the log is open. For the end of a measurement.
    void WriteCsvLogs() const { localImageProcessing_.WriteCsvLogs(); }

private:
    explicit PatchPosExtractor(uint32_t mode);

    // The image.
    AlgoResult TakeImage(const cv::Mat& image, const IntakeOptions& options);
    AlgoResult SetCisWholeImageCommon(const IntakeOptions& options);
    AlgoResult AdoptRawImage(const IntakeOptions& options);
    AlgoResult RepairWorkImage(bool isCallersBuffer);
    AlgoResult BuildWholeImage(const IntakeOptions& options);
    cv::Mat EliminateShading(bool* isPaperSeen = nullptr);
    void SetWholeImage(const cv::Mat& image, bool edited);
    void ParkRawImage();
    bool OpenRawImageFile();
    bool StartRawImageWrite();
    void FinishRawImageWrite();
    bool SaveRawImage();
    bool WriteRawImageFile();
    bool SaveAndReleaseRawImage();
    void ReleaseRawImage();
    void DeleteRawImageFile();
    void DiscardRawImageFile();

    // Turning the sheet upright.
    class Laps;
    AlgoResult SegmentAndTurnUpright(SegmentationMode mode, Laps& laps);
    AlgoResult FallBackToUnturnedPaper(AlgoResult failure);
    void TurnPaperUpright();
    AlgoResult TurnLabelsUpright(SegmentationMode mode, Laps& laps);
    void ResetWholeImage(SegmentationMode mode);
    void CalcWholeCisTransforms();

    // The patches.
    AlgoResult DetectPatches(const std::optional<ChartMatrix>& matrix);
    AlgoResult DoChartExtraction(bool isMatrixMode);
    AlgoResult DoChartRecognition(std::span<const Bounds> unreadAreas);
    void MakePatchLists();
    AlgoResult AdoptPatchLists(const PatchLists& lists);
    bool AddChartFor(VQ::PatchList& list);

    ChartPaperImageInfo MeasureChartPaperImage(double scale);
    AlgoResult PrepareQRSearch(const QRParamTables& tables);
    AlgoResult SaveQRImage(const std::string& path, uint32_t scale, std::vector<uint8_t>& picture,
                           const std::function<bool(std::span<const uint8_t>)>& write);
    MeasuredSheet DescribeForMeasurement();

    /// What the raw image's file is named after.
    enum class RawImageKind { Raw, Edited, Fixed };

    /// How the raw image's file was written, on a thread of its own.
    struct RawImageWrite {
        bool isWritten = false;
        int error = 0;  ///< errno after the write.
        double seconds = 0;
    };

    const uint32_t mode_;
    const uint8_t instanceNo_;
    ExceptionBarrier barrier_;

    cv::Mat rawImage_;  ///< Empty while it is parked.
    cv::Size rawImageSize_;
    std::string rawImagePath_;  ///< Empty until the image has been saved.
    /// Open from its making to its deletion: the image is written into it and read back through it, never by its name.
    std::optional<platform::PrivateFile> rawImageFile_;
    bool isRawImageFileEmpty_ = false;          ///< While the file is made but the image not yet in it.
    std::future<RawImageWrite> rawImageWrite_;  ///< Into that file, while the call that started it runs.
    RawImageKind rawImageKind_ = RawImageKind::Raw;
    cv::Mat workImage_;
    ChartImageBase cisWholeImage_;

    ChartPaper chartPaper_;
    bool isPaperTopSeenAcross_ = true;  ///< The tilt of the paper's top edge is the paper's, not that of a stretch.
    bool useChartDefData_ = false;      ///< The chart paper came from the caller.
    bool preProcessed_ = false;
    /// The whole image has been rebuilt from the working image, so that the paper's surroundings show in it again.
    bool wholeImageShowsSurroundings_ = false;
    AreaLabeling labelingImage_;
    std::optional<SheetTransforms> transforms_;

    ChartImageList wholeChartList_;
    PatchLists patchLists_;
    uint8_t resolutionMode_ = kResolutionSingle;
    EvaluateConfidenceParameters confidenceLevels_ = kDefaultConfidenceLevels;
    MeasurementSequencer sequencer_;
    MeasurementSequencerParams sequencerParams_;
    LocalImageProcessing localImageProcessing_;

    std::optional<QRCodeSearch> qrSearch_;  ///< Nothing until the candidates have been found.
    QRDetection lastQRDetection_;
};

/// The only way to make an extractor. `mode` is the caller's processing mode, of which only kModeNoiseReduction has an
/// effect.
std::unique_ptr<PatchPosExtractor> CreatePatchPosExtractor(uint32_t mode);

/// The extractor that was made last; null once any has been destroyed. Two at a time are reported in the log.
extern PatchPosExtractor* gPatchPosExtractor;
