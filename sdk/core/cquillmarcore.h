// The core of the instrument side: it owns the connection to the base unit, the data store and the SDK log, and has
// one operation for each command. The operations are grouped by subject, and each subject has its source file.
//
// A device operation blocks for its exchange, 30 s at most, and may be called from any thread. Without a connection it
// returns its own code from coreerrors.h. After a failure its outputs are as they were, unless it says otherwise.
//
// The operations on the sheet and its patches, in recognition/, may also be called from any thread; they take turns.
// They lock the data store in their course, so do not call one while holding its LockedPatches.
#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/colourvalues.h"
#include "core/coreerrors.h"
#include "core/recognition/matching/clippingdata.h"
#include "core/recognition/ownedextractor.h"
#include "core/recognition/recognitionerrors.h"
#include "core/recognition/recogresult.h"
#include "core/recognition/requests.h"
#include "core/recognition/tmresult.h"
#include "core/statusnames.h"
#include "diagnostics/algoresult.h"
#include "diagnostics/sourcelocation.h"
#include "geometry/confidencelevels.h"
#include "link/clifethread.h"
#include "link/icommunication.h"
#include "protocol/mechanismcommands.h"
#include "protocol/sensorcommands.h"
#include "protocol/systemcommands.h"
#include "store/cbuffer.h"

class CMatchingChart;
struct QRPictureFile;
class RefCisImageProcess;

enum class ConnectionRole : uint32_t { Application = 0, Factory = 1 };

/// Whether a connection is made when Connect returns, or only when its caller, having exchanged what it needs, calls
/// EndConnecting. Until then the first time-out fails it, and no exchange after it waits (ICommunication).
enum class Connecting { Ends, GoesOn };

/// Whether PollingStatus waits while a state lasts, or until it comes.
enum class MechaWait : uint32_t { While = 0, Until = 1 };

/// What NoticeProgramCodeExec returns after any block but the last.
constexpr ErrorCode kMoreProgramBlocks = 1;

/// As the system error number of a pre-measurement error: whatever errno holds.
constexpr int kCurrentErrno = -1;

/// Writes the record to the SDK log.
void DumpSystemInfo(const ZR5_SystemInfo& info);

class CQuillmarCore {
public:
    // ---- Life and connection (cquillmarcore.cpp) ----

    /// Opens the SDK log when the working directory has a debug folder.
    CQuillmarCore();
    CQuillmarCore(const CQuillmarCore&) = delete;
    CQuillmarCore& operator=(const CQuillmarCore&) = delete;
    ~CQuillmarCore();

    /// Opens the SDK log with the instrument's identity in its header, or enters the open one once more.
    bool OpenLog(SourceLocation where = {});

    CBuffer& Buffer() const { return *m_pBuffer; }

    /// `kind` is a ZR5_DeviceKind, and `address` a host or a port name. An earlier connection is closed first.
    ErrorCode Connect(uint32_t kind, const std::string& address, LifePolling polling,
                      Connecting connecting = Connecting::Ends);

    /// Fails when AbandonConnecting came first; the caller then disconnects.
    ErrorCode EndConnecting();

    /// An operation that another thread has under way fails as if its time had run out; so does a Connect that is
    /// still opening the channel, as if it could not be opened.
    ErrorCode Disconnect();

    bool IsConnected() const { return Transport() != nullptr; }

    /// Connected, and no keep-alive has failed.
    bool IsAlive() const;

    /// Connected, and the unit has not hung up or been unplugged. This is known even while the keep-alive is off.
    bool IsChannelOpen() const;

    /// By either sign; also without a connection.
    bool IsLinkLost() const { return !IsAlive() || !IsChannelOpen(); }

    /// Closes the channel and ends the keep-alive but stays connected, so that whoever waits for the unit fails at
    /// once. A channel that Connect is still opening is given up, and Connect fails as if it could not be opened.
    void CutLink();

    /// For a caller that tells other threads of its Connect before making it: a CutLink or AbandonConnecting that comes
    /// before that Connect has begun to open the channel gives up the opening as well. The Connect ends the heeding.
    void HeedEarlyCut();

