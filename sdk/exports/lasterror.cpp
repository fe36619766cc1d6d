#include "lasterror.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

#include "diagnostics/sdklog.h"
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
    std::initializer_list<Codes> members;
};

/// A code that stands in two groups belongs to the first.
const ErrorGroup kErrorGroups[] = {
    {ZR5_ERROR_INVALID_ARGUMENT,
     {1001,
      2001,
      2002,
      2011,
      2065,
      2091,
      7055,
      {8001, 8006},
      8019,
      8021,
      8038,
      8048,
      8059,
      8063,
      10405,
      13001,
      {10002102, 10002106},
      10004101,
      10004102}},
    {ZR5_ERROR_DISCOVERY, {{12001, 12003}, {12051, 12057}}},
    {ZR5_ERROR_CONNECT, {3001, 4001, 4010}},
    {ZR5_ERROR_DISCONNECT, {2003, 8054}},
    {ZR5_ERROR_BUFFER_TOO_SMALL, {2055, 2133, 8012, 8022}},
    {ZR5_ERROR_BARCODE_IMAGE, {13002}},
    {ZR5_ERROR_COMMUNICATION, {2063, 2064, {3001, 3017}, 3101, 3102, {4002, 4008}, {4011, 4013}, 4101, 4102}},
    {ZR5_ERROR_CHART_NOT_FOUND, {2059, 2062, {2087, 2089}, 6012}},
    {ZR5_ERROR_INVALID_BARCODE_DATA, {1009}},
    {ZR5_ERROR_OUT_OF_MEMORY, {{2109, 2112}, 2123, 2135, 8091}},
    {ZR5_ERROR_NETWORK_SETTING_REFUSED, {10002201}},
    {ZR5_ERROR_NOT_CONNECTED,
     {{2004, 2031}, 2033, 2035, 2037, 2043, 2045, 2047, 2049, 2051, 2067, 2068, 2073, 2078, 8008,         8009, 8013,
      8015,         8017, 8023, 8045, 8047, 8065, 8067, 8069, 8071, 8073, 8075, 8077, 8078, {8080, 8082}, 8084}},
    {ZR5_ERROR_WHILE_CONNECTED, {8039, 8055}},
    {ZR5_ERROR_WRONG_STATUS, {1102, 1103, 8007, 8014, 8016, 8018, 8024, 8044, 8046, 8050, 8052,
                              8053, 8062, 8064, 8066, 8068, 8072, 8074, 8076, 8079, 8085, 10005301}},
    {ZR5_ERROR_DEVICE_STORAGE, {10002301, 10017302}},
    {ZR5_ERROR_JOB_LIST_FULL, {10004201}},
    {ZR5_ERROR_JOB_REFUSED, {10004202}},
    {ZR5_ERROR_NETWORK_SETTING_FAILED, {10002302}},
    {ZR5_ERROR_NOT_MATCHED, {2097}},
    {ZR5_ERROR_INDEX_OPTION, {2102, 2103}},
    {ZR5_ERROR_NO_READING, {2066, 2101, 6005, 6006, 6015, 6016}},
    {ZR5_ERROR_NEEDS_USB, {8083}},
    {ZR5_ERROR_DISABLED_PATCH, {8089}},
    {ZR5_ERROR_MATCH_PAPER_SIZE, {14081}},
    {ZR5_ERROR_MATCH_AMBIGUOUS, {14082}},
    {ZR5_ERROR_MATCH_PATCH_COUNT, {14083}},
    {ZR5_ERROR_MATCH_AREA_SPLIT, {14084}},
    {ZR5_ERROR_MATCH_AREA_MISSING, {14085}},
    {ZR5_ERROR_MATCH_AREA_COUNT, {14086}},
    {ZR5_ERROR_MATCH_OTHER, {14099}},
    {ZR5_NOTICE_HEAD_OVER_11_MONTHS, {8011}},
    {ZR5_NOTICE_DISABLED_PATCH, {8088}},
};

std::atomic<ErrorCode> gLastError = kOk;

ZR5_Result GroupOf(ErrorCode code) {
    const auto holdsCode = [code](const Codes& codes) { return codes.first <= code && code <= codes.last; };
    for (const ErrorGroup& row : kErrorGroups) {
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
