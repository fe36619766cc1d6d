/*
 * Turns numeric codes into fixed English texts through three independent switches, one for each
 * family of codes. The functions keep no state and return string literals, so a caller may hold on
 * to a text, must not change or free it, and may ask from any thread, including the one that
 * delivers events. Each switch has a default, so the result is never NULL and can go straight into
 * a printf.
 */
#include "explain.h"

#include <zr5sdk/types.h>

/// The meanings of docs/errors.md, word for word.
const char* ExplainResult(uint32_t result) {
    // The texts are fragments without a capital or full stop, because readchart puts them after
    // "Could not ...: " or "Connected, but ". ZR5_OK has no case and would come out as an internal
    // error, so test for success before asking.
    switch (result) {
        case ZR5_ERROR_INVALID_ARGUMENT: return "an argument is missing or out of range";
        case ZR5_ERROR_BUFFER_TOO_SMALL: return "the array or image has no room for the result";
        case ZR5_ERROR_INVALID_BARCODE_DATA: return "a field of the QR code's record is out of its range";
        case ZR5_ERROR_INDEX_OPTION: return "the index is not defined for this illuminant";
        case ZR5_ERROR_DISCOVERY: return "the search for instruments failed";
        case ZR5_ERROR_CONNECT: return "no instrument answers at this address";
        case ZR5_ERROR_COMMUNICATION: return "the instrument has stopped answering";
        case ZR5_ERROR_DISCONNECT: return "there is no connection to close";
        case ZR5_ERROR_NOT_CONNECTED: return "there is no connection";
        case ZR5_ERROR_WHILE_CONNECTED: return "this is allowed only before connecting";
        case ZR5_ERROR_WRONG_STATUS: return "the instrument is busy with another step";
        case ZR5_ERROR_NOT_MATCHED: return "no chart has been matched to measure by";
        case ZR5_ERROR_NEEDS_USB: return "the network setting can be changed only over USB";
        case ZR5_ERROR_NETWORK_SETTING_REFUSED: return "the instrument does not take a network setting now";
        case ZR5_ERROR_DEVICE_STORAGE: return "the instrument failed to store a setting";
        case ZR5_ERROR_JOB_LIST_FULL: return "the instrument takes no further job";
        case ZR5_ERROR_JOB_REFUSED: return "the instrument refuses to register or delete this job";
        case ZR5_ERROR_NETWORK_SETTING_FAILED: return "the instrument failed to read or write its network setting";
        case ZR5_ERROR_CHART_NOT_FOUND: return "no chart was found on the sheet";
        case ZR5_ERROR_NO_READING: return "the patch was not measured";
        case ZR5_ERROR_DISABLED_PATCH: return "the chart has a patch that cannot be measured";
        // These seven codes share one text. To tell them apart, the number has to be shown beside
        // it, as Succeeded in readchart does.
        case ZR5_ERROR_MATCH_PAPER_SIZE:
        case ZR5_ERROR_MATCH_AMBIGUOUS:
        case ZR5_ERROR_MATCH_PATCH_COUNT:
        case ZR5_ERROR_MATCH_AREA_SPLIT:
        case ZR5_ERROR_MATCH_AREA_MISSING:
        case ZR5_ERROR_MATCH_AREA_COUNT:
        case ZR5_ERROR_MATCH_OTHER: return "the chart differs from its definition";
        case ZR5_ERROR_BARCODE_IMAGE: return "the image of the QR code could not be written";
        case ZR5_ERROR_OUT_OF_MEMORY: return "there is not enough memory";
        // The connection stands in spite of this code, so the text is worded to follow "Connected,
        // but".
        case ZR5_NOTICE_HEAD_OVER_11_MONTHS: return "the sensor head's first measurement was over 11 months ago";
        case ZR5_NOTICE_DISABLED_PATCH: return "the chart has a patch that cannot be measured";
        // Codes without a case of their own end here, which makes the number printed with the text
        // the only clue to the cause.
        default: return "an internal error; see docs/errors.md";
    }
}

const char* ExplainStatus(uint32_t status) {
    // These texts stand alone on a line, hence the capitals. SDK_NOTYFY_PATCHCOUNT has no case,
    // because the handler in readchart prints the count itself and returns before it asks for a
    // text.
    switch (status) {
        // This name and the next differ by one word but call for different action: here another
        // application must let go of the instrument, there the operator has to supply a sheet.
        case SDK_WAIT_NO_AUTHORITY: return "Waiting: another application has the instrument";
        case SDK_WAIT_AUTHORITY: return "Waiting for a sheet";
        case SDK_RUN_FEED: return "Feeding";
        // The RUN codes describe work in progress, while this and the other completion codes
        // describe a finished step. Keep that difference in the wording, since it is on completion
        // codes that readchart starts the next step.
        case SDK_WAIT_FEED_COMPLETION: return "The sheet is in place";
        case SDK_RUN_CAPTURE: return "Scanning";
        case SDK_WAIT_CAPTURE_COMPLETION: return "The sheet is scanned";
        case SDK_RUN_PATCHRECOG: return "Looking for the patches";
        case SDK_WAIT_PATCHRECOG_COMPLETION: return "The patches are found";
        case SDK_RUN_MEASURE: return "Measuring";
        case SDK_WAIT_MEASURE_COMPLETION: return "The sheet is measured";
        case SDK_WAIT_CANCEL_COMPLETION: return "Stopped";
        // From here on the texts begin with "Failed:", so that an operator can tell an error from
        // a normal end or a stop.
        case SDK_WAIT_ERROR_COVEROPEN: return "Failed: the cover is open";
        case SDK_WAIT_ERROR_PAPERJAM: return "Failed: the paper is jammed";
        case SDK_WAIT_ERROR_COMMUNICATION: return "Failed: the link to the instrument is lost";
        case SDK_WAIT_ERROR_PREMEASURE: return "Failed: the chart was not recognised";
        case SDK_WAIT_ERROR_MEASURE: return "Failed: the measurement broke off";
        case SDK_WAIT_ERROR_SENSOR: return "Failed: the sensor head reports an error";
        case SDK_WAIT_ERROR_CALCULATION: return "Failed: the readings could not be converted";
        case SDK_WAIT_ERROR_CHARTTOOLONG: return "Failed: the sheet is too long";
        case SDK_WAIT_ERROR_MEMORY: return "Failed: there is not enough memory";
        case SDK_WAIT_ERROR_FATAL: return "Failed: the instrument reports a fatal error";
        default: return "An unknown status";
    }
}

// Gives the detail behind SDK_WAIT_ERROR_PREMEASURE, whose own text says only that the chart was
// not recognised.
const char* ExplainPremeasureError(uint32_t error) {
    switch (error) {
        case PREMEASURE_E_INVALID_INPUT_IMAGE: return "The scan is not usable";
        case PREMEASURE_E_IMGPROC: return "The scan could not be analysed";
        case PREMEASURE_E_FILE_WRITE_ERROR: return "A temporary file could not be written";
        case PREMEASURE_E_OUT_OF_MEMORY: return "There is not enough memory";
        // Any other code, 0 included, yields advice on placing the sheet instead of a cause.
        default: return "Check that the sheet lies face up and has a white margin";
    }
}
