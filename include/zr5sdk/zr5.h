// The functions through which a host application drives the ZR-5.
//
// Results. Unless it says otherwise a function returns a ZR5_Result, and keeps the internal code behind it for
// ZR5_GetLastError. Those that can come from any function are not repeated below:
//   ZR5_ERROR_INVALID_ARGUMENT  for a value out of range, or a null pointer that is not said to be allowed;
//   ZR5_ERROR_NOT_CONNECTED and ZR5_ERROR_WRONG_STATUS  outside the statuses that the function lists;
//   ZR5_ERROR_COMMUNICATION  from a function that asks the instrument.
//
// Arguments. Numbers are passed by pointer, even those that are only read, except in ZR5_CreateChartImage and
// ZR5_WriteBmpFile, which take their sizes and switches by value. All memory stays the caller's, and the library keeps
// no pointer to it after the call, unless a function says so.
//
// Blocking. A function that "asks the instrument" blocks for about 0.1 s a question, and for 30 s when no answer comes.
// One that "starts" a step returns at once; the events tell how the step goes on. The others only compute or copy.
//
// Threads. Any thread may call any function, and so may the event handler, except for ZR5_Disconnect. The process may
// exit, or unload the library, at any time; that ends the connection, and no event comes once it has begun.
#ifndef ZR5SDK_ZR5_H
#define ZR5SDK_ZR5_H

#include "zr5sdk/types.h"

// ---- Before connecting ----------------------------------------------------------------------------------------------

/// Looks for instruments on USB, then on the local network; blocks while it waits for their answers. `list` has room
/// for `maxCount` entries (1 to ZR5_DEVICE_MAX), and `count` receives the number found. ZR5_ERROR_DISCOVERY only when
/// the search failed before it had found any.
ZR5_API uint32_t ZR5_GetDeviceList(DeviceListEntry* list, uint32_t* count, const uint32_t* maxCount);

/// Sets the function that is told of each change of the SDK status; null for none. It runs on the library's workflow
/// thread, and the workflow stands still until it returns. ZR5_ERROR_WHILE_CONNECTED.
ZR5_API uint32_t ZR5_RegisterDeviceEventHandler(ZR5_DeviceEventHandler handler);

/// Copies the panel images for the three moments of a feed; null brings back the built-in one. The images are taken in
/// the order insertSheet, feeding, nextFromFeeder, up to the first that is refused. ZR5_ERROR_WHILE_CONNECTED.
ZR5_API uint32_t ZR5_RegisterDisplayImage(const ZR5_DisplayImage* insertSheet, const ZR5_DisplayImage* nextFromFeeder,
                                          const ZR5_DisplayImage* feeding);

// ---- The connection -------------------------------------------------------------------------------------------------

/// Connects and starts the workflow, whose first events may come before the call returns. The instrument shows the
/// first 20 characters of `applicationID`. A head that was never used is given today as its first day. Does nothing
/// while connected. Asks the instrument.
///
/// ZR5_ERROR_CONNECT, also for an address of digits and dots alone that is no IPv4 address, such as "300.1.1.1": only
/// an address with another character is looked up as a name. ZR5_ERROR_COMMUNICATION when the instrument's answer is
/// garbled, or when it leaves one question unanswered, after which no other is asked: bytes that are no message of the
/// instrument's are dropped, so a program other than the instrument at the address gives it at the latest after a
/// question's 30 s. ZR5_NOTICE_HEAD_OVER_11_MONTHS. When only the head fails to answer, the connection stands too.
ZR5_API uint32_t ZR5_Connect(const DeviceListEntry* device, const char* applicationID);

/// ZR5_Connect for a factory tool, which the instrument is told that it is.
ZR5_API uint32_t ZR5_TAConnect(const DeviceListEntry* device, const char* applicationID);

/// Ends the workflow and the connection, and forgets the page images of all jobs. It waits for the event handler to
/// return, and no event comes afterwards. Statuses 0 and 1.
///
/// Called from another thread while ZR5_Connect is under way, it ends that call at once, and this call succeeds.
/// ZR5_Connect then fails with ZR5_ERROR_CONNECT while the link was still being opened (a host name looked up, or a TCP
/// connection that nothing answers), and with ZR5_ERROR_COMMUNICATION while it waited for the instrument's answers. A
/// name's look-up cannot be interrupted: it is left to end on its own, within the resolver's time-outs, and its answer
/// is not used.
///
/// ZR5_ERROR_DISCONNECT without a connection; ZR5_ERROR_WRONG_STATUS also when the event handler calls it.
ZR5_API uint32_t ZR5_Disconnect(void);

