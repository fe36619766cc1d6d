// Holds the cell image of a QR search against the code that was printed.
#pragma once

#include <gtest/gtest.h>

#include "sheet/qr/qrparameters.h"
#include "simulator/sheet/qrcode.h"

/// The tables with which the instrument core searches.
inline const QRParamTables kQRTables{{128, 96, 85, 80, 72, 64}, {0.25F, 0.5F, 0.75F, 1.0F, 1.25F}};

/// Whether `cells` are `modules`, turned clockwise by `quarterTurns`, in a quiet zone of four modules.
inline testing::AssertionResult ShowsModules(const cv::Mat& cells, const cv::Mat& modules, int quarterTurns = 0) {
    cv::Mat expected;
    cv::copyMakeBorder(sim::QrPicture({}, modules, 1, quarterTurns).pixels, expected, 4, 4, 4, 4, cv::BORDER_CONSTANT,
                       255);
    if (cells.size() != expected.size())
        return testing::AssertionFailure() << cells.size() << " for " << expected.size();
    const int wrong = cv::countNonZero(cells != expected);
    return wrong == 0 ? testing::AssertionSuccess() : testing::AssertionFailure() << wrong << " wrong modules";
}
