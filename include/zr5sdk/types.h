// The records and constants of the ZR-5 interface. Plain C11; also valid C++.
#ifndef ZR5SDK_TYPES_H
#define ZR5SDK_TYPES_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZR5_API extern "C" __attribute__((visibility("default")))
#else
#define ZR5_API __attribute__((visibility("default")))
#endif

// ---- Limits ---------------------------------------------------------------------------------------------------------

/// The version of the library.
enum {
    ZR5_SDK_VERSION_MAJOR = 1,
    ZR5_SDK_VERSION_MINOR = 31,
    ZR5_SDK_VERSION_BUILD = 5,
};

/// The largest chart, scan and job list.
enum {
    AREA_MAX = 50,             ///< Areas on a sheet.
    PATCH_MAX = 15000,         ///< Patches on a sheet.
    ROW_MAX = 250,             ///< Rows of an area.
    COLUMN_MAX = 60,           ///< Columns of an area.
    ZR5_CLIP_RECT_MAX = 10,    ///< Regions of a clipping.
    ZR5_CIS_WIDTH = 3638,      ///< Pixels of a scan line, at 300 dpi.
    ZR5_CIS_LINE_MAX = 19000,  ///< Lines of a scan, at 300 dpi.
    ZR5_JOB_MAX = 100,         ///< Jobs on an instrument.
    ZR5_PAGE_MAX = 100,        ///< Pages of a job.
    ZR5_DEVICE_MAX = 100,      ///< Instruments in a device list.
};

// ---- Results --------------------------------------------------------------------------------------------------------

/// What a ZR5_ function returns: 0, or the group of the internal code that ZR5_GetLastError gives. After a NOTICE the
/// call has done its work.
enum ZR5_Result {
    ZR5_OK = 0,

    ZR5_ERROR_INVALID_ARGUMENT = 1001,      ///< By the library's judgement or the instrument's.
    ZR5_ERROR_DISCOVERY = 1002,             ///< The search for instruments failed.
    ZR5_ERROR_CONNECT = 1003,               ///< The address or port could not be opened.
    ZR5_ERROR_DISCONNECT = 1004,            ///< There is no connection to close.
    ZR5_ERROR_BUFFER_TOO_SMALL = 1005,      ///< The caller's array or image has no room for the result.
    ZR5_ERROR_BARCODE_IMAGE = 1006,         ///< The image of a QR code could not be written.
    ZR5_ERROR_COMMUNICATION = 1007,         ///< A message was lost or garbled, or the instrument did not answer.
    ZR5_ERROR_CHART_NOT_FOUND = 1008,       ///< No paper in the scan, or no patches in the clipped regions.
    ZR5_ERROR_INVALID_BARCODE_DATA = 1009,  ///< A field of a ZR5_BarcodeData is out of its range.
    ZR5_ERROR_OUT_OF_MEMORY = 1010,

    ZR5_ERROR_NETWORK_SETTING_REFUSED = 1101,  ///< The instrument does not take a network setting at present.
    ZR5_ERROR_NOT_CONNECTED = 1102,
    ZR5_ERROR_WHILE_CONNECTED = 1103,         ///< Allowed only before a connection is made.
    ZR5_ERROR_WRONG_STATUS = 1104,            ///< Not allowed in the present SDK status.
    ZR5_ERROR_DEVICE_STORAGE = 1105,          ///< The instrument failed to store a setting.
    ZR5_ERROR_JOB_LIST_FULL = 1106,           ///< The instrument takes no further job.
    ZR5_ERROR_JOB_REFUSED = 1107,             ///< The instrument refuses to register or delete this job.
    ZR5_ERROR_NETWORK_SETTING_FAILED = 1108,  ///< The instrument failed to read or write its network setting.
    ZR5_ERROR_NOT_MATCHED = 1109,             ///< No chart has been matched to measure by.
    ZR5_ERROR_INDEX_OPTION = 1110,            ///< Whiteness or brightness is not defined for the chosen illuminant.
    ZR5_ERROR_NO_READING = 1111,              ///< The patch has no reading, or none that gives the index asked for.
    ZR5_ERROR_NEEDS_USB = 1112,               ///< The network setting cannot be changed over the network.
    ZR5_ERROR_DISABLED_PATCH = 1113,          ///< The recognised chart has a patch that cannot be measured.

