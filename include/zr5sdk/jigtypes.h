// The records that factory and service tools pass to single commands of the ZR-5. Plain C11; also valid C++.
// Fields called "parameter", "value" or "word" travel between the tool and the instrument unchanged.
#ifndef ZR5SDK_JIGTYPES_H
#define ZR5SDK_JIGTYPES_H

#include "zr5sdk/types.h"

/// Sizes in bytes.
enum {
    JIG_LOG_SIZE = 8000,           ///< A log of the base unit or of the sensor head.
    JIG_SUPPORT_DATA_SIZE = 8000,  ///< The sensor head's support data.
    JIG_MEMORY_DATA_SIZE = 8172,   ///< The most that one memory access moves.
};

/// The reference tiles in the base unit.
enum { JIG_TILE_COUNT = 7 };

// ---- The base unit --------------------------------------------------------------------------------------------------

/// What the base unit says about itself.
typedef struct JIG_Information {
    uint8_t firmwareVersion[4];  ///< BCD: major, minor, and two bytes of the build.
    uint8_t values[28];
} JIG_Information;

/// What the factory stores in the base unit.
typedef struct JIG_FactoryData {
    char productCode[4];  ///< Not terminated when full.
    uint8_t values1[4];
    uint8_t serialNumber[4];  ///< A unit whose first byte is 0x99 sends its CIS lines unmirrored.
    uint8_t macAddress[6];
    uint8_t values2[7322];
} JIG_FactoryData;

/// The network setting as the base unit keeps it.
typedef struct JIG_NetworkSetting {
    ZR5_NetworkSetting setting;
    uint32_t checkWord;  ///< The complement of the sum of the setting's bytes.
} JIG_NetworkSetting;

/// Registers or deletes a job.
typedef struct JIG_JobRequest {
    uint32_t jobID;      ///< The job to delete; or 0 to register one, whose ID then comes back here.
    char name[16];       ///< Padded with zeros.
    uint32_t pageCount;  ///< 1 to ZR5_PAGE_MAX.
} JIG_JobRequest;

/// The job list as the base unit last reported it. The state of an entry is the unit's own: 0, 1 or 2.
typedef struct JIG_JobList {
    uint32_t count;    ///< At most ZR5_JOB_MAX.
    uint32_t current;  ///< The entry being worked on, from 1.
    ZR5_JobEntry jobs[ZR5_JOB_MAX];
} JIG_JobList;

typedef struct JIG_BaseUnitLog {
    uint32_t length;  ///< Bytes.
    uint8_t data[JIG_LOG_SIZE];
} JIG_BaseUnitLog;

/// An access to the base unit's memory.
typedef struct JIG_Memory {
    uint32_t mode;  ///< 0, 2 and 4 read; 1, 3 and 5 write; 6 and 7 move no data. A successful read leaves 0 here.
    uint32_t address;
    uint32_t length;  ///< Bytes, at most JIG_MEMORY_DATA_SIZE.
    uint8_t data[JIG_MEMORY_DATA_SIZE];
} JIG_Memory;

/// An access to an I/O port. The reply's values come back in the parameters.
typedef struct JIG_IOPort {
    uint32_t mode;  ///< 0 and 2 send only the first parameter.
    uint32_t parameter1;
    uint32_t parameter2;
} JIG_IOPort;

typedef struct JIG_PixelMove {
    uint32_t parameter[6];
} JIG_PixelMove;

typedef struct JIG_PulseDrive {
    uint32_t parameter[5];
} JIG_PulseDrive;

typedef struct JIG_PositionCalibration {
    uint32_t parameter[6];
} JIG_PositionCalibration;

/// Where the mechanism stands. The caller sets the selector; the values come back.
typedef struct JIG_Position {
    uint32_t selector;
    float value1;
    float value2;
    float value3;
    uint32_t value4;  ///< A CIS line, signed: the line count before a whole-sheet capture, the first line after it.
    float value5;
} JIG_Position;

enum JIG_CaptureMode {
    JIG_CAPTURE_SECTION = 0,
    JIG_CAPTURE_WHOLE_SHEET = 1,
};

