// Reads one chart with a ZR-5 and prints the L*a*b* of each patch. Progress and errors go to the standard error.
//
//     readchart 192.168.0.20     an instrument on the network
//     readchart /dev/ttyACM0     one on USB
//
// The library announces each step in an event. The handler answers by starting the next step, and the main thread
// waits for the sheet to end.

#include <pthread.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zr5sdk/zr5.h>

#include "explain.h"

static pthread_mutex_t gMutex = PTHREAD_MUTEX_INITIALIZER;  // guards gFinalStatus
// Signalled by EndSheet. The condition itself is gFinalStatus being other than 0, which has to be
// tested under gMutex.
static pthread_cond_t gSheetEnded = PTHREAD_COND_INITIALIZER;
static uint32_t gFinalStatus;  // 0 until the sheet has ended

// Measure fills this on the library's thread and main reads it without a lock. That works because
// main looks only after AwaitEndOfSheet: the mutex taken in EndSheet and again there makes the
// earlier writes visible.
static ZR5_ChartLayout gLayout;  // the handler's until then

// `action` completes the sentence "Could not ...", as in "start the scan". Any code but ZR5_OK
// counts as a failure, notices too.
static bool Succeeded(const char* action, uint32_t result) {
    if (result == ZR5_OK) return true;
    fprintf(stderr, "Could not %s: %s (%u, internal code %u)\n", action, ExplainResult(result), result,
            ZR5_GetLastError());
    return false;
}

static bool Connect(const DeviceListEntry* device) {
    const uint32_t result = ZR5_Connect(device, "readchart");
    // With this one notice the connection is usable, so it must not reach Succeeded, which would
    // report a failure.
    if (result != ZR5_NOTICE_HEAD_OVER_11_MONTHS) return Succeeded("connect", result);
    fprintf(stderr, "Connected, but %s\n", ExplainResult(result));
    return true;
}

static bool Recognise(void) {
    uint32_t barcodeState = BARCODE_NOTFOUND;
    uint32_t imageSize = 0;
    ZR5_BarcodeData barcode;
    if (!Succeeded("fetch the scan", ZR5_GetCaptureResult(&barcodeState, &barcode, &imageSize, NULL))) return false;
    // `barcode` is not initialised, so its fields may be read only in this case. The precision in
    // %.16s stops the output after 16 characters even if the chart's name has no terminator.
    if (barcodeState == BARCODE_FOUND)
        fprintf(stderr, "  QR code: chart %.16s, page %u of %u\n", barcode.chartId, barcode.pageNo, barcode.pageCount);

    const uint32_t mode = RECOG_AUTO;
    return Succeeded("start the recognition", ZR5_StartPatchRecognition(&mode, NULL, NULL, NULL, NULL));
}

static bool Measure(void) {
    uint32_t doubts = 0;
    if (!Succeeded("fetch the layout", ZR5_GetPatchRecognitionResult2(&doubts, &gLayout, NULL))) return false;
    for (uint32_t area = 0; area < gLayout.allAreaCount; ++area) {
        const ZR5_AreaLayout* layout = &gLayout.areaLayout[area];
        fprintf(stderr, "  area %u: %u rows, %u columns\n", area, layout->rows, layout->columns);
    }
    // A doubtful layout is only reported; the measurement starts all the same.
    if (doubts != 0) fprintf(stderr, "  the layout is in doubt (ZR5_CONFIDENCE_ bits 0x%X)\n", doubts);

    const uint32_t mode = ZR5_SAMPLES_1;
    const uint32_t patchesPerNotice = 200;
    return Succeeded("start the measurement", ZR5_StartMeasurement2(&mode, &patchesPerNotice));
}

static void EndSheet(uint32_t status) {
    pthread_mutex_lock(&gMutex);
    // The first final status wins, so a later event cannot replace the outcome that main is to
    // report.
    if (gFinalStatus == 0) gFinalStatus = status;
    pthread_cond_signal(&gSheetEnded);
    pthread_mutex_unlock(&gMutex);
}