    // How a chart differs from its definition. ZR5_MatchingChart still delivers its best fit.
    ZR5_ERROR_MATCH_PAPER_SIZE = 1201,    ///< The defined sheet is of a standard paper size, but the fed one is not.
    ZR5_ERROR_MATCH_AMBIGUOUS = 1202,     ///< The definition fits in two orientations; the first is used.
    ZR5_ERROR_MATCH_PATCH_COUNT = 1203,   ///< An area's rows, columns or patches differ from the definition.
    ZR5_ERROR_MATCH_AREA_SPLIT = 1204,    ///< Several recognised areas lie within one defined area.
    ZR5_ERROR_MATCH_AREA_MISSING = 1205,  ///< No recognised area lies within a defined area.
    ZR5_ERROR_MATCH_AREA_COUNT = 1206,    ///< The number of areas differs from the definition.
    ZR5_ERROR_MATCH_OTHER = 1209,

    ZR5_NOTICE_HEAD_OVER_11_MONTHS = 1901,  ///< Connected; the head's first measurement was over 11 months ago.
    ZR5_NOTICE_DISABLED_PATCH = 1902,       ///< Delivered; the chart has a patch that cannot be measured.

    ZR5_ERROR_OTHER = 1999,  ///< An internal code of no group.
};

/// Why a capture or a recognition failed; see ZR5_GetPremeasurementError.
enum ZR5_PremeasureError {
    PREMEASURE_OK = 0,
    PREMEASURE_W_DEFDATA_DENSITY_MISMATCH = 1,
    PREMEASURE_E_DEFDATA_SIZE_MISMATCH = 2,
    PREMEASURE_E_DEFDATA_OTHER_MISMATCH = 3,
    PREMEASURE_E_DEFDATA_TOO_MANY_AREAS = 4,
    PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES = 5,
    PREMEASURE_E_CHARTPAPER_TOO_LONG = 6,
    PREMEASURE_E_INVALID_INPUT_IMAGE = 7,
    PREMEASURE_E_IMGPROC = 8,
    PREMEASURE_E_FILE_WRITE_ERROR = 9,
    PREMEASURE_E_OUT_OF_MEMORY = 10,
    PREMEASURE_E_UNEXPECTED = 11,
};

// ---- The instrument -------------------------------------------------------------------------------------------------

/// How an instrument is attached.
enum ZR5_DeviceKind {
    ZR5_DEVICE_NETWORK = 0,
    ZR5_DEVICE_USB = 1,
};

/// An instrument that can be connected to.
typedef struct DeviceListEntry {
    uint32_t kind;  ///< A ZR5_DeviceKind.
    /// For ZR5_DEVICE_NETWORK a dotted IPv4 address or a host name; for ZR5_DEVICE_USB a port such as "COM1", which is
    /// /dev/ttyACM0, a device name such as "ttyUSB0" under /dev, or a device path such as "/dev/pts/3".
    char address[32];
    char identifier[8];  ///< Not terminated when full.
} DeviceListEntry;

/// The identity of the connected instrument.
typedef struct ZR5_SystemInfo {
    uint32_t sdkVersion[3];       ///< Major, minor, build.
    uint32_t firmwareVersion[3];  ///< Major, minor, build.
    char productCode[4];          ///< Not terminated when full.
    char serialNumber[8];         ///< Hexadecimal digits, not terminated.
    uint8_t macAddress[6];
    uint8_t reserved[2];
    uint32_t factoryCalibrationDate[3];  ///< Year, month, day.
    uint32_t firstMeasurementDate[3];    ///< Year, month, day.
    char productName[32];
} ZR5_SystemInfo;

/// The instrument's network setting.
typedef struct ZR5_NetworkSetting {
    char address[16];        ///< An address as text.
    uint8_t parameters[16];  ///< Passed to and from the instrument unchanged.
} ZR5_NetworkSetting;

/// The instrument's panel, in pixels.
enum {
    ZR5_PANEL_WIDTH = 320,
    ZR5_PANEL_HEIGHT = 352,
};

/// A picture and two lines of text for the panel. With width, height and bitCount all 0 the built-in picture is shown.
typedef struct ZR5_DisplayImage {
    char msg1[26];  ///< The first line, padded with zeros.
    char msg2[26];  ///< The second line.
    uint32_t reserved1;
    uint32_t width;     ///< ZR5_PANEL_WIDTH, or 0.
    uint32_t height;    ///< ZR5_PANEL_HEIGHT, or 0.
    uint32_t bitCount;  ///< 16 (RGB565) or 24, or 0.
    uint32_t reserved2;
    uint8_t* pImage;  ///< The rows from top to bottom.
} ZR5_DisplayImage;