/// Which CIS lines to capture.
typedef struct JIG_Capture {
    uint32_t mode;       ///< A JIG_CaptureMode.
    uint32_t parameter;  ///< The library sends 120.
    uint32_t startLine;
    uint32_t endLine;  ///< Inclusive.
} JIG_Capture;

/// A point for the head to measure.
typedef struct JIG_LinePoint {
    float x;  ///< CIS pixels.
    float y;  ///< CIS lines.
    uint8_t values[8];
} JIG_LinePoint;

enum JIG_LineRequest {
    JIG_LINE_MEASURE = 1,
    JIG_LINE_STOP = 3,
};

/// A run of the head over a line of points.
typedef struct JIG_LineMeasurement {
    uint32_t request;  ///< A JIG_LineRequest.
    uint32_t word1;
    uint32_t word2;
    uint32_t calibration;  ///< 1 has the head calibrate first. Cleared once it has been sent.
    uint32_t word4;
    uint32_t word5;
    uint32_t word6;  ///< 1 while more lines follow on this sheet, 0 for the last.
    uint32_t count;
    JIG_LinePoint* points;  ///< The caller's. A point within one pixel in x of the one before it is moved by a pixel.
} JIG_LineMeasurement;

typedef struct JIG_WhiteReference {
    uint32_t result;  ///< 0.
    uint8_t data[7276];
} JIG_WhiteReference;

typedef struct JIG_DirtData {
    uint32_t value[4];
} JIG_DirtData;

// ---- The sensor head ------------------------------------------------------------------------------------------------

typedef struct JIG_SensorStatus {
    uint8_t ControlStatus;  ///< 8 while it calibrates, 10 while it measures.
    uint8_t CalcStatus;     ///< 1 while it works out a calibration, 2 a measurement.
    uint16_t MeasureDataSum;
    uint32_t FatalError;
    uint32_t Warning;
    uint32_t CalibrationResult;  ///< 0 after a good calibration.
} JIG_SensorStatus;

/// Asks for the samples that the head took during a position calibration.
typedef struct JIG_SensorPositionCalibration {
    uint16_t mode;        ///< 2 reads the samples.
    uint16_t count;       ///< Out: the samples that the head holds. At most 10,000 are read.
    uint32_t bufferSize;  ///< Bytes; at least 4 for each sample.
    uint32_t* buffer;
} JIG_SensorPositionCalibration;

typedef struct JIG_SensorRawData {
    uint8_t kind;
    uint32_t parameter;
    uint32_t bufferSize;  ///< Bytes; a longer answer is cut.
    uint8_t* buffer;
} JIG_SensorRawData;

typedef struct JIG_SensorLogData {
    uint8_t kind;
    uint32_t bufferSize;  ///< Bytes; at least JIG_LOG_SIZE.
    uint8_t* buffer;
} JIG_SensorLogData;

/// What the factory stores in the head, block by block. The library reads and writes only block 7.
typedef struct JIG_SensorFactoryData {
    uint8_t block0[28];
    uint8_t blocks1To5[5][8000];
    uint8_t block6[2240];
    uint8_t block7[2512];
    uint8_t block8[8000];
    uint8_t block9[3436];
    uint8_t block10[16];
} JIG_SensorFactoryData;

/// The head's five 64-bit unique values. A date is BCD: century, year, month, day.
typedef struct JIG_SensorUniqueValue {
    uint8_t values1[8];
    uint8_t firstMeasurementDay[4];  ///< 2000-01-01 until it is set.
    uint8_t values2[16];
    uint8_t factoryCalibrationDate[4];
    uint8_t values3[4];
    uint32_t integrationBase;  ///< The length of one integration step, in tenths.
} JIG_SensorUniqueValue;

// ---- Sheets ---------------------------------------------------------------------------------------------------------

/// A scan in which to find the patches.
typedef struct JIG_PreMeasurementInput {
    const uint8_t* pImage;   ///< 8-bit lines without padding.
    uint32_t width;          ///< Pixels.
    uint32_t height;         ///< Lines.
    int32_t type;            ///< A ZR5_PremeasureType.
    uint8_t resolutionMode;  ///< One of the ZR5_SAMPLES_ modes.
} JIG_PreMeasurementInput;

