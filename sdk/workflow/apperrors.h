// The errors of the application object and its threads.
#pragma once

#include "core/recognition/recognitionerrors.h"

/// Each operation says "not connected" and "not in this SDK status" with numbers of its own.
struct GateErrors {
    ErrorCode notConnected;
    ErrorCode wrongStatus;
};

namespace gate {

constexpr GateErrors kDisconnect = {8054, 8064};
constexpr GateErrors kSetNetworkSetting = {8067, 8068};
constexpr GateErrors kRegisterJob = {8071, 8072};
constexpr GateErrors kDeleteJob = {8073, 8074};
constexpr GateErrors kGetJobList = {8075, 8076};
constexpr GateErrors kStartCapture = {8013, 8014};
constexpr GateErrors kStartPreMeasurement = {8045, 8044};
constexpr GateErrors kStartPatchRecognition = {8023, 8024};
constexpr GateErrors kStartMeasurement = {8047, 8046};
constexpr GateErrors kStartMeasurement2 = {8017, 8018};
constexpr GateErrors kStopMeasurement = {8065, 8066};
constexpr GateErrors kExitMeasurement = {8009, 8050};
constexpr GateErrors kGetCaptureResult = {8015, 8016};
constexpr GateErrors kGetPatchRecogResult = {8078, 8079};
constexpr GateErrors kGetPatchRecognitionResult2 = {8084, 8085};
constexpr GateErrors kMatchingChart = {8080, 8053};
constexpr GateErrors kClippingChart = {8008, 8007};
constexpr GateErrors kGetChartImage = {8081, 8052};
constexpr GateErrors kGetMeasurePoint = {8082, 8062};

/// Every call's pair, for the groups that a host sees.
constexpr GateErrors kAll[] = {
    kDisconnect,      kSetNetworkSetting,   kRegisterJob,           kDeleteJob,           kGetJobList,
    kStartCapture,    kStartPreMeasurement, kStartPatchRecognition, kStartMeasurement,    kStartMeasurement2,
    kStopMeasurement, kExitMeasurement,     kGetCaptureResult,      kGetPatchRecogResult, kGetPatchRecognitionResult2,
    kMatchingChart,   kClippingChart,       kGetChartImage,         kGetMeasurePoint};

}  // namespace gate

namespace not_connected {

constexpr ErrorCode kGetNetworkSetting = 8069;
constexpr ErrorCode kGetStatus = 8077;

}  // namespace not_connected

// The connection and the status.
constexpr ErrorCode kErrUnknownSdkStatus = 8036;
// Not given by this library; a host reads them as the wrong status.
constexpr ErrorCode kErrNotNowUnconnected = 1102;
constexpr ErrorCode kErrNotNowConnected = 1103;
constexpr ErrorCode kErrPanelsWhileConnected = 8039;
constexpr ErrorCode kErrHandlerWhileConnected = 8055;
constexpr ErrorCode kErrDisabledPatch = 8089;
constexpr ErrorCode kErrUnknownMeasureType = 8063;  ///< The call's own check refuses it first.

// After these two the operation has done its work.
constexpr ErrorCode kNoticeHeadOver11Months = 8011;
constexpr ErrorCode kNoticeDisabledPatch = 8088;

// Panel images, jobs and the network setting.
constexpr ErrorCode kErrUnknownJobState = 8010;
constexpr ErrorCode kErrBadAddressText = 8019;
constexpr ErrorCode kErrBadPanelImage = 8048;
constexpr ErrorCode kErrBadPageImage = 8059;
constexpr ErrorCode kErrSettingNeedsUsb = 8083;

// Options and readings.
constexpr ErrorCode kErrPatchHasNoReading = 6006;
constexpr ErrorCode kErrFirstOptionRange = 8001;  ///< The other options follow.
constexpr ErrorCode kErrSetUnknownOption = 8005;
constexpr ErrorCode kErrGetUnknownOption = 8006;
constexpr ErrorCode kErrIndexNeedsRecord = 8021;
constexpr ErrorCode kErrOutputTooShort = 8022;
constexpr ErrorCode kErrNoRoomForResult = 8012;  ///< Not given by this library; a host reads it as too small a buffer.
constexpr ErrorCode kErrIlluminantRefused = 8038;

// What ends a call or a worker unforeseen.
constexpr ErrorCode kErrException = 8090;
constexpr ErrorCode kErrOutOfMemory = 8091;
constexpr ErrorCode kErrLinkWentQuiet = 8092;  ///< The unit stopped sending the lines that it owes.
constexpr ErrorCode kErrUnloaded = 8093;
constexpr ErrorCode kErrSheetTakenOut = 8094;  ///< The unit is ready for a sheet while it still owes lines or readings.
constexpr ErrorCode kErrReadingsStopped = 8095;  ///< A line measurement went on without a reading for kReadingsTimeout.
constexpr ExceptionErrors kUnforeseenErrors = {kErrOutOfMemory, kErrException, kErrException};

// How a sheet ended.
constexpr ErrorCode kErrSheetHalted = 9002;
constexpr ErrorCode kErrSheetLinkLost = 9003;
constexpr ErrorCode kErrSheetStopped = 9004;
constexpr ErrorCode kErrSheetJobSwitched = 9005;
constexpr ErrorCode kErrSheetWorkerFailed = 9006;
constexpr ErrorCode kErrSheetWorkerLostLink = 9007;

// The workers.
constexpr ErrorCode kErrPremeasureQrFile = 10002;
constexpr ErrorCode kErrPremeasureBadValue = 10405;  ///< Not given by this library; a host reads it as invalid.
constexpr ErrorCode kErrCaptureQrFile = 16002;
constexpr ErrorCode kErrQrSearchOutOfMemory = 16003;
constexpr ErrorCode kErrQrSearchFailed = 16004;
constexpr ErrorCode kErrNoSheetLines = 16005;  ///< The unit names no line of the sheet that it has scanned.