    /// Gives up a connection that is being made, as CutLink does, but leaves alone one that EndConnecting has made: a
    /// thread that saw the Connect under way may come too late to end it.
    void AbandonConnecting();

    /// Switches the keep-alive; without a connection it does nothing.
    void SetLifePolling(LifePolling polling);

    // ---- The instrument's identity (systeminfo.cpp) ----

    /// Fills in what it can learn, and returns the result of asking the sensor head.
    ErrorCode GetSystemInfo(ZR5_SystemInfo& info);
    void LogSystemInfo();

    // ---- Exceptions and the pre-measurement error (errorstate.cpp) ----

    /// Reports an exception caught in the operation `where`; null stands for one of no known type.
    static void ExceptionHandler(const std::exception* exception, const char* where) noexcept;
    static void ExceptionHandler(const cv::Exception& exception, const char* where) noexcept;

    /// Keeps the first failure since the last clearing. A `code` that names no kind of its own, such as FAILURE, is
    /// kept as `defaultKind`; SUCCESS is only logged.
    void SetPremeasurementError(AlgoResult code, ZR5_PremeasureError defaultKind, int sysErrorNo = kCurrentErrno,
                                const char* text = nullptr, SourceLocation where = {});
    void ClearPremeasurementError(SourceLocation where = {});

    /// Logs and returns the error. The text stays valid until the error is next cleared or set.
    ZR5_PremeasureError GetPremeasurementError(int32_t* pSysErrorNo = nullptr,
                                               const char** pErrorString = nullptr) const;

    /// The same without a log line.
    ZR5_PremeasureError PremeasureErrorCode() const;

    // ---- The stored CIS lines (recognition/cisimageaccess.cpp) ----

    /// The store's GetImageData and ReadImageBufferSection, with a line in the log.
    ImageRead GetImageData(std::span<uint8_t> destination) const;
    ImageRead GetImageDataSection(uint8_t* destination, uint32_t start, uint32_t end, size_t bufferSize) const;

    /// Captures the lines up to `end` and waits for the unit, unless those from `start` are stored. The first section
    /// of a measurement is always captured, and from `offset` on; that clears `isFirst`. `bufferSize` is only logged.
    ErrorCode GetImageSectionStart(uint32_t start, uint32_t end, uint32_t bufferSize, bool& isFirst, uint32_t offset);

    // ---- A sheet that has just been captured (recognition/premeasurement.cpp) ----

    /// Starts on the sheet in gCisImage and, with a `path`, writes the first of its QR codes that can be read to that
    /// file, a file for this user alone, and hands its content to `barcode` if that is given. `detectResult` receives
    /// the result of the last search, if there was one, or FILE_WRITE_ERROR when the file could not be written.
    ErrorCode DetectBarcodeImage(const char* path, AlgoResult& detectResult, ZR5_BarcodeData* barcode = nullptr);

    /// `rows` and `columns` count for ZR5_PREMEASURE_MATRIX only.
    void SetPreMeasurementType(uint32_t type, uint32_t rows, uint32_t columns);
    uint32_t PreMeasurementType() const;

    /// Starts on the sheet in `input`, finds its patches, and fills the store's patch-position record. Only with a QR
    /// image path `qrResult` is set: to SUCCESS when a code was found, written and read, and then `barcode`, if it is
    /// given, receives its content.
    ErrorCode GetPatchPositionData(const PreMeasurementInput& input, AlgoResult& qrResult,
                                   ZR5_BarcodeData* barcode = nullptr);

    // ---- The recognition in its five modes (recognition/patchrecognition.cpp) ----

    /// Leaves the layout, the coordinate, the conversion table and the patch-position record in the data store.
    /// kErrInvalidArgument for an unknown mode, and for a definition that the mode needs but lacks or cannot hold.
    ErrorCode PatchRecognition(const RecognitionRequest& request);

    /// Of the last recognition.
    ConfidenceFlags GetConfidence() const;

