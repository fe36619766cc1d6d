// The application object behind the ZR5_ functions. It holds the connection state and the SDK status, which decide
// what the host may do, and owns the threads of the workflow. It reaches the instrument only through the core.
//
// Any thread may call any operation; zr5sdk/zr5.h says what each does for the host. They are grouped by subject, and
// each subject has its source file.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "core/cquillmarcore.h"
#include "workflow/apperrors.h"
#include "workflow/cframeworkthread.h"
#include "workflow/colouroptions.h"
#include "workflow/cworkerthread.h"
#include "workflow/panelimages.h"
#include "workflow/statusblock.h"

/// How the feeder's next sheet is asked for: with the panel of the feeder, or like a single sheet.
enum class NextFeed { Normal, Ok };

class CQuillmarApp {
public:
    // ---- Life, connection and status (cquillmarapp.cpp) ----

    explicit CQuillmarApp(CQuillmarCore& core) : m_pCore(&core) {}
    CQuillmarApp(const CQuillmarApp&) = delete;
    CQuillmarApp& operator=(const CQuillmarApp&) = delete;
    ~CQuillmarApp() { Halt(); }

    /// Ends the connection and all threads in whatever status, because the process ends or unloads the library. False
    /// when the workflow thread is held up in the host's handler; then this object and the core must not be destroyed.
    bool Halt();

    ErrorCode RegisterDeviceEventHandler(ZR5_DeviceEventHandler handler);
    ErrorCode Connect(const DeviceListEntry& device, std::string_view applicationID);
    ErrorCode TAConnect(const DeviceListEntry& device, std::string_view applicationID);
    ErrorCode Disconnect();
    bool IsConnected() const { return m_connection != Connection::None; }

    ZR5_Status GetStatus() const;
    uint32_t GetSDKStatus() const { return m_SDKStatus; }

    /// Refuses a value that is no SDKStatus. It sends no event.
    ErrorCode SetSDKStatus(uint32_t status);

    // ---- Panel images, jobs and the network setting (unitsettings.cpp) ----

    ErrorCode RegisterDisplayImage(const ZR5_DisplayImage* insertSheet, const ZR5_DisplayImage* nextFromFeeder,
                                   const ZR5_DisplayImage* feeding);

    /// `pages` is null or has `pageCount` entries.
    ErrorCode RegisterJob(uint32_t& jobID, std::string_view name, uint32_t pageCount, const ZR5_DisplayImage* pages);
    ErrorCode DeleteJob(uint32_t jobID);
    ErrorCode GetJobList(ZR5_JobList& list) const;
    ErrorCode SetNetworkSetting(const ZR5_NetworkSetting& setting);

    // ---- The steps of a sheet (sheetsteps.cpp) ----

    ErrorCode StartCapture();
    ErrorCode StartPreMeasurement(ZR5_PremeasureType type, uint32_t rows, uint32_t columns);
    /// `isSound` is the verdict of the request's own checks, which refuse it before the status can. `prepareSheet` runs
    /// wherever a recognition could start now, whether or not this request starts one.
    ErrorCode StartPatchRecognition(const RecognitionRequest& request, bool isSound,
                                    const std::function<void()>& prepareSheet);
    ErrorCode StartMeasurement(ZR5_MeasureType type, uint32_t measurementMode, uint32_t measureNotice);
    ErrorCode StartMeasurement2(uint32_t measurementMode, uint32_t measureNotice);
    ErrorCode StopMeasurement(bool continueFeeding);

    /// Without a `resultImage` the panel shows none.
    ErrorCode ExitMeasurement(const ZR5_DisplayImage* resultImage);

    // ---- What the steps have found (sheetresults.cpp). Pointers may be null. ----

    ErrorCode GetCaptureResult(uint32_t& barcodeFound, ZR5_BarcodeData& barcode, uint32_t& imageSize,
                               ZR5_ImageData* image);
    ErrorCode GetPatchRecogResult(uint32_t& barcodeDetected, ZR5_BarcodeData& barcode, ZR5_ChartLayout* layout,
                                  ZR5_ChartCoordinate* coordinate);
    ErrorCode GetPatchRecognitionResult2(uint32_t& confidence, ZR5_ChartLayout* layout,
                                         ZR5_ChartCoordinate* coordinate);
    ErrorCode MatchingChart(const ZR5_ChartCoordinate& definition, std::span<ZR5_PatchMeasurePoint> points,
                            ZR5_ChartCoordinate& matched);
    ErrorCode ClippingChart(const ZR5_ClipRects& clipRects);
    ErrorCode GetChartImage(ZR5_ImageData& image, std::span<ZR5_PatchMeasurePoint> points);
    ErrorCode GetMeasurePoint(std::span<ZR5_PatchMeasurePoint> points);

