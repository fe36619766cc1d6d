// The functions through which factory and service tools reach single commands of the ZR-5. They pass by the workflow
// of zr5.h: no SDK status refuses them and no event follows. Use them alone, not during a job.
//
// Results. Unless it says otherwise a function returns 0 or an internal code, not a ZR5_Result, and leaves the last
// error as it is. Each names two codes: the one for a null pointer, and the one it gives without a connection
// ("offline"). A null pointer that is needed and has no code of its own gives 1001. An exchange can also give
//   3001 to 3102 (USB) and 4001 to 4102 (TCP) when the link fails, 3101 and 4101 being a reply that never came;
//   a number of eight digits when the unit refuses: 20,105,201 is result 201 of command 0x0105.
//
// Arguments. Many numbers are passed by pointer, even those that are only read. All memory stays the caller's, and the
// library keeps no pointer to it after the call.
//
// Blocking. A function with an offline code is an exchange with the instrument: it blocks for about 0.1 s, and for 30 s
// when no answer comes. A movement goes on after its function has returned; JIG_PollingStatus waits for its end.
#ifndef ZR5SDK_JIG_H
#define ZR5SDK_JIG_H

#include "zr5sdk/jigtypes.h"
#include "zr5sdk/types.h"

// ---- The connection and the status ----------------------------------------------------------------------------------

/// A `name` with a "." is a network address, unless it holds "/dev/cu.usbmodem"; any other is a serial port. A
/// `lifePolling` other than 0 switches the keep-alive on. An earlier connection is closed first. Blocks for up to 30 s.
/// Null 7001; 2002 for an empty name; 3001, 4001 or 4010 when it cannot be opened.
ZR5_API uint32_t JIG_Connect(const char* name, uint32_t lifePolling);

/// Offline 2003. Called from another thread while JIG_Connect is still opening the link, it gives that up: JIG_Connect
/// then fails as if the link could not be opened, and this call returns 2003.
ZR5_API uint32_t JIG_Disconnect(void);

/// Switches the keep-alive on, or off for 0. It sends nothing itself. Offline 7068.
ZR5_API uint32_t JIG_SetLifePolling(uint32_t on);

/// Returns 1 while connected and no keep-alive has failed, else 0.
ZR5_API uint32_t JIG_GetLifeStatus(void);

/// The status words as the unit last reported them: Level, jobID, connect, stop, mecha, paper, fatal and warning.
/// Null 7036.
ZR5_API uint32_t JIG_GetStatus(uint32_t words[8]);

/// Looks at the status word mecha every 0.1 s. Mode 0 waits while it is `mecha`, and mode 1 until it is. Its values:
/// 2 and 3 ready, 4 feeding, 5 sheet in place, 6 capturing, 7 measuring, 8 driving, 9 calibrating the position,
/// 11 homing, 100 and 101 jammed, 103 cover open, 104 fatal error.
/// 2063 (mode 0) or 2064 after `seconds`, and at once without a live link; 7054 for another mode.
ZR5_API uint32_t JIG_PollingStatus(uint32_t mecha, uint32_t mode, uint32_t seconds);

/// Forces the workflow's SDKStatus, without an event. 8036 for a value that is none.
ZR5_API uint32_t JIG_ChangeSDKStatus(int32_t status);

// ---- The base unit's settings. A JIG_Err function sends its command in the mode that tests the unit's refusal. ------

/// Null 7002, offline 2004.
ZR5_API uint32_t JIG_GetInformation(JIG_Information* information);

/// Null 7003 (Get) or 7004, offline 2005.
ZR5_API uint32_t JIG_GetFactoryData(JIG_FactoryData* data);
ZR5_API uint32_t JIG_SetFactoryData(const JIG_FactoryData* data);
ZR5_API uint32_t JIG_ErrFactoryData(const JIG_FactoryData* data);