// ---- Jobs and status ------------------------------------------------------------------------------------------------

/// A job on the instrument.
typedef struct ZR5_JobEntry {
    uint32_t state;         ///< Twice the instrument's state of the job (0 to 2), plus 1 for the current job.
    uint32_t reserved1[5];  ///< As the instrument reports them.
    uint32_t jobID;
    uint32_t reserved2[4];  ///< As the instrument reports them.
    uint32_t pageCount;
} ZR5_JobEntry;

/// The jobs of all applications that use the instrument.
typedef struct ZR5_JobList {
    uint32_t count;
    ZR5_JobEntry jobs[ZR5_JOB_MAX];
} ZR5_JobList;

/// Where the workflow stands. In a RUN status the library is at work; in a WAIT status it waits for the host.
enum SDKStatus {
    SDK_WAIT_NO_AUTHORITY = 0,
    SDK_WAIT_AUTHORITY = 1,
    SDK_RUN_FEED = 2,
    SDK_WAIT_FEED_COMPLETION = 3,
    SDK_RUN_CAPTURE = 4,
    SDK_WAIT_CAPTURE_COMPLETION = 5,
    SDK_RUN_PATCHRECOG = 6,
    SDK_WAIT_PATCHRECOG_COMPLETION = 7,
    SDK_RUN_MEASURE = 8,
    SDK_WAIT_MEASURE_COMPLETION = 9,
    SDK_WAIT_CANCEL_COMPLETION = 10,
    SDK_NOTYFY_PATCHCOUNT = 11,
    SDK_WAIT_ERROR_COVEROPEN = 101,
    SDK_WAIT_ERROR_PAPERJAM = 102,
    SDK_WAIT_ERROR_COMMUNICATION = 103,
    SDK_WAIT_ERROR_PREMEASURE = 201,
    SDK_WAIT_ERROR_MEASURE = 202,
    SDK_WAIT_ERROR_SENSOR = 203,
    SDK_WAIT_ERROR_CALCULATION = 204,
    SDK_WAIT_ERROR_CHARTTOOLONG = 205,
    SDK_WAIT_ERROR_MEMORY = 206,
    SDK_WAIT_ERROR_FATAL = 301,
};

/// The state of the instrument and of the workflow.
typedef struct ZR5_Status {
    uint32_t level;          ///< 1 when this application has authority over the instrument.
    uint32_t jobID;          ///< The running job, 0 for none.
    uint32_t currentPageNo;  ///< Sheets fed so far in that job.
    uint32_t connect;        ///< The instrument's connection word.
    uint32_t sdkStatus;      ///< An SDKStatus.
    uint32_t paper;          ///< 1 when there is paper in the instrument.
    uint32_t reserved;
    /// Patches whose readings have arrived and been filed. Readings are filed a line measurement at a time, once
    /// each point of the line has given exactly one, so this grows by up to a line at once. A line that lost a
    /// reading or gave one twice files none, and the sheet ends in a measurement error.
    uint32_t measuredCounts;
} ZR5_Status;

/// Called on the library's workflow thread at each change of the SDK status. The events of a sheet, from 2 to the one
/// that ends it, carry the job and the page that it was fed for, even once the instrument has ended the job.
typedef void (*ZR5_DeviceEventHandler)(uint32_t sdkStatus, uint32_t jobID, uint32_t currentPageNo,
                                       uint32_t measuredCounts);

// ---- Charts ---------------------------------------------------------------------------------------------------------

/// How a pre-measurement finds the patches.
enum ZR5_PremeasureType {
    ZR5_PREMEASURE_AUTO = 0,    ///< Every chart on the sheet.
    ZR5_PREMEASURE_MATRIX = 1,  ///< One area of given rows, columns or both.
};

/// How the patches are found on the scan.
enum ZR5_RecogMode {
    RECOG_AUTO = 0,        ///< From the scan itself; a definition, if given, is matched as well.
    RECOG_DEFINITION = 1,  ///< By aligning a picture of the defined chart with the scan.
    RECOG_COORDINATE = 2,  ///< At the defined positions, measured from the paper's edges.
    RECOG_MATRIX = 3,      ///< From the scan, as one area of given rows and columns.
    RECOG_COMBINE = 4,     ///< From the scan and the patch colours, in any of four rotations.
};