/// Asks the instrument who it is; when it leaves one question unanswered, no other is asked. Without a connection it
/// succeeds, and leaves `info` as it is.
ZR5_API uint32_t ZR5_GetSystemInfo(ZR5_SystemInfo* info);

/// The state of the instrument, as it last reported it, and of the workflow. Any status of a connection; without one,
/// ZR5_ERROR_NOT_CONNECTED.
ZR5_API uint32_t ZR5_GetStatus(ZR5_Status* status);

/// Asks the instrument. Any status. ZR5_ERROR_NETWORK_SETTING_REFUSED, _FAILED and ZR5_ERROR_DEVICE_STORAGE are its
/// own refusals.
ZR5_API uint32_t ZR5_GetNetworkSetting(ZR5_NetworkSetting* setting);

/// The address may hold digits, "." and "-". Asks the instrument. Statuses 0 and 1. ZR5_ERROR_NEEDS_USB, and the
/// refusals of ZR5_GetNetworkSetting.
ZR5_API uint32_t ZR5_SetNetworkSetting(const ZR5_NetworkSetting* setting);

// ---- Errors. These two leave the last error as it is. ---------------------------------------------------------------

/// The internal code behind the result of the last call that keeps one; 0 after its success. Every ZR5_ function keeps
/// its code here, except these two, ZR5_DeleteChartImage and ZR5_WriteBmpFile; ZR5_GetData keeps only a failure's,
/// and the functions of jig.h none. It is one number for the whole process, not one for each thread: it holds the code
/// of whichever call ended last. After another thread's ZR5_Disconnect has cut a ZR5_Connect, say, the failed Connect
/// may read the Disconnect's 0. A host that calls from several threads acts on each call's result instead.
ZR5_API uint32_t ZR5_GetLastError(void);

/// Returns the ZR5_PremeasureError of the last capture or recognition. `sysErrorNo` receives the errno of that moment,
/// and `text` the name of the file concerned or ""; either may be null. The text is the library's, and is valid until
/// the next step is started.
ZR5_API uint32_t ZR5_GetPremeasurementError(int32_t* sysErrorNo, const char** text);

// ---- Jobs: sheets that the operator starts at the instrument as a whole. Statuses 0 and 1. --------------------------

/// Enters a job of `pageCount` sheets (1 to ZR5_PAGE_MAX) under the first 16 characters of `name`, and receives its
/// ID. `pages` is null, or holds for each sheet the panel image that asks for it; they are copied. Asks the instrument.
/// ZR5_ERROR_JOB_LIST_FULL, ZR5_ERROR_JOB_REFUSED.
ZR5_API uint32_t ZR5_RegisterJob(uint32_t* jobID, const char* name, const uint32_t* pageCount,
                                 const ZR5_DisplayImage* pages);

/// `jobID` is 1 to ZR5_JOB_MAX. Asks the instrument. ZR5_ERROR_JOB_REFUSED.
ZR5_API uint32_t ZR5_DeleteJob(const uint32_t* jobID);

/// The jobs as the instrument last reported them. Entries beyond the count are left as they are.
ZR5_API uint32_t ZR5_GetJobList(ZR5_JobList* list);

// ---- Finding the patches --------------------------------------------------------------------------------------------
// A step is refused with ZR5_ERROR_WRONG_STATUS while another is under way, even if the status does not show it yet.

/// Starts to capture the sheet, read its QR code and find its patches: events 4, 5, 6 and 7. `type` is a
/// ZR5_PremeasureType. For a matrix at least one of `rows` and `columns` is given; 0 or null leaves it open. Asks the
/// instrument. Status 3.
ZR5_API uint32_t ZR5_StartPreMeasurement(const uint32_t* type, const uint32_t* rows, const uint32_t* columns);

/// Starts to capture the sheet and read its QR code: events 4 and 5. Asks the instrument. Status 3.
ZR5_API uint32_t ZR5_StartCapture(void);