    /// How the sheet was fed against its definition: 0, 90, 180 or 270 degrees. Always 0 but after RECOG_COMBINE.
    uint32_t CombineRotation() const;

    // ---- The kept template matching (recognition/templatematchingdriver.cpp) ----

    void DeleteTemplateMatchingResult();

    /// Writes its patches into `record`, if it has any.
    void ConvertTemplateMatchingResult(JIG_PatchPositionData& record) const;

    // ---- Where the sheet lies (recognition/sheetstate.cpp) ----

    using SheetLock = std::unique_lock<std::recursive_mutex>;

    /// Keeps other threads' operations on the sheet waiting, for a caller that needs several in a row or gCisImage.
    [[nodiscard]] SheetLock LockSheet() const { return SheetLock(m_sheetMutex); }

    /// The core's copy; without one the extractor's, or an empty record.
    ChartPaper GetChartPaper() const;

    // ---- Results for the host (recognition/hostresults.cpp). Patch lists are in CIS pixels. ----

    /// Of the extractor's lists, or of those given.
    RecogResult GetValidPatchRecogResult();
    RecogResult GetValidPatchRecogResult(PatchLists lists, const ChartPaper& paper,
                                         const AreaPlacement& placement = {});

    /// Replaces the store's layout, coordinate and conversion table.
    void StoreRecogResult(const RecogResult& result);

    /// Empties the core's conversion table and the store's.
    void ResetPatchPosConvert();

    /// The points of the store's layout, which `points` must have room for. Null stands for the extractor's lists and
    /// for the store's table.
    ErrorCode GetChartPaperMeasPoint(std::span<ZR5_PatchMeasurePoint> points, const PatchLists* lists = nullptr,
                                     const ConversionTable* table = nullptr);

    /// The same for lists that another extractor found on `paper`.
    ErrorCode GetChartPaperMeasPointForClipping(std::span<ZR5_PatchMeasurePoint> points, const PatchLists& lists,
                                                const ChartPaper& paper, const ConversionTable* table = nullptr);

    /// The upright sheet as an 8-bit picture: its number of bytes, 0 when there is none, and the picture itself.
    uint32_t GetChartPaperImageSize();
    ErrorCode GetChartPaperImage(std::span<uint8_t> pixels, cv::Size& size);

    /// `image` describes the host's buffer and receives the picture's size. `points` may be empty.
    ErrorCode GetChartImageAndMeasPoint(ZR5_ImageData& image, std::span<ZR5_PatchMeasurePoint> points);

    // ---- Matching and clipping the recognised sheet (recognition/matching/) ----

    /// Relates the sheet to `definition`, and keeps the matched patches for CreatePatchListFromChartCoordinate. Without
    /// an image the outputs are also delivered with the findings in cmatchingchart.h, and the store stays as it is. A
    /// definition with an image needs rectangles, and leaves clipping data. `coordinate` may be the definition itself.
    ErrorCode MatchingChart(ZR5_ChartCoordinate& coordinate, std::span<ZR5_PatchMeasurePoint> points,
                            const ZR5_ChartCoordinate& definition);

    /// Whether a recognised area has both valid patches and marginal or ignored ones.
    bool GetExistDisablePatchInRecogPatchList() const;

    /// Recognises only what lies inside `rects` on the picture of the paper, and makes that the store's layout. Of the
    /// scan only the size and the first line are read. A failure leaves no clipping data.
    ErrorCode ClippingChart(const ZR5_ClipRects& rects, const uint8_t* cisPixels, uint32_t cisWidth,
                            uint32_t cisHeight);

    /// The clipping flag: a clipping or a matching by image has succeeded since the last recognition.
    bool HasClippingData() const;

    /// Fills those that are not null, and `points` if they all fit. The image's record receives the size, and the
    /// pixels if it has a buffer; one that states too small a buffer stays as it is, with kErrNoRoomForChartImage.
    ErrorCode GetClippingData(ZR5_ImageData* image, ZR5_ClipRects* rects,
                              std::span<ZR5_PatchMeasurePoint> points = {}) const;
    void DeleteClippingData();

