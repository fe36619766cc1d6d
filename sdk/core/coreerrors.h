// The errors of the core's connection and device operations.
#pragma once

#include "protocol/errorcode.h"

constexpr ErrorCode kErrUnknownDeviceKind = 2001;
constexpr ErrorCode kErrEmptyAddress = 2002;

/// Each operation says "not connected" with a number of its own.
namespace not_connected {

constexpr ErrorCode kDisconnect = 2003;
constexpr ErrorCode kInformation = 2004;
constexpr ErrorCode kFactoryData = 2005;
constexpr ErrorCode kNetworkSetting = 2006;
constexpr ErrorCode kApplicationId = 2007;
constexpr ErrorCode kJobList = 2008;
constexpr ErrorCode kDisplayImage = 2009;
constexpr ErrorCode kSpeedRate = 2010;
constexpr ErrorCode kLock = 2011;
constexpr ErrorCode kStartupDate = 2012;
constexpr ErrorCode kBaseUnitLog = 2013;
constexpr ErrorCode kReadMemory = 2014;
constexpr ErrorCode kWriteMemory = 2015;
constexpr ErrorCode kIoPort = 2016;
constexpr ErrorCode kUpdateProgram = 2017;
constexpr ErrorCode kProgramCode = 2018;
constexpr ErrorCode kRepresentativeVersion = 2019;
constexpr ErrorCode kFileSystem = 2020;
constexpr ErrorCode kMeasurementSheets = 2021;
constexpr ErrorCode kGoHome = 2022;
constexpr ErrorCode kControlSheet = 2023;
constexpr ErrorCode kMovePosition = 2024;
constexpr ErrorCode kDrivePulse = 2025;
constexpr ErrorCode kPosition = 2026;
constexpr ErrorCode kCapture = 2027;
constexpr ErrorCode kLineMeasurement = 2028;
constexpr ErrorCode kPositionCalibration = 2029;
constexpr ErrorCode kWhiteReference = 2030;
constexpr ErrorCode kDirtData = 2067;

}  // namespace not_connected

constexpr ErrorCode kErrStatusDidNotEnd = 2063;
constexpr ErrorCode kErrStatusDidNotCome = 2064;
constexpr ErrorCode kErrNoLinePoints = 2065;

/// The two numbers of an operation of the sensor head.
struct SensorErrors {
    ErrorCode notConnected;
    ErrorCode unfit;  ///< The head's answer does not fit the command, or the caller's buffer.
};

constexpr SensorErrors kSensorStatusErrors = {2031, 2032};
constexpr SensorErrors kSensorCalibrationErrors = {2033, 2034};
constexpr SensorErrors kSensorStartErrors = {2035, 2036};
constexpr SensorErrors kSensorFirstPageErrors = {2037, 2039};
constexpr SensorErrors kSensorNextPageErrors = {2037, 2041};
constexpr SensorErrors kSensorMeasureDataErrors = {2043, 2044};
constexpr SensorErrors kSensorRawDataErrors = {2045, 2046};
constexpr SensorErrors kSensorLogErrors = {2047, 2048};
constexpr SensorErrors kSensorProgramErrors = {2049, 2050};
constexpr SensorErrors kSensorUniqueValueErrors = {2051, 2052};
constexpr SensorErrors kSensorFactoryReadErrors = {2068, 2070};
constexpr SensorErrors kSensorFactoryWriteErrors = {2068, 2072};
constexpr SensorErrors kSensorDayWriteErrors = {2073, 2074};
constexpr SensorErrors kSensorDayResetErrors = {2073, 2076};
constexpr SensorErrors kSensorSupportDataErrors = {2078, 2082};

constexpr ErrorCode kErrSensorPageRefused = 2042;
constexpr ErrorCode kErrNoSupportDataBuffer = 2081;
constexpr ErrorCode kErrSensorDidNotStart = 2093;