/// `barcodeFound` receives a ZR5_BarcodeState, and `barcode` the code's content unless there is none. A code for the
/// ZR-5 is one whose deviceName is "ZR-5", so that its text begins "ZR-5:"; any other is BARCODE_NOTFOUND. `imageSize`
/// receives the bytes of the upright, 8-bit picture of the paper at 300 dpi. With an `image` that has pixels, the
/// picture is written into them as well, and its width, height and bitCount become the picture's: so call it with null
/// first. A record whose width and height are 0 must have room for `imageSize` bytes. One that gives either has room
/// for width x height bytes; a picture that does not fit gives ZR5_ERROR_BUFFER_TOO_SMALL, and leaves the record and
/// its pixels as they were. Status 5.
ZR5_API uint32_t ZR5_GetCaptureResult(uint32_t* barcodeFound, ZR5_BarcodeData* barcode, uint32_t* imageSize,
                                      ZR5_ImageData* image);

/// Starts to find the patches on the captured sheet: events 6 and 7. All inputs are copied. Statuses 5 and 7.
///
///     recogMode         definition  its image or `colors`  rows, columns
///     RECOG_AUTO        optional    with a definition      not read
///     RECOG_DEFINITION  needed      needed                 not read
///     RECOG_COORDINATE  needed      not read               not read
///     RECOG_MATRIX      not read    not read               1 to ROW_MAX, 1 to COLUMN_MAX
///     RECOG_COMBINE     needed      `colors`               not read
///
/// What is not needed may be null. A matrix is an iSis chart, with its bar. Each area must lie within the sheet with
/// the gap behind its last row and column. The definition's image has 8, 16 or 24 bits, and is no larger than a scan. A
/// refusal for too many areas or patches, or for a matrix out of range, also shows in ZR5_GetPremeasurementError until
/// the next call with one of these modes, or the next capture. A refused call leaves the sheet as it was, ready for a
/// call that is right; one for a recogMode that is none of these changes nothing at all, and neither does one made in
/// a status other than 5 or 7, or while a recognition runs: its arguments are judged first, yet the reason that
/// ZR5_GetPremeasurementError gives stays that of the sheet, and a running recognition ends as it would have.
///
/// Side effects, with diagnostics off too: RECOG_COMBINE prints a trace of its tries on the standard output. A
/// recognition that aligns a colour picture of the chart with the scan, such as a definition's 24-bit image, writes it
/// to "Template(Color).png" in the working directory, over any file of that name; with diagnostics on it goes into
/// the sheet's folder instead. A picture that cannot be written, say because a pipe or another user's link stands
/// under that name, is left out, and the recognition goes on.
ZR5_API uint32_t ZR5_StartPatchRecognition(const uint32_t* recogMode, const ZR5_ChartCoordinate* definition,
                                           const ZR5_PatchColors* colors, const uint32_t* rows,
                                           const uint32_t* columns);

/// The result of a pre-measurement. `barcodeDetected` receives 1 and `barcode` its content when the sheet has a QR code
/// for the ZR-5, else 0. `layout` and `coordinate` may be null. After a clipping the coordinate also receives the
/// regions, and the picture if its `chartImage.pImage` is not null. As in ZR5_GetCaptureResult, a chartImage of 0 x 0
/// must have room for the picture, and one that states a width or a height gets it only if it fits them. Statuses
/// from 7 on. ZR5_NOTICE_DISABLED_PATCH, ZR5_ERROR_BUFFER_TOO_SMALL.
ZR5_API uint32_t ZR5_GetPatchRecogResult(uint32_t* barcodeDetected, ZR5_BarcodeData* barcode, ZR5_ChartLayout* layout,
                                         ZR5_ChartCoordinate* coordinate);

/// The result of ZR5_StartPatchRecognition. `reliability` receives ZR5_CONFIDENCE_ bits: 0 when nothing is amiss, and
/// also when the call fails. `layout` and `coordinate` may be null; the coordinate has no image. Status 7.
ZR5_API uint32_t ZR5_GetPatchRecognitionResult2(uint32_t* reliability, ZR5_ChartLayout* layout,
                                                ZR5_ChartCoordinate* coordinate);

/// Relates the recognised chart to a `definition`, which is copied, for a measurement of ZR5_MEASURE_MATCHED. `points`
/// has room for `length` entries and receives the defined patches; `matched` receives the chart as it lies on the
/// sheet. A definition with an image and regions is aligned with the scan, which blocks like a recognition; then
/// `matched` is filled like the coordinate of ZR5_GetPatchRecogResult. Readings go by the areas of `matched`, whose
/// order need not be the definition's. Status 7.
///
/// The ZR5_ERROR_MATCH_ results, ZR5_ERROR_BUFFER_TOO_SMALL, ZR5_ERROR_OUT_OF_MEMORY.
ZR5_API uint32_t ZR5_MatchingChart(const ZR5_ChartCoordinate* definition, ZR5_PatchMeasurePoint* points,
                                   const uint32_t* length, ZR5_ChartCoordinate* matched);