typedef struct JIG_PreMeasurementResult {
    ZR5_ChartLayout layout;
    ZR5_ChartCoordinate coordinate;
    ZR5_BarcodeData barcode;
    uint32_t barcodeFound;  ///< 1 when `barcode` was written, else 0.
} JIG_PreMeasurementResult;

/// The points to send the head to, in the order in which they were corrected.
typedef struct JIG_PatchSequence {
    const JIG_PatchPosition* begin;
    const JIG_PatchPosition* end;  ///< Behind the last.
} JIG_PatchSequence;

// ---- The binary layout ----------------------------------------------------------------------------------------------

ZR5_ASSERT_SIZE(JIG_Information, 32);
ZR5_ASSERT_OFFSET(JIG_Information, values, 4);

ZR5_ASSERT_SIZE(JIG_FactoryData, 7340);
ZR5_ASSERT_OFFSET(JIG_FactoryData, values1, 4);
ZR5_ASSERT_OFFSET(JIG_FactoryData, serialNumber, 8);
ZR5_ASSERT_OFFSET(JIG_FactoryData, macAddress, 12);
ZR5_ASSERT_OFFSET(JIG_FactoryData, values2, 18);

ZR5_ASSERT_SIZE(JIG_NetworkSetting, 36);
ZR5_ASSERT_OFFSET(JIG_NetworkSetting, checkWord, 32);

ZR5_ASSERT_SIZE(JIG_JobRequest, 24);
ZR5_ASSERT_OFFSET(JIG_JobRequest, name, 4);
ZR5_ASSERT_OFFSET(JIG_JobRequest, pageCount, 20);

ZR5_ASSERT_SIZE(JIG_JobList, 4808);
ZR5_ASSERT_OFFSET(JIG_JobList, current, 4);
ZR5_ASSERT_OFFSET(JIG_JobList, jobs, 8);

ZR5_ASSERT_SIZE(JIG_BaseUnitLog, 8004);
ZR5_ASSERT_OFFSET(JIG_BaseUnitLog, data, 4);

ZR5_ASSERT_SIZE(JIG_Memory, 8184);
ZR5_ASSERT_OFFSET(JIG_Memory, address, 4);
ZR5_ASSERT_OFFSET(JIG_Memory, length, 8);
ZR5_ASSERT_OFFSET(JIG_Memory, data, 12);

ZR5_ASSERT_SIZE(JIG_IOPort, 12);
ZR5_ASSERT_OFFSET(JIG_IOPort, parameter1, 4);
ZR5_ASSERT_OFFSET(JIG_IOPort, parameter2, 8);

ZR5_ASSERT_SIZE(JIG_PixelMove, 24);

ZR5_ASSERT_SIZE(JIG_PulseDrive, 20);

ZR5_ASSERT_SIZE(JIG_PositionCalibration, 24);

ZR5_ASSERT_SIZE(JIG_Position, 24);
ZR5_ASSERT_OFFSET(JIG_Position, value1, 4);
ZR5_ASSERT_OFFSET(JIG_Position, value2, 8);
ZR5_ASSERT_OFFSET(JIG_Position, value3, 12);
ZR5_ASSERT_OFFSET(JIG_Position, value4, 16);
ZR5_ASSERT_OFFSET(JIG_Position, value5, 20);

ZR5_ASSERT_SIZE(JIG_Capture, 16);
ZR5_ASSERT_OFFSET(JIG_Capture, parameter, 4);
ZR5_ASSERT_OFFSET(JIG_Capture, startLine, 8);
ZR5_ASSERT_OFFSET(JIG_Capture, endLine, 12);

ZR5_ASSERT_SIZE(JIG_LinePoint, 16);
ZR5_ASSERT_OFFSET(JIG_LinePoint, y, 4);
ZR5_ASSERT_OFFSET(JIG_LinePoint, values, 8);

