// A simulated contact image sensor with a sheet under it. CIS pixels have their centres at whole coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "simulator/sheet/printedsheet.h"

namespace sim {

constexpr int kSensorWidth = 3638;  ///< Pixels.
constexpr int kBackingLevel = 245;  ///< What the sensor sees where there is no paper.

/// How the sheet is fed.
struct Placement {
    double position = 0.5;   ///< Across the sensor, from 0 (as far left as it fits) to 1 (as far right).
    double skew = 0;         ///< Degrees, clockwise.
    double stretch = 1;      ///< The scanned length over the true length.
    int quarterTurns = 0;    ///< Clockwise, for a sheet fed sideways or upside down.
    int backingLines = 120;  ///< Before and after the sheet.
};

/// The defaults are those of a sensor in good order.
struct SensorFlaws {
    double blur = 0.7;         ///< The standard deviation of the optics, in pixels.
    double noise = 1.5;        ///< The standard deviation of a pixel, in grey levels.
    double unevenGain = 0.01;  ///< The largest share by which a column is too bright or too dark.
    int dustStreaks = 0;       ///< Dark stripes of 1 to 3 columns along the whole scan.
    int deadLines = 0;         ///< Lines that arrive all black.
    uint32_t seed = 1;
};

constexpr SensorFlaws kFlawless{.blur = 0, .noise = 0, .unevenGain = 0};

/// How the sheet has moved since it was fed.
struct Slip {
    cv::Point2d shift = {};                           ///< Millimetres along the sensor's axes.
    double turn = 0;                                  ///< Degrees, clockwise.
    std::optional<cv::Point2d> pivot = std::nullopt;  ///< Of the turn, in CIS pixels; by default the sheet's centre.
};

class Scanner {
public:
    explicit Scanner(PrintedSheet sheet, const Placement& placement = {}, const SensorFlaws& flaws = {});
    explicit Scanner(const SheetDesign& design, const Placement& placement = {}, const SensorFlaws& flaws = {})
        : Scanner(PrintedSheet(design), placement, flaws) {}

    const PrintedSheet& Sheet() const { return sheet_; }

    /// Those of the placement, from 0 to 3.
    int QuarterTurns() const { return quarterTurns_; }

    /// The length of a whole scan.
    int LineCount() const { return lineCount_; }

    cv::Mat Scan() const { return ScanLines(0, lineCount_); }

    /// A band of lines. Scans of different bands have different noise; the same call gives the same pixels.
    cv::Mat ScanLines(int firstLine, int lineCount, const Slip& slip = {}) const;

    /// Between millimetres on the sheet and CIS pixels.
    cv::Point2d ToCis(const cv::Point2d& onSheet, const Slip& slip = {}) const;
    cv::Point2d ToSheet(const cv::Point2d& inCis, const Slip& slip = {}) const;

    /// The sheet's own left-top, right-top, left-bottom and right-bottom corner in CIS pixels.
    std::array<cv::Point2d, 4> PaperCorners() const;

    /// What the head reads at a point given in CIS pixels.
    Reading ReadAt(const cv::Point2d& inCis, const Slip& slip = {}) const {
        return sheet_.ReadAt(ToSheet(inCis, slip));
    }

private:
    cv::Matx33d SheetToCis(const Slip& slip) const;
    void AddSensorFlaws(cv::Mat& lines, int firstLine) const;

    PrintedSheet sheet_;
    SensorFlaws flaws_;
    cv::Matx33d asFed_;  // millimetres on the sheet to CIS pixels
    int lineCount_ = 0;
    int quarterTurns_ = 0;
    std::vector<float> columnGains_;
    std::vector<int> deadLines_;
};

}  // namespace sim