/// The check word is the caller's to fill in; see JIG_CalcCheckSum. Null 7005 (Get) or 7006, offline 2006.
ZR5_API uint32_t JIG_GetNetworkSetting(JIG_NetworkSetting* setting);
ZR5_API uint32_t JIG_SetNetworkSetting(const JIG_NetworkSetting* setting);
ZR5_API uint32_t JIG_ErrNetworkSetting(const JIG_NetworkSetting* setting);

/// Tells the unit the first 20 characters of `id`. `nonZero` is only checked, and `unused` may be anything.
/// 7007 for a null pointer or a `nonZero` of 0, offline 2007.
ZR5_API uint32_t JIG_SetApplicationID(const char* id, const int32_t* nonZero, const uint32_t* unused);

/// Starts and finishes the unit's speed test. `value` receives the number in the reply, and only Finish needs it.
/// Start empties the stored CIS lines. Null 7010, offline 2010.
ZR5_API uint32_t JIG_StartSpeedRate(uint32_t* value);
ZR5_API uint32_t JIG_FinishSpeedRate(uint32_t* value);
ZR5_API uint32_t JIG_ErrSpeedRate(uint32_t* value);

/// Offline 2011.
ZR5_API uint32_t JIG_LockDevice(void);
ZR5_API uint32_t JIG_UnLockDevice(void);
ZR5_API uint32_t JIG_ErrLockDevice(void);

/// The day on which the unit was first switched on; `date` is sent unchanged. Null 7011, offline 2012.
ZR5_API uint32_t JIG_SetFirstStartupDate(const uint32_t* date);
ZR5_API uint32_t JIG_DeleteFirstStartupDate(void);
ZR5_API uint32_t JIG_ErrFirstStartupDate(void);

/// Null 7017, offline 2019.
ZR5_API uint32_t JIG_SetRepresentativeVersion(const uint32_t* version, const uint32_t* value);

/// Offline 2020.
ZR5_API uint32_t JIG_InitializeFileSystem(void);

/// Offline 2021.
ZR5_API uint32_t JIG_InitializeMeasurementSheets(void);

// ---- Its jobs, panel and memory -------------------------------------------------------------------------------------

/// Registers or deletes a job. Null 7008, offline 2008.
ZR5_API uint32_t JIG_SetJobList(JIG_JobRequest* job);

/// The jobs as the unit last reported them. Null 7037.
ZR5_API uint32_t JIG_GetJobList(JIG_JobList* list);

/// Request 0 shows only the two lines of text, which are empty for a null `panel`. The others show a panel as
/// ZR5_RegisterDisplayImage takes it, the built-in picture for a record of 0 x 0: 1 asks for a sheet, 2 for the
/// feeder's next, 3 is shown while feeding, 4 is a result. Null 7009, also for a record that ZR5_RegisterDisplayImage
/// refuses; offline 2009.
ZR5_API uint32_t JIG_DisplayImage(uint32_t request, const ZR5_DisplayImage* panel);

/// Null 7012, offline 2013.
ZR5_API uint32_t JIG_GetBaseUnitLog(const uint32_t* kind, JIG_BaseUnitLog* log);

/// Null 7013, offline 2014.
ZR5_API uint32_t JIG_ReadMemory(JIG_Memory* memory);

/// Null 7014, offline 2015.
ZR5_API uint32_t JIG_WriteMemory(const JIG_Memory* memory);

/// When the unit refuses, both parameters become 0. Null 7015, offline 2016.
ZR5_API uint32_t JIG_ControlIOPort(JIG_IOPort* port);

// ---- Its program. These leave the keep-alive off. Sizes are in bytes. -----------------------------------------------

/// Has the unit update its program, or reboot. `parameter` is sent unchanged. Offline 2017.
ZR5_API uint32_t JIG_UpdateProgram(const uint32_t* parameter);
ZR5_API uint32_t JIG_RebootProgram(void);

/// Sends a whole program, in an exchange for every 256 bytes. 7016 for null or a size of 0, offline 2018.
ZR5_API uint32_t JIG_NoticeProgramCode(const uint8_t* program, uint32_t size);