/// The bits of a recognition's reliability: W warnings and E errors. A deviation is an uneven pitch within an area,
/// a mismatch a difference from the definition, and TM a finding of the template matching.
enum {
    ZR5_CONFIDENCE_W_PATCH_WIDTH_DEVIATION = 0x1,
    ZR5_CONFIDENCE_W_PATCH_HEIGHT_DEVIATION = 0x2,
    ZR5_CONFIDENCE_W_PATCH_WIDTH_MISMATCH = 0x4,
    ZR5_CONFIDENCE_W_PATCH_HEIGHT_MISMATCH = 0x8,
    ZR5_CONFIDENCE_W_AREA_SIZE_MISMATCH = 0x10,
    ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED = 0x200,
    ZR5_CONFIDENCE_W_NOT_SOLID_COLOR = 0x400,
    ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH = 0x2000,
    ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH = 0x4000,
    ZR5_CONFIDENCE_W_TM_DISTORTION = 0x8000,
    ZR5_CONFIDENCE_E_PATCH_WIDTH_DEVIATION = 0x10000,
    ZR5_CONFIDENCE_E_PATCH_HEIGHT_DEVIATION = 0x20000,
    ZR5_CONFIDENCE_E_PATCH_WIDTH_MISMATCH = 0x40000,
    ZR5_CONFIDENCE_E_PATCH_HEIGHT_MISMATCH = 0x80000,
    ZR5_CONFIDENCE_E_AREA_SIZE_MISMATCH = 0x100000,
    ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH = 0x200000,
    ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH = 0x400000,
    ZR5_CONFIDENCE_E_OUTSIDE_AREA_MISMATCH = 0x1000000,
    ZR5_CONFIDENCE_E_AREA_OVERLAP = 0x2000000,
};

/// An image whose rows follow each other without padding, from top to bottom.
typedef struct ZR5_ImageData {
    uint32_t width;     ///< Pixels.
    uint32_t height;    ///< Pixels.
    uint32_t bitCount;  ///< Bits per pixel.
    uint32_t reserved;
    uint8_t* pImage;
} ZR5_ImageData;

/// The size of one area. Its patches fill it row by row, so the last row may be short.
typedef struct ZR5_AreaLayout {
    uint32_t rows;
    uint32_t columns;
    uint32_t patchCount;
} ZR5_AreaLayout;

/// The place of one area, all in 0.01 mm.
typedef struct ZR5_AreaCoordinate {
    uint32_t left;  ///< Of the first patch, from the sheet's left edge.
    uint32_t top;   ///< Of the first patch, from the sheet's top edge.
    uint32_t patchWidth;
    uint32_t patchHeight;
    uint32_t intervalX;  ///< From one patch to the next: patch and gap.
    uint32_t intervalY;
} ZR5_AreaCoordinate;

/// A point in 0.01 mm from the left-top corner of an image.
typedef struct ZR5_Point {
    uint32_t x;
    uint32_t y;
} ZR5_Point;

/// A region of an image, by its corners.
typedef struct ZR5_ClipRect {
    ZR5_Point leftTop;
    ZR5_Point rightTop;
    ZR5_Point leftBottom;
    ZR5_Point rightBottom;
} ZR5_ClipRect;

/// The regions of an image that hold the chart.
typedef struct ZR5_ClipRects {
    uint32_t count;  ///< At most ZR5_CLIP_RECT_MAX for ZR5_ClippingChart.
    ZR5_ClipRect rects[AREA_MAX];
} ZR5_ClipRects;

/// The rows and columns of a chart.
typedef struct ZR5_ChartLayout {
    uint32_t allPatchCount;
    uint32_t allAreaCount;
    ZR5_AreaLayout areaLayout[AREA_MAX];
} ZR5_ChartLayout;

/// A chart with its geometry: the host's definition, or what was recognised.
typedef struct ZR5_ChartCoordinate {
    uint32_t sheetWidth;     ///< 0.01 mm.
    uint32_t sheetHeight;    ///< 0.01 mm.
    uint32_t allAreaCount;   ///< At most AREA_MAX.
    uint32_t allPatchCount;  ///< At most PATCH_MAX.
    ZR5_AreaLayout areaLayout[AREA_MAX];
    ZR5_AreaCoordinate areaCoordinate[AREA_MAX];
    uint32_t imageFlag;        ///< 1 when chartImage holds a picture of the chart, else 0.
    ZR5_ClipRects clipRects;   ///< Regions of chartImage.
    ZR5_ImageData chartImage;  ///< 8-bit grey at 300 dpi. The pixels stay the host's.
} ZR5_ChartCoordinate;