/// Recognises the sheet anew, within 1 to ZR5_CLIP_RECT_MAX regions of its picture alone. Blocks like a recognition.
/// Status 7. ZR5_ERROR_CHART_NOT_FOUND, ZR5_ERROR_OUT_OF_MEMORY.
ZR5_API uint32_t ZR5_ClippingChart(const ZR5_ClipRects* clipRects);

/// The upright, 8-bit picture of the last recognised sheet at 300 dpi. On entry `image` describes the caller's buffer,
/// with a bitCount of 8; on return its width and height are the picture's. `points` may be null; else it has room for
/// `length` entries and receives the patches. Statuses 0 and from 7 on. ZR5_ERROR_BUFFER_TOO_SMALL when either has too
/// little room, with neither written.
ZR5_API uint32_t ZR5_GetChartImage(ZR5_ImageData* image, ZR5_PatchMeasurePoint* points, const uint32_t* length);

/// The centre of each patch, area by area and row by row. `points` has room for `length` entries, which must be at
/// least the layout's allPatchCount. Status 7. ZR5_ERROR_BUFFER_TOO_SMALL.
ZR5_API uint32_t ZR5_GetMeasurePoint(ZR5_PatchMeasurePoint* points, const uint32_t* length);

// ---- Measuring ------------------------------------------------------------------------------------------------------

/// Starts to measure: events 8 and 9. `type` is a ZR5_MeasureType and `mode` a ZR5_MeasureMode. Event 11 comes whenever
/// the count of measured patches has passed another multiple of `notice`; 0 asks for none. Status 7.
/// ZR5_ERROR_NOT_MATCHED, ZR5_ERROR_DISABLED_PATCH.
///
/// A reading that the instrument loses or sends twice, or one that no surface can give (a value that is not a finite
/// number, a reflectance or a brightener's glow below -0.05 or above 5, five times the white, or another value beyond
/// 10^36 in size), ends the sheet in status 202. The patches of that line of the head and all later ones are left
/// without a reading.
ZR5_API uint32_t ZR5_StartMeasurement(const uint32_t* type, const uint32_t* mode, const uint32_t* notice);

/// ZR5_StartMeasurement for the patches that ZR5_StartPatchRecognition found. It leaves out those that cannot be
/// measured. Status 7.
ZR5_API uint32_t ZR5_StartMeasurement2(const uint32_t* mode, const uint32_t* notice);

/// Asks to give up the sheet, and returns at once. Event 10 follows when the sheet is out; a capture or a recognition
/// is finished first. With a `nextFeed` other than 0 the feeder's next sheet is asked for as after a finished one,
/// with the panel image insertSheet; else with nextFromFeeder. Statuses 1 to 8.
ZR5_API uint32_t ZR5_StopMeasurement(const uint8_t* nextFeed);

/// Ends the sheet, discards its readings and lets the workflow go on to the next; the status becomes 1, without an
/// event. In 101 and 102 the workflow then looks at the instrument again: while the fault stands, the status is back
/// within about 0.2 s and its event comes again, twice: the first while the status is still the one before, when this
/// call gives ZR5_ERROR_WRONG_STATUS, and the second once it is 101 or 102. Once the fault is put right, event 1
/// follows as the next sheet is asked for. With a `viewResult` of 1 it first asks the instrument to show `resultImage`;
/// with 0 that may be null. When showing fails the sheet is not ended, except in status 103. Statuses 9, 10 and from
/// 101 on.
ZR5_API uint32_t ZR5_ExitMeasurement(const uint32_t* viewResult, const ZR5_DisplayImage* resultImage);

// ---- Readings and colour values. These need no connection. ----------------------------------------------------------

/// `option` is a ZR5_Option. It holds for all later calls, of every thread.
ZR5_API uint32_t ZR5_SetOption(const uint32_t* option, const uint32_t* value);
ZR5_API uint32_t ZR5_GetOption(const uint32_t* option, uint32_t* value);

/// The values that ZR5_OPTION_OUTPUT names, of one patch, as soon as it is measured and until ZR5_ExitMeasurement.
/// `inPatchPos` is {area, row, column}, or {index, -1, -1} with the index counting the patches from 0 in the order of
/// their measurement. `outPatchPos` receives the patch's area, row and column, and `data` has room for `length` floats.
/// A success leaves the last error as it is.
///
/// ZR5_ERROR_NO_READING, and the results of ZR5_CalculateData.
ZR5_API uint32_t ZR5_GetData(uint32_t outPatchPos[3], float* data, const uint32_t* length, const int32_t inPatchPos[3]);

