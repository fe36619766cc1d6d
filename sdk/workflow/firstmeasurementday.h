// The sensor head remembers the day of its first measurement, from which its service interval counts.
#pragma once

#include "core/cquillmarcore.h"

struct CalendarDay {
    int year = 0;
    int month = 0;  ///< From 1, like the day.
    int day = 0;

    bool operator==(const CalendarDay&) const = default;
};

/// Whether `today` is more than 11 months after `firstDay`.
bool isOver(const CalendarDay& firstDay, const CalendarDay& today);

/// Gives a new head today as its first day. For a used one returns kNoticeHeadOver11Months when isOver.
ErrorCode CheckFirstMeasurementDay(CQuillmarCore& core);