    // ---- Planning and following a measurement (recognition/measurementplan.cpp) ----

    /// Keeps a copy of the definition that a chart is matched with, or none for null.
    ErrorCode SetChartCoordinate(const ZR5_ChartCoordinate* definition);
    void DeleteChartCoordinate();

    /// Also gives the resolution mode in its low three bits to the patch lists and the store's area records.
    void SetMeasurementMode(uint32_t mode);
    uint8_t ResolutionMode() const;

    /// Plans the measurement of the matched chart in place of the recognised one.
    ErrorCode CreatePatchListFromChartCoordinate();

    /// Compares a band of the lines `start` to `end` with the first scan, and appends the corrected positions of its
    /// patches to the store's patchSequence. A null `band` begins a measurement.
    ErrorCode GetCorrectionPatchPosition(const uint8_t* band, uint32_t width, uint32_t start, uint32_t end);

    /// Saves the tables of a measurement's bands, while the log is open.
    void WriteCsvLogs() const;

    void ClearMeasuredData() { m_pBuffer->ClearMeasuredData(); }

    // ---- The chart's QR code as an image file (recognition/barcode.cpp) ----

    /// After a failure `data` is as it was, but for its areaCount.
    static ErrorCode ReadBarcodeData(ZR5_BarcodeData& data, const char* path);
    /// The same, from the content of an image file.
    static ErrorCode ReadBarcodeData(ZR5_BarcodeData& data, std::span<const uint8_t> picture);

    /// `level` is the error correction, 0 to 3 for L, M, Q and H; `magnification` is in pixels a module. The text is
    /// also written to the standard output.
    static ErrorCode CreateBarcodeImage(const char* path, const ZR5_BarcodeData& data, uint32_t level,
                                        uint32_t magnification);

    // ---- The base unit's settings, jobs, panel and memory (baseunit.cpp) ----

    ErrorCode GetInformation(JIG_Information& information);
    ErrorCode AccessFactoryData(JIG_FactoryData& data, AccessMode mode);
    ErrorCode AccessNetworkSetting(JIG_NetworkSetting& network, AccessMode mode);
    ErrorCode SetApplicationID(std::string_view applicationId, ConnectionRole role);
    ErrorCode SetJobList(JIG_JobRequest& job);

    /// Every request but MessageOnly sends the kPanelImageSize bytes at `panel.pImage`.
    ErrorCode DisplayImage(PanelRequest request, const ZR5_DisplayImage& panel);

    /// `value` may be null. Start empties the stored CIS lines.
    ErrorCode SpeedRate(SpeedRateMode mode, uint32_t* value);
    ErrorCode LockDevice(LockMode mode);

    /// Only Set reads `date`.
    ErrorCode FirstStartupDate(StartupDateMode mode, uint32_t date = 0);
    ErrorCode GetBaseUnitLog(uint32_t kind, JIG_BaseUnitLog& log);
    ErrorCode ReadMemory(JIG_Memory& memory);
    ErrorCode WriteMemory(const JIG_Memory& memory);

    /// When the unit refuses, both parameters become 0.
    ErrorCode ControlIOPort(JIG_IOPort& port);
    ErrorCode SetRepresentativeVersion(uint32_t value1, uint32_t value2);
    ErrorCode InitializeFileSystem();
    ErrorCode InitializeMeasurementSheets();

    // ---- The base unit's program (programdownload.cpp). All of these leave the keep-alive off. ----

    ErrorCode UpdateProgram(ProgramMode mode, uint32_t parameter = 0);

    /// Sends a whole program.
    ErrorCode NoticeProgramCode(Bytes program);

    /// Prepares to send a program of `size` bytes a block at a time.
    ErrorCode NoticeProgramCodeInit(size_t size);

    /// Sends the next block. Returns kMoreProgramBlocks, kOk after the last, or an error, after which the next call
    /// sends the same block again.
    ErrorCode NoticeProgramCodeExec(Bytes program);

    // ---- Carriage, sheet and CIS (mechanism.cpp). A movement goes on after its operation has returned. ----