/// Prepares to send a program a block at a time, and sends nothing yet. 7016 for null or a size of 0, offline 2018.
ZR5_API uint32_t JIG_NoticeProgramCodeInit(const uint8_t* program, uint32_t size);

/// Sends the next block of that program. Returns 1 while more follow, and 0 after the last. After an error the next
/// call sends the same block again. 10014001 when no such block was prepared, offline 2018.
ZR5_API uint32_t JIG_NoticeProgramCodeExec(const uint8_t* program, const uint32_t* size);

// ---- Carriage, sheet and CIS ----------------------------------------------------------------------------------------

/// Sends the carriage home. Offline 2022.
ZR5_API uint32_t JIG_GoHomeSensor(void);

/// A `control` of 1 ejects the sheet; any value is sent unchanged. Offline 2023.
ZR5_API uint32_t JIG_ControlSheet(uint32_t control);

/// The unit's result is not examined. Null 7018, offline 2024.
ZR5_API uint32_t JIG_MovePositionPixel(const JIG_PixelMove* move);

/// Null 7019, offline 2025.
ZR5_API uint32_t JIG_DrivePulse(const JIG_PulseDrive* drive);

/// Null 7020, offline 2026.
ZR5_API uint32_t JIG_GetPostion(JIG_Position* position);

/// Empties the stored CIS lines; the new ones arrive while mecha is 6. Null 7021, offline 2027.
ZR5_API uint32_t JIG_StartCapture(const JIG_Capture* capture);

/// The readings arrive while mecha is 7. Points less than 17 pixels apart in x go in separate runs, and the call blocks
/// until all but the last have ended; `line` is left describing that one. Null 7022, 2065 without points, offline 2028.
///
/// Each reading is filed under the next requested position, or without any under the next index of ZR5_GetData. One
/// that no surface can give, as ZR5_StartMeasurement judges it, is dropped but keeps its place: its index then has no
/// reading, and the later readings stay under their own.
ZR5_API uint32_t JIG_StartLineMeasurement(JIG_LineMeasurement* line);

/// Offline 2028.
ZR5_API uint32_t JIG_StopLineMeasurement(void);

/// Runs the carriage while the head samples what is under it; see JIG_Sensor_PositionCalibration. Empties the stored
/// CIS lines. Null 7023, offline 2029.
ZR5_API uint32_t JIG_StartPositionCalibration(const JIG_PositionCalibration* calibration);

/// Null 7024, offline 2030.
ZR5_API uint32_t JIG_GetWhiteReference(JIG_WhiteReference* white);

/// Null 7058, offline 2067.
ZR5_API uint32_t JIG_GetDirtData(JIG_DirtData* dirt);

// ---- The sensor head ------------------------------------------------------------------------------------------------
// `result` receives the head's own result: it has carried out the command only when both that and the code are 0.

/// Null 7025, offline 2031.
ZR5_API uint32_t JIG_Sensor_GetStatus(uint8_t* result, JIG_SensorStatus* status);

/// Starts a calibration; the status tells when it has ended. Null 7026, offline 2033.
ZR5_API uint32_t JIG_Sensor_DoCalibration(uint8_t* result, uint8_t kind);

/// Kind 2 starts a reading of `count` integration steps, and kind 5 resets the head. Null 7027, offline 2035; 2093
/// when the head refuses.
ZR5_API uint32_t JIG_Sensor_StartMeasure(uint8_t* result, const uint8_t* kind, const uint16_t* count);

/// The latest reading. Null 7030, offline 2043; 2044 for an answer that is too short, also for a result of 0 alone;
/// 6021 for one that no surface can give, as ZR5_StartMeasurement judges it, which leaves `record` as it was.
ZR5_API uint32_t JIG_Sensor_GetMeasureData(uint8_t* result, float record[ZR5_RECORD_LENGTH]);