/// The values that ZR5_OPTION_OUTPUT names, of a reading (`dataLength` ZR5_RECORD_LENGTH) or a spectrum
/// (ZR5_SPECTRUM_LENGTH). Whiteness, brightness and fluorescence need a reading. `out` has room for `outLength` floats,
/// and is not written on failure.
///
/// ZR5_ERROR_BUFFER_TOO_SMALL, ZR5_ERROR_INDEX_OPTION; ZR5_ERROR_OTHER for data that cannot be converted.
ZR5_API uint32_t ZR5_CalculateData(float* out, const uint32_t* outLength, const float* data,
                                   const uint32_t* dataLength);

/// Copies the spectral power distribution of ZR5_ILLUMINANT_USER. One without visible light is refused.
ZR5_API uint32_t ZR5_RegisterUserIlluminant(const float power[ZR5_ILLUMINANT_LENGTH]);

// ---- Pictures for printing. These need no connection. ---------------------------------------------------------------

/// Draws a chart at 300 dpi, in rows without padding: B, G, R when `color` is not 0, else 8-bit grey.
/// `patchColorArrays` holds an array for each area, with an entry every `stride` bytes for each patch, row by row. An
/// entry starts with three floats R, G, B (0 to 255) when `rgb` is not 0, else with four floats C, M, Y, K (percent); a
/// stride of 0 means just those. Near-white colours are changed in place.
///
/// `image` receives the pixels, which the caller releases with ZR5_DeleteChartImage.
ZR5_API uint32_t ZR5_CreateChartImage(uint8_t** image, uint32_t* width, uint32_t* height,
                                      const ZR5_ChartCoordinate* chart, float* const* patchColorArrays, int32_t rgb,
                                      int32_t color, uint32_t stride);

/// `image` may be null. Leaves the last error as it is.
ZR5_API void ZR5_DeleteChartImage(uint8_t* image);

/// Saves pixels like those of ZR5_CreateChartImage, in the format that the path's extension names, such as ".bmp",
/// ".png", ".jpg", ".tif" or ".webp". Returns 0 or an errno, not a ZR5_Result, and leaves the last error as it is:
/// EINVAL without a path, pixels or size, EFBIG for an image too large, ENOTSUP for a path without the extension of a
/// format that it writes, and otherwise the system's reason why the file cannot be written, such as ENOENT, EISDIR or
/// ENOSPC; 4294967295 for a failure without one, such as colour for a grey format like ".pgm". A
/// failed write leaves no new file behind, and a plain file of the caller's under one name as it was, unless the
/// caller may write the file but not its folder, the file's group is one that the caller is not in, or the file is
/// closed to its owner's writing and a superuser writes it all the same: such a file is written in place, and a failed
/// write can leave it broken.
///
/// Links are followed as the system follows them for a shell's redirection, the caller's own link to /dev/stdout
/// included: one under the file's name that another user has made in a folder that others (its group or everyone) may
/// write, and that is not the folder owner's, gives EACCES. So does another user's pipe or plain file under the name
/// in a sticky folder that others may write, such as /tmp, unless it is the folder owner's. A plain file of the
/// caller's under more than one name is replaced under the name given, and its other names keep what they held; one
/// that cannot be replaced, or another user's, gives EMLINK. The call does not wait to open a pipe: it gives ENXIO
/// while the pipe has no reader. A pipe that is read takes the whole file, and the call waits for its reader to drain
/// it.
ZR5_API uint32_t ZR5_WriteBmpFile(const char* path, const uint8_t* image, uint32_t width, uint32_t height,
                                  int32_t color);

/// Saves the QR code of `barcode`, in the format of the path's extension. `errorLevel` is 0 to 3 for L, M, Q and H, and
/// `magnification` 7 to 10 pixels a module. Its texts may hold digits, capitals, the space and $ % * + - . / :
///
/// ZR5_ERROR_INVALID_BARCODE_DATA, ZR5_ERROR_BARCODE_IMAGE. Prints the code's text, and a line break, on the standard
/// output once the record is found valid, also when the image then fails. The file is written as by
/// ZR5_WriteBmpFile, with the same care for what stands under its name.
ZR5_API uint32_t ZR5_CreateBarcodeImage(const char* path, const ZR5_BarcodeData* barcode, const uint32_t* errorLevel,
                                        const uint32_t* magnification);

#endif