    ErrorCode GoHomeSensor();
    ErrorCode ControlSheet(uint32_t mode);
    ErrorCode MovePositionPixel(const JIG_PixelMove& move);
    ErrorCode DrivePulse(const JIG_PulseDrive& drive);
    ErrorCode GetPostion(JIG_Position& position);

    /// Which way round the pixels of a capture's lines come: as the unit's factory data say, or as those of the last.
    enum class LineOrder { AskTheUnit, KeepTheLast };

    /// Empties the stored CIS lines; the new ones arrive while the unit is Capturing. Writes its own opening and
    /// closing lines to the image library's log.
    ErrorCode StartCapture(const JIG_Capture& capture, LineOrder order = LineOrder::AskTheUnit);

    /// Empties the stored CIS lines.
    ErrorCode StartPositionCalibration(const JIG_PositionCalibration& calibration);
    ErrorCode GetWhiteReference(JIG_WhiteReference& white);
    ErrorCode GetDirtData(JIG_DirtData& dirt);

    /// Watches `mecha` in steps of 100 ms. Fails at the `limit`, or as soon as the link is lost.
    ErrorCode PollingStatus(Mecha expected, MechaWait wait, std::chrono::seconds limit);

    // ---- Line measurement (linemeasurement.cpp) ----

    /// Points that are too close in x for one run are sent as several, each after the one before has ended. The record
    /// is left describing the last run sent.
    ErrorCode StartLineMeasurement(JIG_LineMeasurement& line);
    ErrorCode StopLineMeasurement();

    // ---- Readings and colour (colourvalues.cpp). `values` has room enough, and is written only on success. ----

    /// The patch that was completed as number `index`. After RECOG_COMBINE its row and column are the definition's,
    /// however the sheet was fed.
    ErrorCode GetMeasureData(MeasuredSlot& slot, uint32_t index) const;

    /// The spectrum that the sample shows under the light source.
    static ErrorCode CalcVirtualRadianceFactor(Spectrum& spectrum, const MeasuredRecord& record,
                                               const ColorConditions& conditions);

    /// Three values.
    static ErrorCode CalcColorValues(std::span<float> values, TinctraColorSet set, const Spectrum& spectrum,
                                     const ColorConditions& conditions);

    /// Four values.
    static ErrorCode CalcDensityValues(std::span<float> values, TinctraDensityKind kind, const Spectrum& spectrum);

    /// Whiteness and tint, both FLT_MAX where they are not defined; the brightness; or the difference of the
    /// intensities with and without ultraviolet, followed by both.
    static ErrorCode GetColorIndex(std::span<float> values, TinctraIndexKind kind, const MeasuredRecord& record,
                                   const ColorConditions& conditions);

    /// Returns the colorimetry library's own result.
    static ErrorCode CalculateDeltaE2000(float& difference, std::span<const float, 3> lab1,
                                         std::span<const float, 3> lab2);

    // ---- The sensor head (sensorhead.cpp). `result` receives the head's own result byte, 0 for success. ----

    ErrorCode Sensor_GetStatus(uint8_t& result, JIG_SensorStatus& status,
                               std::chrono::milliseconds timeout = kReplyTimeout);
    ErrorCode Sensor_DoCalibration(uint8_t& result, uint8_t kind);
    ErrorCode Sensor_StartMeasure(uint8_t& result, uint8_t kind, uint16_t parameter,
                                  std::chrono::milliseconds timeout = kReplyTimeout);

    /// The request receives the count even when its buffer is too small for it.
    ErrorCode Sensor_PositionCalibration(uint8_t& result, JIG_SensorPositionCalibration& request);

    /// `record` receives up to ZR5_RECORD_LENGTH values; it may be empty.
    ErrorCode Sensor_GetMeasureData(uint8_t& result, std::span<float> record,
                                    std::chrono::milliseconds timeout = kReplyTimeout);
    ErrorCode Sensor_GetRawData(uint8_t& result, const JIG_SensorRawData& request);
    ErrorCode Sensor_GetLogData(uint8_t& result, const JIG_SensorLogData& request);