ZR5_ASSERT_SIZE(JIG_LineMeasurement, 40);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, word1, 4);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, word2, 8);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, calibration, 12);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, word4, 16);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, word5, 20);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, word6, 24);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, count, 28);
ZR5_ASSERT_OFFSET(JIG_LineMeasurement, points, 32);

ZR5_ASSERT_SIZE(JIG_WhiteReference, 7280);
ZR5_ASSERT_OFFSET(JIG_WhiteReference, data, 4);

ZR5_ASSERT_SIZE(JIG_DirtData, 16);

ZR5_ASSERT_SIZE(JIG_SensorStatus, 16);
ZR5_ASSERT_OFFSET(JIG_SensorStatus, CalcStatus, 1);
ZR5_ASSERT_OFFSET(JIG_SensorStatus, MeasureDataSum, 2);
ZR5_ASSERT_OFFSET(JIG_SensorStatus, FatalError, 4);
ZR5_ASSERT_OFFSET(JIG_SensorStatus, Warning, 8);
ZR5_ASSERT_OFFSET(JIG_SensorStatus, CalibrationResult, 12);

ZR5_ASSERT_SIZE(JIG_SensorPositionCalibration, 16);
ZR5_ASSERT_OFFSET(JIG_SensorPositionCalibration, count, 2);
ZR5_ASSERT_OFFSET(JIG_SensorPositionCalibration, bufferSize, 4);
ZR5_ASSERT_OFFSET(JIG_SensorPositionCalibration, buffer, 8);

ZR5_ASSERT_SIZE(JIG_SensorRawData, 24);
ZR5_ASSERT_OFFSET(JIG_SensorRawData, parameter, 4);
ZR5_ASSERT_OFFSET(JIG_SensorRawData, bufferSize, 8);
ZR5_ASSERT_OFFSET(JIG_SensorRawData, buffer, 16);

ZR5_ASSERT_SIZE(JIG_SensorLogData, 16);
ZR5_ASSERT_OFFSET(JIG_SensorLogData, bufferSize, 4);
ZR5_ASSERT_OFFSET(JIG_SensorLogData, buffer, 8);

ZR5_ASSERT_SIZE(JIG_SensorFactoryData, 56232);
ZR5_ASSERT_OFFSET(JIG_SensorFactoryData, blocks1To5, 28);
ZR5_ASSERT_OFFSET(JIG_SensorFactoryData, block6, 40028);
ZR5_ASSERT_OFFSET(JIG_SensorFactoryData, block7, 42268);
ZR5_ASSERT_OFFSET(JIG_SensorFactoryData, block8, 44780);
ZR5_ASSERT_OFFSET(JIG_SensorFactoryData, block9, 52780);
ZR5_ASSERT_OFFSET(JIG_SensorFactoryData, block10, 56216);

ZR5_ASSERT_SIZE(JIG_SensorUniqueValue, 40);
ZR5_ASSERT_OFFSET(JIG_SensorUniqueValue, firstMeasurementDay, 8);
ZR5_ASSERT_OFFSET(JIG_SensorUniqueValue, values2, 12);
ZR5_ASSERT_OFFSET(JIG_SensorUniqueValue, factoryCalibrationDate, 28);
ZR5_ASSERT_OFFSET(JIG_SensorUniqueValue, values3, 32);
ZR5_ASSERT_OFFSET(JIG_SensorUniqueValue, integrationBase, 36);

ZR5_ASSERT_SIZE(JIG_PreMeasurementInput, 24);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementInput, width, 8);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementInput, height, 12);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementInput, type, 16);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementInput, resolutionMode, 20);

ZR5_ASSERT_SIZE(JIG_PreMeasurementResult, 5232);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementResult, coordinate, 608);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementResult, barcode, 4056);
ZR5_ASSERT_OFFSET(JIG_PreMeasurementResult, barcodeFound, 5228);

ZR5_ASSERT_SIZE(JIG_PatchSequence, 16);
ZR5_ASSERT_OFFSET(JIG_PatchSequence, end, 8);

#endif