/// Runs on a thread of the library.
static void OnEvent(uint32_t status, uint32_t jobID, uint32_t pageNo, uint32_t measuredCount) {
    (void)jobID;
    (void)pageNo;
    // A progress count is not a step of the sheet. It has to leave before the comparison with
    // SDK_WAIT_MEASURE_COMPLETION below, which goes by number alone.
    if (status == SDK_NOTYFY_PATCHCOUNT) {
        fprintf(stderr, "  %u of %u patches\n", measuredCount, gLayout.allPatchCount);
        return;
    }
    fprintf(stderr, "%s\n", ExplainStatus(status));

    // Turns false when the next step could not be started. No completion event would then follow
    // for that step, and main would go on waiting, so the measurement is stopped at the end of the
    // handler.
    bool goesOn = true;
    if (status == SDK_WAIT_FEED_COMPLETION) goesOn = Succeeded("start the scan", ZR5_StartCapture());
    if (status == SDK_WAIT_CAPTURE_COMPLETION) goesOn = Recognise();
    if (status == SDK_WAIT_PATCHRECOG_COMPLETION) goesOn = Measure();
    // Relies on the numbering of the statuses: the completed measurement and everything numbered
    // above it end the sheet.
    if (status >= SDK_WAIT_MEASURE_COMPLETION) EndSheet(status);

    const uint8_t nextFeed = 0;
    if (!goesOn) ZR5_StopMeasurement(&nextFeed);  // another event follows, which ends the sheet
}

static uint32_t AwaitEndOfSheet(void) {
    // The wait gives up the mutex while it sleeps and may return without a signal, so the status
    // is tested in a loop. A sheet that ended before this call is noticed at once, without
    // waiting.
    pthread_mutex_lock(&gMutex);
    while (gFinalStatus == 0) pthread_cond_wait(&gSheetEnded, &gMutex);
    const uint32_t status = gFinalStatus;
    pthread_mutex_unlock(&gMutex);
    return status;
}

static bool PrintPatch(uint32_t area, uint32_t row, uint32_t column) {
    const int32_t wanted[3] = {(int32_t)area, (int32_t)row, (int32_t)column};
    const uint32_t length = 3;
    uint32_t position[3];
    float lab[3];
    if (!Succeeded("fetch a colour", ZR5_GetData(position, lab, &length, wanted))) return false;
    printf("%4u %4u %4u %7.2f %7.2f %7.2f\n", area, row, column, lab[0], lab[1], lab[2]);
    return true;
}

static bool PrintColours(void) {
    // Set before the first ZR5_GetData, so that the colours come as L*a*b* for D50 and the 2
    // degree observer. The table's heading is printed only after all four are accepted.
    const uint32_t options[][2] = {{ZR5_OPTION_LIGHT_SOURCE, ZR5_ILLUMINANT_D50},
                                   {ZR5_OPTION_ILLUMINANT, ZR5_ILLUMINANT_D50},
                                   {ZR5_OPTION_OBSERVER, ZR5_OBSERVER_2_DEGREE},
                                   {ZR5_OPTION_OUTPUT, ZR5_OUTPUT_LAB}};
    for (size_t i = 0; i < sizeof options / sizeof *options; ++i) {
        if (!Succeeded("set an option", ZR5_SetOption(&options[i][0], &options[i][1]))) return false;
    }

    printf("area  row  col      L*      a*      b*\n");
    for (uint32_t area = 0; area < gLayout.allAreaCount; ++area) {
        const ZR5_AreaLayout* layout = &gLayout.areaLayout[area];
        for (uint32_t patch = 0; patch < layout->patchCount; ++patch) {
            // Patches are counted along the rows: with 5 columns, patch 7 is row 1, column 2, both
            // from 0. One patch that cannot be fetched ends the listing, and the lines already
            // printed remain.
            if (!PrintPatch(area, patch / layout->columns, patch % layout->columns)) return false;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    DeviceListEntry device = {0};
    // The >= keeps a byte for the terminator, which the strcpy below depends on.
    if (argc != 2 || strlen(argv[1]) >= sizeof device.address) {
        fprintf(stderr, "Usage: readchart IP-ADDRESS | SERIAL-PORT\n");
        return EXIT_FAILURE;
    }
    strcpy(device.address, argv[1]);
    device.kind = strchr(device.address, '.') != NULL ? ZR5_DEVICE_NETWORK : ZR5_DEVICE_USB;

    // Registered before connecting, so that no early event is missed. Main starts no step itself;
    // the events drive the whole sheet.
    ZR5_RegisterDeviceEventHandler(OnEvent);
    if (!Connect(&device)) return EXIT_FAILURE;

    const uint32_t status = AwaitEndOfSheet();
    if (status == SDK_WAIT_ERROR_PREMEASURE)
        fprintf(stderr, "%s\n", ExplainPremeasureError(ZR5_GetPremeasurementError(NULL, NULL)));
    // The colours are fetched only after a completed measurement, and before the exit below. The
    // exit code depends on this result alone, not on how the clean-up goes.
    const bool isRead = status == SDK_WAIT_MEASURE_COMPLETION && PrintColours();

    // This discards the readings. Disconnecting is refused once a feeder has drawn in another sheet; exiting never is.
    const uint32_t viewResult = 0;
    ZR5_ExitMeasurement(&viewResult, NULL);
    ZR5_Disconnect();
    return isRead ? EXIT_SUCCESS : EXIT_FAILURE;
}