    /// Stops at the first block whose result is not 0.
    ErrorCode Sensor_UpdateProgram(uint8_t& result, Bytes program);
    ErrorCode Sensor_GetUniqueValue(uint8_t& result, JIG_SensorUniqueValue& unique);

    // For a mode that the head does not have, these three send nothing and succeed.
    ErrorCode Sensor_FactoryData(uint8_t& result, JIG_SensorFactoryData& data, AccessMode mode);

    /// From its lowest byte up, `date` is BCD: century, year, month, day.
    ErrorCode Sensor_ControlFirstMeasurementDay(uint8_t& result, uint32_t date, FirstDayMode mode);

    /// Read fills JIG_SUPPORT_DATA_SIZE bytes of `text`, Write sends it up to its terminator, Delete takes null.
    ErrorCode Sensor_SupportData(uint8_t& result, char* text, SupportDataMode mode);

private:
    struct PremeasurementError {
        ZR5_PremeasureError kind = PREMEASURE_OK;
        int sysErrorNo = 0;
        std::string text;
    };

    struct SheetGeometry {
        cv::Matx23d cisToPaper;
        cv::Matx23d paperToCis;
        ChartPaper paper;
    };

    /// What an automatic recognition looks at.
    enum class SearchedPart { WholeSheet, MatchedAreas };

    /// Null without a connection. It stays usable for its holder when another thread disconnects.
    std::shared_ptr<ICommunication> Transport() const;

    /// The transport whose Open is under way, or null.
    std::shared_ptr<ICommunication> Opening() const;

    /// Whether a CutLink or an AbandonConnecting came between HeedEarlyCut and the start of the opening.
    enum class EarlyCut { Ignored, Heeded, Made };

    /// Ends the heeding, and tells whether a cut came; for a caller that holds m_linkMutex.
    bool TakeEarlyCut();

    struct CutTransports {
        std::shared_ptr<ICommunication> opening;
        std::shared_ptr<ICommunication> connection;
    };

    /// The first step of CutLink and of AbandonConnecting: the cut is made for a Connect that heeds it, and the
    /// transports that it reaches are taken in the same step, so that a Connect finds it either here or on its
    /// transport.
    CutTransports MakeCut();

    ErrorCode OpenTransport(uint32_t kind, const std::string& address, LifePolling polling);

    /// Stops the keep-alive and closes the transport, or gives up the one being opened. Returns whether there was an
    /// open one.
    bool CloseLink();

    /// The time-out that gave up on the connection being made; the link is then closed.
    ErrorCode ConnectingFailure(Connecting connecting);

    /// One exchange; returns the first failure of the transport, the reply and the unit.
    ErrorCode Exchange(CBaseCommand& command, ErrorCode notConnected,
                       std::chrono::milliseconds timeout = kReplyTimeout);
    ErrorCode Exchange(CBaseCommand&& command, ErrorCode notConnected) { return Exchange(command, notConnected); }

    /// An exchange whose reply data go to `output`.
    template <typename Command, typename Output>
    ErrorCode Query(Command command, ErrorCode notConnected, Output& output) {
        const ErrorCode error = Exchange(command, notConnected);
        if (error == kOk) command.GetReplyData(output);
        return error;
    }

    ErrorCode SensorExchange(ISensorCommand& command, const SensorErrors& errors, uint8_t& result,
                             std::chrono::milliseconds timeout = kReplyTimeout);
    ErrorCode ReadFurtherCalibrationPages(uint8_t& result, size_t count, std::span<uint32_t> samples);

    ErrorCode MeasureInRuns(JIG_LineMeasurement& line);
    ErrorCode ExecLineMeasurement(JIG_LineMeasurement& line, std::span<JIG_LinePoint> points);

    ErrorCode CopyStoredImage(cv::Mat& image) const;
    /// The stored lines of the sheet that gCisImage was last made of; all stored lines where it was made otherwise.
    ErrorCode CopyStoredSheet(cv::Mat& image) const;

    // The callers of the following hold m_sheetMutex.