    // ---- Readings (readings.cpp) ----

    ColourOptions& Options() { return m_options; }

    /// `inPatchPos` is {area, row, column} or {index, -1, -1}.
    ErrorCode GetData(std::span<uint32_t, 3> outPatchPos, std::span<float> data,
                      std::span<const int32_t, 3> inPatchPos) const;

    // ---- For the workflow thread ----

    ZR5_DeviceEventHandler EventHandler() const { return m_handler; }
    FrameworkStatusBlock& StatusBlock() { return m_statusBlock; }
    const PanelImages& Panels() const { return m_panels; }
    bool IsStopRequested() const { return m_stopAPI; }
    NextFeed GetNextFeed() const { return m_nextFeed; }
    void SetCurrentPageNo(uint32_t pageNo) { m_currentPageNo = pageNo; }

    /// A sheet is being drawn in; the host may start its steps.
    void BeginSheet();

    /// Cleans up after a sheet that no ExitMeasurement has ended, as when the unit has switched to another job.
    void DiscardLeftOverSheet();

private:
    enum class Connection { None, Network, Usb };

    /// Runs an operation between its two lines of the SDK log.
    static ErrorCode Logged(const char* name, const std::function<ErrorCode()>& operation);

    /// The error for an operation that needs a connection and a certain status.
    ErrorCode Admit(const GateErrors& errors, bool isStatusAllowed) const;
    bool IsBetweenSheets() const { return m_SDKStatus <= SDK_WAIT_AUTHORITY; }

    ErrorCode ConnectAs(ConnectionRole role, const DeviceListEntry& device, std::string_view applicationID);
    ErrorCode OpenAndGreet(ConnectionRole role, const DeviceListEntry& device, std::string_view applicationID);
    void CloseConnection();

    // The callers of these hold m_stepMutex.
    ErrorCode AdmitStep(const GateErrors& errors, bool isStatusAllowed) const;
    void RunStep(std::unique_ptr<CWorkerThread> worker);
    void RunMeasurement(uint32_t measureNotice);
    void StopWorker();
    void ResetSheet();

    void PrepareHead();
    ErrorCode ShowResult(const ZR5_DisplayImage& record);
    NextFeed NextFeedWithoutResult() const;

    void SetBarcodeData(const ZR5_BarcodeData& barcode);
    ZR5_BarcodeData BarcodeData() const;

    ErrorCode FindReading(MeasuredSlot& slot, PatchKey defined) const;

    CQuillmarCore* const m_pCore;
    ColourOptions m_options;
    PanelImages m_panels;
    FrameworkStatusBlock m_statusBlock;

    std::atomic<ZR5_DeviceEventHandler> m_handler = nullptr;
    std::atomic<Connection> m_connection = Connection::None;
    std::atomic<uint32_t> m_SDKStatus = SDK_WAIT_AUTHORITY;
    std::atomic<uint32_t> m_currentPageNo = 0;
    std::atomic<NextFeed> m_nextFeed = NextFeed::Ok;
    std::atomic<bool> m_stopAPI = false;
    std::atomic<bool> m_bContinueFeeding = false;

    mutable std::mutex m_barcodeMutex;  // guards m_BarcodeData
    ZR5_BarcodeData m_BarcodeData{};

    // Held while a step is started, the recognised chart changed or a sheet ended; guards the two below. Nobody waits
    // for the workflow thread with it, so the event handler may take it.
    std::mutex m_stepMutex;
    std::unique_ptr<CWorkerThread> m_pWorker;
    bool m_hasSheet = false;

    // Held while connecting and disconnecting, and taken before m_stepMutex. The event handler never takes it.
    std::mutex m_connectionMutex;
    std::atomic<bool> m_isConnecting = false;  // while the unit is being greeted, so that a disconnection can end it
    CFrameworkThread m_framework{*this, *m_pCore};
};
