/*
 * Reads the day stored in the sensor head and either sets it or judges its age. A head that still
 * holds the unset date gets today's local date written, and the result of that write is returned;
 * otherwise isOver compares the two days by calendar months. Decode and Encode must agree on the
 * order of the bytes, or a written day would be read back as another one.
 */
#include "workflow/firstmeasurementday.h"

#include "diagnostics/sdklog.h"
#include "platform/process.h"
#include "protocol/bcd.h"
#include "workflow/apperrors.h"

namespace {

constexpr CalendarDay kNeverSet = {2000, 1, 1};
constexpr int kMonthsUntilNotice = 11;

CalendarDay Today() {
    const std::tm now = platform::LocalTime(std::time(nullptr));
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

CalendarDay Decode(std::span<const uint8_t, 4> bcd) {
    return {static_cast<int>(FromBcd(bcd[0], bcd[1])), static_cast<int>(FromBcd(bcd[2])),
            static_cast<int>(FromBcd(bcd[3]))};
}

uint32_t Encode(const CalendarDay& date) {
    // The century goes into the lowest byte: 15 March 2024 becomes 0x15032420, which lies in
    // little-endian memory as 20 24 03 15, the order that Decode reads.
    return ToBcd(date.year / 100) | ToBcd(date.year % 100) << 8 | ToBcd(date.month) << 16 | ToBcd(date.day) << 24;
}

}  // namespace

bool isOver(const CalendarDay& firstDay, const CalendarDay& today) {
    constexpr const char* kName = "CQuillmarApp::isOver";
    const int months = (today.year - firstDay.year) * 12 + today.month - firstDay.month;
    const int days = today.day - firstDay.day;
    // From 15 March 2023, 15 February 2024 is 11 months and 0 days, not yet over; the 16th is. On
    // 1 March the months are 12, and the negative day difference no longer matters.
    const bool result = months > kMonthsUntilNotice || (months == kMonthsUntilNotice && days > 0);
    SDKLOG_printf("%s currentDay %d/%d/%d\n", kName, today.year, today.month, today.day);
    SDKLOG_printf("%s firstDay %d/%d/%d\n", kName, firstDay.year, firstDay.month, firstDay.day);
    SDKLOG_printf("%s diffmonth=%d, diffday=%d\n", kName, months, days);
    SDKLOG_printf("%s ->%d end\n", kName, result);
    return result;
}

ErrorCode CheckFirstMeasurementDay(CQuillmarCore& core) {
    uint8_t sensorResult = 0;
    JIG_SensorUniqueValue unique{};
    if (const ErrorCode error = core.Sensor_GetUniqueValue(sensorResult, unique)) return error;

    const CalendarDay firstDay = Decode(unique.firstMeasurementDay);
    if (firstDay == kNeverSet)
        return core.Sensor_ControlFirstMeasurementDay(sensorResult, Encode(Today()), FirstDayMode::Write);
    return isOver(firstDay, Today()) ? kNoticeHeadOver11Months : kOk;
}