    // recognition/sheetstate.cpp

    /// Replaces the extractor by one that holds `image`.
    ErrorCode SetCISImage(const cv::Mat& image, const IntakeOptions& options = {});
    bool RenewPatchPosExtractor(uint32_t mode);
    void DeletePatchPosExtractor();

    /// Drops what holds only for the last scan: its geometry, its rotation and its template matching.
    void ForgetSheet();

    /// Takes the geometry of `extractor` unless the core has one.
    void UpdateChartPaper(const PatchPosExtractor& extractor);

    /// Takes that of the core's extractor in any case.
    void ReplaceChartPaper();
    PatchLists ExtractorLists() const;
    PatchLists ToPaperFrame(PatchLists lists);

    // recognition/premeasurement.cpp
    ErrorCode FindBarcode(const char* path, AlgoResult& detectResult, ZR5_BarcodeData* barcode);
    AlgoResult FindPremeasurementBarcode(const PreMeasurementInput& input, ZR5_BarcodeData* barcode);
    AlgoResult SaveQRCandidate(const QRDetection& detection, QRPictureFile& file, uint32_t magnification);
    ErrorCode TakePremeasurementImage(const PreMeasurementInput& input);
    ErrorCode DetectPremeasurementPatches(uint8_t resolutionMode);
    ErrorCode RecordPremeasurementPatches();

    // recognition/patchrecognition.cpp
    void ClearConfidence();
    ErrorCode PrepareScan(const ZR5_ImageData* rawImage);
    ErrorCode CheckRequest(const RecognitionRequest& request);
    ErrorCode Recognise(const RecognitionRequest& request);
    bool CheckPreviousMatching(const DefinedChart& chart);
    ErrorCode ApplyPreviousMatching(uint32_t recogMode);
    ErrorCode RecogniseByTemplate(const DefinedChart& chart, uint32_t recogMode);

    // recognition/templatematchingdriver.cpp

    /// `reference` is the chart's picture: the host's grey one, or a colour one drawn from the patch colours.
    ErrorCode templateMatching(const DefinedChart& chart, const cv::Mat& reference, uint32_t recogMode);
    ErrorCode AlignReference(const ZR5_ChartCoordinate& definition, const cv::Mat& reference);
    ErrorCode RunAlignment(RefCisImageProcess& alignment);
    ErrorCode KeepMaskedScan(RefCisImageProcess& alignment);
    void saveWarnConfidence(AlgoResult result);
    ErrorCode AdoptAlignedLists(uint32_t recogMode);

    /// Makes `lists` the result of the recognition, and leaves them as the extractor has arranged them.
    ErrorCode setTemplateMatchingResult(PatchLists& lists, ChartPaper paper);
    bool HandOverLists(const char* caller, PatchLists& lists);

    // recognition/autorecognition.cpp

    /// The result is judged against `definition` unless that is null.
    ErrorCode autoRecognition(SearchedPart part, const ZR5_ChartCoordinate* definition);
    ErrorCode autoRecognitionForMatrix(uint32_t rows, uint32_t columns);
    ErrorCode DetectCharts(SearchedPart part);
    ErrorCode DetectMatrix(const ChartMatrix& matrix);
    void JudgeDetection(const ZR5_ChartCoordinate* definition);
    void DropSizeMismatch();
    ErrorCode TrimAreaBorders();
    ErrorCode ArrangeAreasAsMatched(RecogResult& result);

    // recognition/definitionmodes.cpp
    ErrorCode coordinateMatching(const ZR5_ChartCoordinate& definition);
    ErrorCode FindSheetGeometry();
    ErrorCode PlaceDefinedPatches(const ZR5_ChartCoordinate& definition);
    ErrorCode combineMatching(const DefinedChart& chart, const cv::Mat& reference);
    void ResetForNextTry(SourceLocation where = {});
    bool TryMatrixDetection(const DefinedChart& chart);
    bool TryFreeDetection(const DefinedChart& chart);
    ErrorCode TryTemplateMatching(const DefinedChart& chart, const cv::Mat& reference);