/// Reads the samples of the last JIG_StartPositionCalibration. Null 7028, 7029 for a mode other than 2, offline 2037;
/// 2039 when the buffer is too small for the count, which is still delivered.
ZR5_API uint32_t JIG_Sensor_PositionCalibration(uint8_t* result, JIG_SensorPositionCalibration* request);

/// Null 7031, offline 2045.
ZR5_API uint32_t JIG_Sensor_GetRawData(uint8_t* result, const JIG_SensorRawData* request);

/// Null 7032, offline 2047; 2048 for too small a buffer.
ZR5_API uint32_t JIG_Sensor_GetLogData(uint8_t* result, const JIG_SensorLogData* request);

/// Null 7034, offline 2051.
ZR5_API uint32_t JIG_Sensor_GetUniqueValue(uint8_t* result, JIG_SensorUniqueValue* unique);

/// Sends a program of `size` bytes, in an exchange for every 512, up to the first that the head refuses. 7033 for null
/// or a size of 0, offline 2049.
ZR5_API uint32_t JIG_Sensor_UpdateProgram(uint8_t* result, const uint8_t* program, uint32_t size);

/// Null 7059, offline 2068; 7065 when the head refuses.
ZR5_API uint32_t JIG_Sensor_GetFactoryData(JIG_SensorFactoryData* data);

/// Null 7060, offline 2068; 7066 when the head refuses.
ZR5_API uint32_t JIG_Sensor_SetFactoryData(const JIG_SensorFactoryData* data);

/// Mode 0 reads JIG_SUPPORT_DATA_SIZE bytes into `text`, mode 1 writes it up to its terminator or that size, and mode 2
/// deletes the head's. Any other does nothing. Null 2081, offline 2078; 7063 when the head refuses.
ZR5_API uint32_t JIG_Sensor_ReadWriteSupportData(char* text, uint32_t mode);

/// `unused` may be anything. Offline 2078; 7063 when the head refuses.
ZR5_API uint32_t JIG_Sensor_DeleteSupportData(const char* unused);

/// Mode 0 writes `date`, which is BCD from its lowest byte up: century, year, month, day. Mode 1 resets the day, and
/// any other does nothing; for these `date` may be null. Offline 2073; 7061 when the head refuses.
ZR5_API uint32_t JIG_Sensor_ControlFirstMeasurementDay(const uint32_t* date, uint32_t mode);

/// Finds the reference tiles, calibrates the head, and gives for each tile the average of 30 readings. `results` has
/// room for `count` records, and means nothing after a failure. Blocks for over a minute, and reports on the standard
/// output.
///
/// 15001 for null or room for less than JIG_TILE_COUNT, offline 2051; 15003 when the head gives no usable integration
/// time, 15004 when its calibration fails; 15005 without samples, 15006 without a tile in them, 15007 without one at
/// 3,900 pulses or beyond; 2063 when the carriage or the head does not come to rest; 6021 when each try of a reading
/// gave one that no surface can give, as ZR5_StartMeasurement judges it.
ZR5_API uint32_t JIG_TileMeasurement(float (*results)[ZR5_RECORD_LENGTH], uint32_t count);

// ---- The stored CIS lines and readings. Sizes are in bytes, and both `start` and `end` belong to a section. ---------

/// Copies all lines that have arrived. `validSize` is also delivered when they do not fit. Null 7035; 6002 without
/// lines, 6001 for too small a buffer, 6018 after an over-long sheet.
ZR5_API uint32_t JIG_GetImageData(uint8_t* image, uint32_t* firstLine, uint32_t* width, uint32_t* height,
                                  uint32_t* validSize, const uint32_t* bufferSize);

/// Copies a section. Null 7057; 6008 without lines, 6017 for a section that cannot be, 6007 after an over-long sheet.
/// With `size` delivered: 6009 for too small a buffer, 6010 or 6011 when the start or the end has not arrived.
ZR5_API uint32_t JIG_GetImageDataSection(uint8_t* image, uint32_t* width, uint32_t* size, const uint32_t* start,
                                         const uint32_t* end, const uint32_t* bufferSize);