/// The colour space of a chart's patch colours.
enum ZR5_ColorType {
    ZR5_COLOR_CMYK = 0,
    ZR5_COLOR_RGB = 1,
};

/// The colour in which one patch was printed.
typedef struct ZR5_PatchColor {
    uint32_t area;    ///< Its index in the definition.
    uint32_t row;     ///< Not read.
    uint32_t column;  ///< Not read.
    float value[4];   ///< C, M, Y and K in percent, or R, G and B from 0 to 255.
} ZR5_PatchColor;

/// The colours of all patches: area by area, and within an area row by row.
typedef struct ZR5_PatchColors {
    uint32_t colorType;  ///< A ZR5_ColorType.
    uint32_t count;
    ZR5_PatchColor* pColors;
} ZR5_PatchColors;

/// The centre of a patch.
typedef struct ZR5_PatchMeasurePoint {
    int32_t x;      ///< 0.01 mm.
    int32_t y;      ///< 0.01 mm.
    uint32_t area;  ///< From 0, like the row and the column.
    uint32_t row;
    uint32_t column;
} ZR5_PatchMeasurePoint;

/// What the search for a sheet's QR code found.
enum ZR5_BarcodeState {
    BARCODE_FOUND = 0,
    BARCODE_NOTFOUND = 1,
    BARCODE_DATA_ERROR = 2,
    BARCODE_ERROR_B = 3,
    BARCODE_ERROR_C = 4,
};

/// The content of a chart's QR code. The library carries these values but does not interpret them. Texts are padded
/// with zeros and not terminated when full.
typedef struct ZR5_BarcodeData {
    char deviceName[4];
    char formatCode[4];  ///< "011" is the short form, which holds only a comment.
    char chartId[16];
    uint32_t pageCount;   ///< At most ZR5_PAGE_MAX.
    uint32_t pageNo;      ///< At most pageCount.
    uint32_t patchCount;  ///< At most PATCH_MAX.
    uint32_t areaCount;   ///< At most AREA_MAX.
    ZR5_AreaLayout areas[AREA_MAX];
    uint32_t flags1;      ///< No bit outside 0xBFFF.
    uint32_t flags2;      ///< No bit outside 0xBFFF.
    uint16_t value3Low;   ///< Below 4.
    uint16_t value3High;  ///< At most 4.
    uint32_t flags4;      ///< No bit outside 0x8FF.
    uint32_t value5;      ///< At most 4.
    char comment[512];
} ZR5_BarcodeData;

// ---- Readings -------------------------------------------------------------------------------------------------------

/// Which patches are measured.
enum ZR5_MeasureType {
    ZR5_MEASURE_MATCHED = 0,     ///< Those of the definition that was given to ZR5_MatchingChart.
    ZR5_MEASURE_RECOGNISED = 1,  ///< Those that were recognised.
};

/// At how many points a patch is read; its reading is their average. A patch gets only as many as fit into it.
enum ZR5_MeasureMode {
    ZR5_SAMPLES_AUTO = 0,  ///< By the size of the patch.
    ZR5_SAMPLES_1 = 1,     ///< The centre alone.
    ZR5_SAMPLES_2X2 = 2,
    ZR5_SAMPLES_3X3 = 3,
    ZR5_SAMPLES_4X4 = 4,

    ZR5_MODE_NO_CORRECTION = 0x8,  ///< Added to one of the others: the head does not follow a sheet that slips.
};

/// The settings that turn a reading into values. All are 0 at first: light source and illuminant are ZR5_ILLUMINANT_A,
/// not the D50 of the graphic arts (ISO 13655), the observer 2 degrees and the output ZR5_OUTPUT_LAB.
enum ZR5_Option {
    ZR5_OPTION_LIGHT_SOURCE = 0,  ///< The ZR5_Illuminant that lights the sample, and makes its brightener glow.
    ZR5_OPTION_ILLUMINANT = 1,    ///< The ZR5_Illuminant of colour values, whiteness and brightness.
    ZR5_OPTION_OBSERVER = 2,      ///< A ZR5_Observer.
    ZR5_OPTION_OUTPUT = 3,        ///< A ZR5_Output.
};