    // recognition/matching/
    struct AlignedReference;
    ErrorCode MatchByGeometry(const ZR5_ChartCoordinate& definition, ZR5_ChartCoordinate& coordinate,
                              std::span<ZR5_PatchMeasurePoint> points);
    ErrorCode MatchByImage(const ZR5_ChartCoordinate& definition, ZR5_ChartCoordinate& coordinate,
                           std::span<ZR5_PatchMeasurePoint> points);
    void AdoptMatching(const CMatchingChart& matching);
    ErrorCode RefCisImage(const ZR5_ChartCoordinate& definition);
    ErrorCode AlignClipRects(const ZR5_ChartCoordinate& definition, AlignedReference& aligned);
    ErrorCode RecogniseAlignedAreas(const ZR5_ChartCoordinate& definition, const AlignedReference& aligned);
    void MatchAlignedLists(const PatchLists& recognised, PatchLists aligned);
    ErrorCode ClipAndRecognise(const ZR5_ClipRects& rects, uint8_t background, const cv::Size& scanSize);
    ErrorCode PublishClipping(const PatchPosExtractor& clipped, ClippingData data);
    cv::Mat ReadChartPaperImage();

    // recognition/measurementplan.cpp. The record is filled from the extractor's lists and sequence.
    void ClearRecognitionData();
    void WritePatchPositionData(const ChartPaper& paper, std::span<const uint32_t> excludedLists = {});
    void changePatchListToPatchPositionData(const ChartPaper& paper);
    void resetPatchPositionData(std::span<const uint32_t> excludedLists);
    ErrorCode BeginCorrections();
    ErrorCode CorrectByBand(const CapturedBand& band);
    void RequestPoints(std::span<const PatchInfo> points);

    std::unique_ptr<CBuffer> m_pBuffer;

    mutable std::mutex m_linkMutex;  // guards the three pointers, not what they point to, and m_earlyCut
    std::shared_ptr<ICommunication> m_pCommunication;
    std::shared_ptr<ICommunication> m_pOpening;
    EarlyCut m_earlyCut = EarlyCut::Ignored;
    std::unique_ptr<CLifeThread> m_pLifeThread;

    mutable std::mutex m_errorMutex;  // guards m_premeasurementError
    PremeasurementError m_premeasurementError;

    mutable std::recursive_mutex m_sheetMutex;  // guards the next four groups; taken before the store's mutexes
    OwnedExtractor m_pPatchExtractor;
    std::optional<SheetGeometry> m_sheetGeometry;  ///< Outlives the extractor that found it, until the next scan.
    uint32_t m_preMeasurementType = ZR5_PREMEASURE_AUTO;
    ChartMatrix m_preMeasurementMatrix;
    uint32_t m_measurementMode = 0;

    // The last recognition.
    TMResult m_tMatchingResult;
    ConfidenceFlags m_confidence = 0;
    ConfidenceFlags m_warn_confidence = 0;  ///< The warnings of the template matching.
    uint32_t m_lastRecogMode = RECOG_AUTO;
    uint32_t m_combineRotation = 0;

    // The last chart matching.
    std::optional<ChartDefinition> m_chartDefinition;
    std::optional<PatchLists> m_matchedLists;
    std::vector<uint32_t> m_modifyRecArea;   ///< The matched lists that were extended or made from the definition.
    std::vector<uint32_t> m_unmatchRecArea;  ///< Those that belong to no defined area.
    ConversionTable m_patchPosConvert;
    std::optional<ClippingData> m_clipping;

    /// As "ConfidenceParam.ini" gives them; a level that no file names keeps its value across connections.
    EvaluateConfidenceParameters m_confidenceLevels = kDefaultConfidenceLevels;
    /// The record while the file was read at the last connection; else null, and the evaluation takes the defaults.
    const EvaluateConfidenceParameters* m_pConfidenceLevels = nullptr;

    // One line measurement and one download run at a time.
    JIG_LinePoint m_lastLinePoint{};
    size_t m_programBlockCount = 0;
    size_t m_programBlockIndex = 0;
};
