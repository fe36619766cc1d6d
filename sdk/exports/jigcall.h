// What the JIG_ functions share: their way to the core, and the codes of their own checks.
#pragma once

#include "exportcall.h"
#include "zr5sdk/jig.h"

/// The result of `work` with the core, behind the library's guard.
template <typename Work>
ErrorCode WithCore(const char* name, const Work& work) noexcept {
    return Guarded(name, [&work](Library& library) { return work(library.core); });
}

/// Most functions say "an argument is missing" with a number of their own; the others with kErrInvalidArgument.
namespace missing {

constexpr ErrorCode kDeviceName = 7001;
constexpr ErrorCode kInformation = 7002;
constexpr ErrorCode kFactoryDataOut = 7003;
constexpr ErrorCode kFactoryDataIn = 7004;
constexpr ErrorCode kNetworkSettingOut = 7005;
constexpr ErrorCode kNetworkSettingIn = 7006;
constexpr ErrorCode kApplicationId = 7007;
constexpr ErrorCode kJobRequest = 7008;
constexpr ErrorCode kPanel = 7009;
constexpr ErrorCode kSpeedRate = 7010;
constexpr ErrorCode kStartupDate = 7011;
constexpr ErrorCode kBaseUnitLog = 7012;
constexpr ErrorCode kMemoryToRead = 7013;
constexpr ErrorCode kMemoryToWrite = 7014;
constexpr ErrorCode kIoPort = 7015;
constexpr ErrorCode kProgram = 7016;
constexpr ErrorCode kRepresentativeVersion = 7017;
constexpr ErrorCode kPixelMove = 7018;
constexpr ErrorCode kPulseDrive = 7019;
constexpr ErrorCode kPosition = 7020;
constexpr ErrorCode kCapture = 7021;
constexpr ErrorCode kLine = 7022;
constexpr ErrorCode kPositionCalibration = 7023;
constexpr ErrorCode kWhiteReference = 7024;
constexpr ErrorCode kSensorStatus = 7025;
constexpr ErrorCode kSensorCalibration = 7026;
constexpr ErrorCode kSensorStart = 7027;
constexpr ErrorCode kSensorSamples = 7028;
constexpr ErrorCode kSensorMeasureData = 7030;
constexpr ErrorCode kSensorRawData = 7031;
constexpr ErrorCode kSensorLog = 7032;
constexpr ErrorCode kSensorProgram = 7033;
constexpr ErrorCode kSensorUniqueValue = 7034;
constexpr ErrorCode kImage = 7035;
constexpr ErrorCode kStatusWords = 7036;
constexpr ErrorCode kJobList = 7037;
constexpr ErrorCode kColour = 7052;
constexpr ErrorCode kSdkVersion = 7055;
constexpr ErrorCode kImageSection = 7057;
constexpr ErrorCode kDirtData = 7058;
constexpr ErrorCode kSensorFactoryDataOut = 7059;
constexpr ErrorCode kSensorFactoryDataIn = 7060;

}  // namespace missing

/// For the functions that do not hand the head's own result to their caller.
namespace head_refused {

constexpr ErrorCode kFirstMeasurementDay = 7061;
constexpr ErrorCode kSupportData = 7063;
constexpr ErrorCode kFactoryDataRead = 7065;
constexpr ErrorCode kFactoryDataWrite = 7066;

}  // namespace head_refused

constexpr ErrorCode kErrNotTheSampleMode = 7029;
constexpr ErrorCode kErrUnknownWaitMode = 7054;
constexpr ErrorCode kErrPatchNotInRecord = 7067;
constexpr ErrorCode kErrNoKeepAlive = 7068;
