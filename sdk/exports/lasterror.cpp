#include "lasterror.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <vector>

#include "core/colourvalues.h"
#include "core/coreerrors.h"
#include "core/recognition/barcodetext.h"
#include "core/recognition/matching/cmatchingchart.h"
#include "diagnostics/sdklog.h"
#include "jigcall.h"
#include "link/linkerrors.h"
#include "protocol/systemcommands.h"
#include "store/storeerrors.h"
#include "workflow/apperrors.h"
#include "zr5sdk/types.h"

namespace {

/// One internal code, or all from `first` to `last`.
struct Codes {
    constexpr Codes(ErrorCode only) : first(only), last(only) {}
    constexpr Codes(ErrorCode from, ErrorCode to) : first(from), last(to) {}

    ErrorCode first;
    ErrorCode last;
};

struct ErrorGroup {
    ZR5_Result group;
    std::vector<Codes> members;
};

/// All but the failure to open: that is a failure to connect.
std::vector<Codes> FailuresOfTheOpenLink(const TransportErrors& errors) {
    return {errors.headerNotReceived, errors.badMoreFlag,         errors.badDirection,
            errors.badFragmentLength, errors.fragmentNotReceived, errors.lastFragmentNotReceived,
            errors.receivedTooMuch,   errors.badMessageLength,    errors.lastFragmentNotSent,
            errors.fragmentNotSent,   errors.replyTimeout,        errors.panelReplyTimeout};
}

/// A greeting whose answer is too short, echoes another command, or has a result that the command does not know.
Codes GarbledAnswers(uint32_t greeting) {
    constexpr ErrorCauses kCauses;
    return {CommandError(greeting, kCauses.wrongLength), CommandError(greeting, kCauses.unknownResult)};
}

/// A list of single codes.
std::vector<Codes> Each(std::span<const ErrorCode> codes) { return {codes.begin(), codes.end()}; }

/// The numbers of one kind that each call has of its own.
std::vector<Codes> OfEachCall(ErrorCode GateErrors::*kind) {
    std::vector<Codes> codes;
    for (const GateErrors& call : gate::kAll) codes.emplace_back(call.*kind);
    return codes;
}

/// A code that stands in two groups belongs to the first.
const std::vector<ErrorGroup>& ErrorGroups() {
    static const std::vector<ErrorGroup> groups = {
        {ZR5_ERROR_INVALID_ARGUMENT,
         {kErrInvalidArgument,
          kErrUnknownDeviceKind,
          kErrEmptyAddress,
          not_connected::kLock,
          kErrNoLinePoints,
          kErrDegenerateClipRect,
          missing::kSdkVersion,
          {kErrFirstOptionRange, kErrGetUnknownOption},
          kErrBadAddressText,
          kErrIndexNeedsRecord,
          kErrIlluminantRefused,
          kErrBadPanelImage,
          kErrBadPageImage,
          kErrUnknownMeasureType,
          kErrPremeasureBadValue,
          kErrQRBadArgument,
          {refused::kNetworkSettingValuesFirst, refused::kNetworkSettingValuesLast},
          {refused::kJobValuesFirst, refused::kJobValuesLast}}},
        {ZR5_ERROR_DISCOVERY, {kErrNoUsbDeviceList, {kErrNoSocketLibrary, kErrBroadcastRefused}}},
        {ZR5_ERROR_DISCOVERY, Each(kUsbSearchSpareErrors)},
        {ZR5_ERROR_CONNECT, {kUsbErrors.notOpened, kSocketErrors.notOpened, kErrHostNotFound}},
        {ZR5_ERROR_DISCONNECT, {not_connected::kDisconnect, gate::kDisconnect.notConnected}},
        {ZR5_ERROR_BUFFER_TOO_SMALL,
         {kErrNoRoomForMeasurePoints, kErrNoRoomForChartImage, kErrOutputTooShort, kErrNoRoomForResult}},
        {ZR5_ERROR_BARCODE_IMAGE, {kErrQREncode}},
        {ZR5_ERROR_COMMUNICATION, {kErrStatusDidNotEnd, kErrStatusDidNotCome}},
        {ZR5_ERROR_COMMUNICATION, FailuresOfTheOpenLink(kUsbErrors)},
        {ZR5_ERROR_COMMUNICATION, Each(kUsbSpareErrors)},
        {ZR5_ERROR_COMMUNICATION, FailuresOfTheOpenLink(kSocketErrors)},
        {ZR5_ERROR_COMMUNICATION, {GarbledAnswers(0x0003), GarbledAnswers(0x0009)}},
        {ZR5_ERROR_CHART_NOT_FOUND,
         {kErrPremeasurePaperSize, kErrClippingDetection, kErrNoChartInClip, kErrClipNotMasked, kErrNothingInClip,
          kErrSectionHasNoChart}},
        {ZR5_ERROR_INVALID_BARCODE_DATA, {ZR5_ERROR_INVALID_BARCODE_DATA}},
        {ZR5_ERROR_OUT_OF_MEMORY,
         {kErrClippingOutOfMemory, kErrReferenceOutOfMemory, kErrPremeasureOutOfMemory, kErrBandOutOfMemory,
          kErrAutoOutOfMemory, kErrMatrixOutOfMemory, kErrOutOfMemory}},
        {ZR5_ERROR_NETWORK_SETTING_REFUSED, {refused::kNetworkSettingNotNow}},
        {ZR5_ERROR_NOT_CONNECTED,
         {{not_connected::kInformation, not_connected::kWhiteReference},
          kSensorStatusErrors.notConnected,
          kSensorCalibrationErrors.notConnected,
          kSensorStartErrors.notConnected,
          kSensorFirstPageErrors.notConnected,
          kSensorMeasureDataErrors.notConnected,
          kSensorRawDataErrors.notConnected,
          kSensorLogErrors.notConnected,
          kSensorProgramErrors.notConnected,
          kSensorUniqueValueErrors.notConnected,
          not_connected::kDirtData,
          kSensorFactoryReadErrors.notConnected,
          kSensorDayWriteErrors.notConnected,
          kSensorSupportDataErrors.notConnected,
          not_connected::kGetNetworkSetting,
          not_connected::kGetStatus}},
        {ZR5_ERROR_NOT_CONNECTED, OfEachCall(&GateErrors::notConnected)},
        {ZR5_ERROR_WHILE_CONNECTED, {kErrPanelsWhileConnected, kErrHandlerWhileConnected}},
        {ZR5_ERROR_WRONG_STATUS, OfEachCall(&GateErrors::wrongStatus)},
        {ZR5_ERROR_WRONG_STATUS, {refused::kPanelNotNow, kErrNotNowUnconnected, kErrNotNowConnected}},
        {ZR5_ERROR_DEVICE_STORAGE, {refused::kNetworkSettingNotStored, refused::kMeasurementSheetsNotStored}},
        {ZR5_ERROR_JOB_LIST_FULL, {refused::kJobListFull}},
        {ZR5_ERROR_JOB_REFUSED, {refused::kJob}},
        {ZR5_ERROR_NETWORK_SETTING_FAILED, {refused::kNetworkSettingFailed}},
        {ZR5_ERROR_NOT_MATCHED, {kErrNoMatchedChart}},
        {ZR5_ERROR_INDEX_OPTION, {kErrBrightnessIlluminant, kErrWhitenessIlluminant}},
        {ZR5_ERROR_NO_READING,
         {kErrNoWhiteness, kErrNoBrightness, kErrNoSuchReading, kErrPatchHasNoReading, kErrNoSuchMeasuredPatch,
          kErrPatchNotMeasured}},
        {ZR5_ERROR_NEEDS_USB, {kErrSettingNeedsUsb}},
        {ZR5_ERROR_DISABLED_PATCH, {kErrDisabledPatch}},
        {ZR5_ERROR_MATCH_PAPER_SIZE, {kErrMatchPaperSize}},
        {ZR5_ERROR_MATCH_AMBIGUOUS, {kErrMatchAmbiguous}},
        {ZR5_ERROR_MATCH_PATCH_COUNT, {kErrMatchPatchCount}},
        {ZR5_ERROR_MATCH_AREA_SPLIT, {kErrMatchAreaSplit}},
        {ZR5_ERROR_MATCH_AREA_MISSING, {kErrMatchAreaMissing}},
        {ZR5_ERROR_MATCH_AREA_COUNT, {kErrMatchAreaCount}},
        {ZR5_ERROR_MATCH_OTHER, {kErrMatchOther}},
        {ZR5_NOTICE_HEAD_OVER_11_MONTHS, {kNoticeHeadOver11Months}},
        {ZR5_NOTICE_DISABLED_PATCH, {kNoticeDisabledPatch}},
    };
    return groups;
}

std::atomic<ErrorCode> gLastError = kOk;

ZR5_Result GroupOf(ErrorCode code) {
    const auto holdsCode = [code](const Codes& codes) { return codes.first <= code && code <= codes.last; };
    for (const ErrorGroup& row : ErrorGroups()) {
        if (std::ranges::any_of(row.members, holdsCode)) return row.group;
    }
    return ZR5_ERROR_OTHER;
}

}  // namespace

ErrorCode LastError() { return gLastError; }

uint32_t setLastError(ErrorCode code) {
    gLastError = code;
    const uint32_t group = code == kOk ? ZR5_OK : GroupOf(code);
    if (group != code) SDKLOG_printf("Error: %s(%d) -> %d (ErrorCode Grouped)\n", "setLastError", code, group);
    return group;
}