/// Captures a section and waits for it, unless its end is stored. While `isFirst` is not 0 it always captures, from the
/// line `offset` on, and then clears `isFirst`. The first three arguments may be anything, and `bufferSize` is only
/// logged. Offline 2027; 2063 when the capture has not ended after 30 s.
ZR5_API uint32_t JIG_GetImageSectionStart(uint8_t* image, uint32_t* width, uint32_t* size, const uint32_t* start,
                                          const uint32_t* end, const uint32_t* bufferSize, uint8_t* isFirst,
                                          const uint32_t* offset);

/// Forgets the CIS lines.
ZR5_API uint32_t JIG_ClearImageData(void);

/// Forgets the readings.
ZR5_API uint32_t JIG_ClearDataBuffer(void);

// ---- Finding the patches. These need no connection, and block for as long as they compute. --------------------------

/// Finds the patches in a scan of 8-bit lines. `resolutionMode` is one of the ZR5_SAMPLES_ modes. `record` receives the
/// address of the library's own record, which each later recognition and measurement changes.
///
/// With a `qrImagePath` the sheet's QR code is written to that file, at `magnification` pixels a module, and `qrResult`
/// receives 1 if it was found, written and read. Either may be null. The path is written as ZR5_WriteBmpFile writes
/// its own, once for each candidate tried: the caller's own links are followed, a file there keeps its mode, and a pipe
/// with a reader receives each picture whole. The code is read from memory, never back from the path; a picture that
/// cannot be written gives no code (22).
///
/// 2057 for a scan that is refused, 2058 when no patches are found, 2059 without paper, 2111 out of memory.
ZR5_API uint32_t JIG_GetPatchPositionData(const uint8_t* image, uint32_t width, uint32_t height,
                                          const uint8_t* resolutionMode, JIG_PatchPositionData** record,
                                          const char* qrImagePath, uint32_t magnification, uint32_t* qrResult);

/// The same, with the result in a host's terms. It leaves the QR code in "./$_DebugQRcode.bmp", a file for the caller
/// alone: a new one, or a plain file of the caller's under one name, never one behind a link. It stays open while the
/// code is searched, and the code is read from memory, not back from the file.
ZR5_API uint32_t JIG_PreMeasurement(JIG_PreMeasurementResult* result, const JIG_PreMeasurementInput* input);

/// Recognises like ZR5_StartPatchRecognition, whose table tells when `definition` and `colors` may be null; a matrix
/// gets neither rows nor columns. A `rawImage` replaces the stored lines; null takes those. `confidence` receives
/// ZR5_CONFIDENCE_ bits, and 0 after a failure, of which ZR5_GetPremeasurementError tells more. Its codes are 2113 to
/// 2150, and 2057 for a `rawImage` with lines of another width than ZR5_CIS_WIDTH or another bitCount than 8, which
/// keeps the stored lines.
ZR5_API uint32_t JIG_PatchRecognition(uint32_t* confidence, JIG_PatchPositionData* record, const uint32_t* recogMode,
                                      const ZR5_ImageData* rawImage, const ZR5_ChartCoordinate* definition,
                                      const ZR5_PatchColors* colors);

/// The same. `aligned` may be null; else it receives the patches as the alignment with the definition placed them, if
/// there was one.
ZR5_API uint32_t JIG_PatchRecognition_V2(uint32_t* confidence, JIG_PatchPositionData* record,
                                         JIG_PatchPositionData* aligned, const uint32_t* recogMode,
                                         const ZR5_ImageData* rawImage, const ZR5_ChartCoordinate* definition,
                                         const ZR5_PatchColors* colors);

/// The same under another name in the log.
ZR5_API uint32_t JIG_PatchRecognition_V2_ForTest(uint32_t* confidence, JIG_PatchPositionData* record,
                                                 JIG_PatchPositionData* aligned, const uint32_t* recogMode,
                                                 const ZR5_ImageData* rawImage, const ZR5_ChartCoordinate* definition,
                                                 const ZR5_PatchColors* colors);