enum ZR5_Illuminant {
    ZR5_ILLUMINANT_A = 0,
    ZR5_ILLUMINANT_C = 1,
    ZR5_ILLUMINANT_D50 = 2,
    ZR5_ILLUMINANT_D65 = 3,
    ZR5_ILLUMINANT_D55 = 4,
    ZR5_ILLUMINANT_E = 5,
    ZR5_ILLUMINANT_F2 = 6,
    ZR5_ILLUMINANT_F4 = 7,
    ZR5_ILLUMINANT_F6 = 8,
    ZR5_ILLUMINANT_F7 = 9,
    ZR5_ILLUMINANT_F8 = 10,
    ZR5_ILLUMINANT_F10 = 11,
    ZR5_ILLUMINANT_F11 = 12,
    ZR5_ILLUMINANT_F12 = 13,
    ZR5_ILLUMINANT_USER = 14,        ///< See ZR5_RegisterUserIlluminant.
    ZR5_ILLUMINANT_D50_UV_CUT = 15,  ///< D50 with nothing below 400 nm.
};

enum ZR5_Observer {
    ZR5_OBSERVER_2_DEGREE = 0,   ///< CIE 1931.
    ZR5_OBSERVER_10_DEGREE = 1,  ///< CIE 1964.
};

/// What ZR5_GetData and ZR5_CalculateData deliver, and in how many floats.
enum ZR5_Output {
    ZR5_OUTPUT_LAB = 0,                  ///< 3: L*, a*, b*.
    ZR5_OUTPUT_LCH = 1,                  ///< 3: L*, C*, and h in degrees.
    ZR5_OUTPUT_XYZ = 2,                  ///< 3, with Y = 100 for white.
    ZR5_OUTPUT_DENSITY_T = 3,            ///< 4, like all densities: cyan, magenta, yellow, visual.
    ZR5_OUTPUT_DENSITY_E = 4,            ///< 4.
    ZR5_OUTPUT_DENSITY_A = 5,            ///< 4.
    ZR5_OUTPUT_DENSITY_M = 6,            ///< 4.
    ZR5_OUTPUT_DENSITY_NARROW_BAND = 7,  ///< 4.
    ZR5_OUTPUT_WHITENESS = 8,            ///< 2: whiteness and tint. The illuminant must be C, D50 or D65.
    ZR5_OUTPUT_BRIGHTNESS = 9,           ///< 1, in percent. The illuminant must be C or D65.
    ZR5_OUTPUT_FLUORESCENCE = 10,        ///< 3: the difference of the brightness under D65 and without UV, then both.
    ZR5_OUTPUT_SPECTRUM = 11,            ///< ZR5_SPECTRUM_LENGTH.
    ZR5_OUTPUT_RECORD = 12,              ///< ZR5_RECORD_LENGTH: the reading itself.
    ZR5_OUTPUT_YXY = 13,                 ///< 3: Y, x, y.
    ZR5_OUTPUT_HUNTER_LAB = 14,          ///< 3.
};

/// Lengths in floats.
enum {
    ZR5_SPECTRUM_LENGTH = 36,    ///< Reflectance factors from 380 to 730 nm in steps of 10.
    ZR5_RECORD_LENGTH = 152,     ///< One reading as the sensor head delivers it.
    ZR5_ILLUMINANT_LENGTH = 97,  ///< A spectral power distribution from 300 to 780 nm in steps of 5.
};

// ---- Factory and service tools --------------------------------------------------------------------------------------

/// One patch of a JIG_PatchPositionData.
typedef struct JIG_PatchPosition {
    float x;  ///< Of the centre, in CIS pixels.
    float y;
    uint16_t area;
    uint16_t row;
    uint16_t column;
    uint16_t wholeFlags;          ///< The patch's state in the measurement plan.
    uint16_t localFlags;          ///< The state of its last corrected sample position.
    uint8_t samplePositionCount;  ///< Sample positions received.
    uint8_t sampleDataCount;      ///< Readings received.
    uint16_t order;               ///< correctedCount when its last sample position came in.
    uint16_t reserved;
} JIG_PatchPosition;

/// One area of a JIG_PatchPositionData. Lengths are in 0.01 mm.
typedef struct JIG_AreaPosition {
    uint32_t rows;
    uint32_t columns;
    uint32_t patchCount;
    int32_t left;  ///< From the left-top corner of the paper's frame.
    int32_t top;
    uint32_t patchWidth;  ///< The average.
    uint32_t patchHeight;
    uint32_t intervalX;  ///< The average from centre to centre.
    uint32_t intervalY;
    uint8_t patchSampleCount;  ///< nx times ny.
    uint8_t nx;                ///< Sample columns of a patch.
    uint8_t ny;                ///< Sample rows of a patch.
    uint8_t reserved;
} JIG_AreaPosition;