/// ZR5_MatchingChart in any status. 2113 before a sheet was recognised, 2055 for too few points; 14081 to 14086 tell
/// how the chart differs.
ZR5_API uint32_t JIG_MatchingChart(const ZR5_ChartCoordinate* definition, ZR5_PatchMeasurePoint* points,
                                   const uint32_t* length, ZR5_ChartCoordinate* matched);

/// ZR5_ClippingChart in any status; `image` is the scan that was recognised. 2093 before there was one, 2089 when the
/// regions hold no patches.
ZR5_API uint32_t JIG_ClippingChart(const ZR5_ClipRects* clipRects, const uint8_t* image, const uint32_t* width,
                                   const uint32_t* height);

/// ZR5_GetChartImage in any status; `points` may be null, and `length` with it. 2093 before a sheet was recognised,
/// 2133 for too small an image, 2055 for too few points; after either, neither is written.
ZR5_API uint32_t JIG_GetChartImageAndMeasPoint(ZR5_ImageData* image, ZR5_PatchMeasurePoint* points,
                                               const uint32_t* length);

/// Looks up {area, row, column} in the library's record. `index` receives the patch's place in it, and `patch` a copy;
/// either may be null. 7067 when there is no such patch.
ZR5_API uint32_t JIG_FindPatch(const uint16_t key[3], uint16_t* index, JIG_PatchPosition* patch);

// ---- Following a sheet that slips -----------------------------------------------------------------------------------

/// Chooses the band of lines to capture again for the next patches of `record`, at most `maxPatches` of them, from the
/// entry `seqIndex` of its sequence on, and moves `seqIndex` past them. Returns 1; or 0, and changes nothing, when no
/// patch is left or a pointer is null.
ZR5_API uint32_t JIG_DetermineNextLocalImageBottom(const JIG_PatchPositionData* record, const uint32_t* maxPatches,
                                                   uint32_t* seqIndex, int32_t* startY, int32_t* endY);

/// Compares such a band with the first scan, and appends where its patches lie now to the library's sequence. A null
/// `band` begins a measurement: it empties the sequence, and takes the stored lines as the first scan; the three
/// numbers may then be null. `sequence` receives the sequence's address, also after a failure; it is valid until the
/// next correction or recognition.
///
/// 2060 for a band that is refused and before a sheet was recognised, 6002 without stored lines, 2112 out of memory.
ZR5_API uint32_t JIG_GetCorrectionPatchPosition(const uint8_t* band, const uint32_t* width, const uint32_t* start,
                                                const uint32_t* end, const JIG_PatchSequence** sequence);

// ---- Without the instrument -----------------------------------------------------------------------------------------

/// Writes the library's major, minor and build number. Null 7055.
ZR5_API uint32_t JIG_GetSDKVersion(uint32_t version[3]);

/// Returns the complement of the sum of `length` bytes. Null counts as no bytes.
ZR5_API uint32_t JIG_CalcCheckSum(const uint8_t* data, uint32_t length);

/// The CIEDE2000 difference of two L*a*b* colours. Null 7052.
ZR5_API uint32_t JIG_CalculateDeltaE2000(float* difference, const float lab1[3], const float lab2[3]);

/// Reads the QR code in an image file. 13003 for a file that cannot be read, or is no plain file (a pipe is never
/// waited for), 13004 for one without a code.
ZR5_API uint32_t JIG_ReadBarcodeData(ZR5_BarcodeData* barcode, const char* path);

/// ZR5_CreateBarcodeImage without its checks of the record and the magnification. 1 for an unknown level, 2 for a text
/// that is too long, 1009 for more than AREA_MAX areas, 13002 when the file is not written.
ZR5_API uint32_t JIG_WriteBarcodeData(const char* path, const ZR5_BarcodeData* barcode, const uint32_t* errorLevel,
                                      const uint32_t* magnification);

#endif