/// Every patch of a sheet, and the order in which the head visits them.
typedef struct JIG_PatchPositionData {
    uint32_t patchCount;
    uint32_t areaCount;
    uint32_t sheetWidth;                   ///< 0.01 mm.
    uint32_t sheetHeight;                  ///< 0.01 mm.
    JIG_PatchPosition patches[PATCH_MAX];  ///< Area by area, each row by row.
    JIG_AreaPosition areas[AREA_MAX];
    uint32_t offset;  ///< A patch at y lies on the CIS line y + offset.
    uint32_t wholeSequenceCount;
    uint32_t correctedCount;            ///< Patches whose sample positions are complete.
    uint16_t wholeSequence[PATCH_MAX];  ///< Indices into patches, in measuring order.
} JIG_PatchPositionData;

// ---- The binary layout ----------------------------------------------------------------------------------------------

#define ZR5_ASSERT_SIZE(record, bytes) static_assert(sizeof(record) == (bytes), "size of " #record)
#define ZR5_ASSERT_OFFSET(record, field, bytes) static_assert(offsetof(record, field) == (bytes), "offset of " #field)

ZR5_ASSERT_SIZE(DeviceListEntry, 44);
ZR5_ASSERT_OFFSET(DeviceListEntry, address, 4);
ZR5_ASSERT_OFFSET(DeviceListEntry, identifier, 36);

ZR5_ASSERT_SIZE(ZR5_SystemInfo, 100);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, firmwareVersion, 12);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, productCode, 24);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, serialNumber, 28);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, macAddress, 36);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, reserved, 42);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, factoryCalibrationDate, 44);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, firstMeasurementDate, 56);
ZR5_ASSERT_OFFSET(ZR5_SystemInfo, productName, 68);

ZR5_ASSERT_SIZE(ZR5_NetworkSetting, 32);
ZR5_ASSERT_OFFSET(ZR5_NetworkSetting, parameters, 16);

ZR5_ASSERT_SIZE(ZR5_DisplayImage, 80);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, msg2, 26);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, reserved1, 52);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, width, 56);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, height, 60);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, bitCount, 64);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, reserved2, 68);
ZR5_ASSERT_OFFSET(ZR5_DisplayImage, pImage, 72);

ZR5_ASSERT_SIZE(ZR5_JobEntry, 48);
ZR5_ASSERT_OFFSET(ZR5_JobEntry, reserved1, 4);
ZR5_ASSERT_OFFSET(ZR5_JobEntry, jobID, 24);
ZR5_ASSERT_OFFSET(ZR5_JobEntry, reserved2, 28);
ZR5_ASSERT_OFFSET(ZR5_JobEntry, pageCount, 44);

ZR5_ASSERT_SIZE(ZR5_JobList, 4804);
ZR5_ASSERT_OFFSET(ZR5_JobList, jobs, 4);

ZR5_ASSERT_SIZE(ZR5_Status, 32);
ZR5_ASSERT_OFFSET(ZR5_Status, jobID, 4);
ZR5_ASSERT_OFFSET(ZR5_Status, currentPageNo, 8);
ZR5_ASSERT_OFFSET(ZR5_Status, connect, 12);
ZR5_ASSERT_OFFSET(ZR5_Status, sdkStatus, 16);
ZR5_ASSERT_OFFSET(ZR5_Status, paper, 20);
ZR5_ASSERT_OFFSET(ZR5_Status, reserved, 24);
ZR5_ASSERT_OFFSET(ZR5_Status, measuredCounts, 28);

ZR5_ASSERT_SIZE(ZR5_ImageData, 24);
ZR5_ASSERT_OFFSET(ZR5_ImageData, height, 4);
ZR5_ASSERT_OFFSET(ZR5_ImageData, bitCount, 8);
ZR5_ASSERT_OFFSET(ZR5_ImageData, reserved, 12);
ZR5_ASSERT_OFFSET(ZR5_ImageData, pImage, 16);

ZR5_ASSERT_SIZE(ZR5_AreaLayout, 12);
ZR5_ASSERT_OFFSET(ZR5_AreaLayout, columns, 4);
ZR5_ASSERT_OFFSET(ZR5_AreaLayout, patchCount, 8);

ZR5_ASSERT_SIZE(ZR5_AreaCoordinate, 24);
ZR5_ASSERT_OFFSET(ZR5_AreaCoordinate, top, 4);
ZR5_ASSERT_OFFSET(ZR5_AreaCoordinate, patchWidth, 8);
ZR5_ASSERT_OFFSET(ZR5_AreaCoordinate, patchHeight, 12);
ZR5_ASSERT_OFFSET(ZR5_AreaCoordinate, intervalX, 16);
ZR5_ASSERT_OFFSET(ZR5_AreaCoordinate, intervalY, 20);

ZR5_ASSERT_SIZE(ZR5_Point, 8);
ZR5_ASSERT_OFFSET(ZR5_Point, y, 4);

ZR5_ASSERT_SIZE(ZR5_ClipRect, 32);
ZR5_ASSERT_OFFSET(ZR5_ClipRect, rightTop, 8);
ZR5_ASSERT_OFFSET(ZR5_ClipRect, leftBottom, 16);
ZR5_ASSERT_OFFSET(ZR5_ClipRect, rightBottom, 24);

ZR5_ASSERT_SIZE(ZR5_ClipRects, 1604);
ZR5_ASSERT_OFFSET(ZR5_ClipRects, rects, 4);

ZR5_ASSERT_SIZE(ZR5_ChartLayout, 608);
ZR5_ASSERT_OFFSET(ZR5_ChartLayout, allAreaCount, 4);
ZR5_ASSERT_OFFSET(ZR5_ChartLayout, areaLayout, 8);

ZR5_ASSERT_SIZE(ZR5_ChartCoordinate, 3448);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, sheetHeight, 4);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, allAreaCount, 8);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, allPatchCount, 12);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, areaLayout, 16);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, areaCoordinate, 616);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, imageFlag, 1816);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, clipRects, 1820);
ZR5_ASSERT_OFFSET(ZR5_ChartCoordinate, chartImage, 3424);

ZR5_ASSERT_SIZE(ZR5_PatchColor, 28);
ZR5_ASSERT_OFFSET(ZR5_PatchColor, row, 4);
ZR5_ASSERT_OFFSET(ZR5_PatchColor, column, 8);
ZR5_ASSERT_OFFSET(ZR5_PatchColor, value, 12);

ZR5_ASSERT_SIZE(ZR5_PatchColors, 16);
ZR5_ASSERT_OFFSET(ZR5_PatchColors, count, 4);
ZR5_ASSERT_OFFSET(ZR5_PatchColors, pColors, 8);

ZR5_ASSERT_SIZE(ZR5_PatchMeasurePoint, 20);
ZR5_ASSERT_OFFSET(ZR5_PatchMeasurePoint, y, 4);
ZR5_ASSERT_OFFSET(ZR5_PatchMeasurePoint, area, 8);
ZR5_ASSERT_OFFSET(ZR5_PatchMeasurePoint, row, 12);
ZR5_ASSERT_OFFSET(ZR5_PatchMeasurePoint, column, 16);

ZR5_ASSERT_SIZE(ZR5_BarcodeData, 1172);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, formatCode, 4);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, chartId, 8);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, pageCount, 24);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, pageNo, 28);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, patchCount, 32);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, areaCount, 36);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, areas, 40);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, flags1, 640);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, flags2, 644);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, value3Low, 648);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, value3High, 650);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, flags4, 652);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, value5, 656);
ZR5_ASSERT_OFFSET(ZR5_BarcodeData, comment, 660);

ZR5_ASSERT_SIZE(JIG_PatchPosition, 24);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, y, 4);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, area, 8);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, row, 10);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, column, 12);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, wholeFlags, 14);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, localFlags, 16);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, samplePositionCount, 18);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, sampleDataCount, 19);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, order, 20);
ZR5_ASSERT_OFFSET(JIG_PatchPosition, reserved, 22);

ZR5_ASSERT_SIZE(JIG_AreaPosition, 40);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, columns, 4);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, patchCount, 8);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, left, 12);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, top, 16);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, patchWidth, 20);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, patchHeight, 24);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, intervalX, 28);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, intervalY, 32);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, patchSampleCount, 36);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, nx, 37);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, ny, 38);
ZR5_ASSERT_OFFSET(JIG_AreaPosition, reserved, 39);

ZR5_ASSERT_SIZE(JIG_PatchPositionData, 392028);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, areaCount, 4);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, sheetWidth, 8);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, sheetHeight, 12);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, patches, 16);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, areas, 360016);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, offset, 362016);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, wholeSequenceCount, 362020);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, correctedCount, 362024);
ZR5_ASSERT_OFFSET(JIG_PatchPositionData, wholeSequence, 362028);

#endif
