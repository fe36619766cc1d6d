/*
 * Lets each edge pixel vote once per angle for the distance of the line through it, then takes the
 * peaks of the votes as lines and prunes them. TransformToHoughHist comes first, as it records the
 * image's centre, the base angle and the number of rows, which the later steps and
 * MakeLineEquations read. Threads share the points and normals read-only and write separate
 * columns.
 */
#include "imaging/houghlinedetection.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log.h"
#include "diagnostics/stopwatch.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/houghpeaks.h"
#include "imaging/houghpruning.h"
#include "imaging/parallelblocks.h"

namespace {

constexpr int kAngleRange = 2;  // degrees to either side
// 401 columns, a hundredth of a degree apart. The odd number gives the base angle a column of its
// own, 200, with column 0 two degrees below it and column 400 two above.
constexpr int kNumTheta = kHoughResTheta * kAngleRange * 2 + 1;
constexpr int kCentreTheta = kNumTheta / 2;

// A thread takes a block of angles, and the edge pixels in batches that fit its cache.
constexpr int kAnglesPerBlock = 17;
constexpr size_t kPointsPerBatch = 4096;

/// The edge pixels, measured from `origin`.
std::vector<cv::Point2d> CollectEdgePoints(const cv::Mat& linesImg, const cv::Point& origin) {
    std::vector<cv::Point> pixels;
    cv::findNonZero(linesImg, pixels);
    std::vector<cv::Point2d> points;
    points.reserve(pixels.size());
    for (const cv::Point& pixel : pixels) points.emplace_back(pixel - origin);
    return points;
}

}  // namespace

HoughBins HoughLineDetection::DetectLines(const cv::Mat& linesImg, double baseAngle) {
    HoughBins lines = PickOutPeakBins(TransformToHoughHist(linesImg, baseAngle));
    MergeClosePeaks(lines);
    // OX_ and OY_ belong to this image only once TransformToHoughHist has run. The half length is
    // in pixels, so it is doubled and scaled to give the image's full span in millimetres.
    const int halfLength = IsHorizontal() ? OX_ : OY_;
    RemoveWeakNeighborLines(lines, 2 * halfLength * kMmPerPixel);
    RemoveCrossingNeighbors(lines, halfLength);
    RemoveOutlierOnNeighborLine(lines);
    return lines;
}

cv::Mat1w HoughLineDetection::TransformToHoughHist(const cv::Mat& linesImg, double baseAngle) {
    constexpr const char* kName = "HoughLineDetection::TransformToHoughHist";
    const Stopwatch stopwatch;
    Log_printf_("%s(%c) start\n", kName, IsHorizontal() ? 'H' : 'V');
    if (!Log_assert_(linesImg.type() == CV_8UC1, "linesImg.type() == CV_8UC1")) {
        Log_printf_("linesImg.type() == %d\n", linesImg.type());
    }

    const int along = IsHorizontal() ? linesImg.cols : linesImg.rows;
    const int across = IsHorizontal() ? linesImg.rows : linesImg.cols;
    baseAngle_ = baseAngle;
    OX_ = linesImg.cols / 2;
    OY_ = linesImg.rows / 2;
    // Room for the distances of lines within the angle range of the axis: 1000 pixels along and
    // 800 across give (34.9 + 800) * 2, so 1669 rows, with distance 0 at row 834.
    numRho_ = Truncate((along * std::tan(ToRadians(kAngleRange)) + across) * kHoughResRho);
    OIR_ = numRho_ / 2;
    Log_printf_("OX:%u OY:%u OIR:%u OIT:%u ResRho:%G 1/ResTheta:%G\n", OX_, OY_, OIR_, kCentreTheta,
                static_cast<double>(kHoughResRho), 1.0 / kHoughResTheta);

    // Each block of angles belongs to one thread, so no vote is lost.
    const std::vector<cv::Point2d> points = CollectEdgePoints(linesImg, {OX_, OY_});
    const std::vector<cv::Point2d> normals = MakeNormals();
    cv::Mat1w hist(numRho_, kNumTheta);
    ParallelForBlocks(kNumTheta, kAnglesPerBlock, [&](const cv::Range& thetas) {
        // Counted as int, so that a count cannot wrap at 65535, and with a row for each angle, so
        // that its votes lie together.
        cv::Mat1i votes = cv::Mat1i::zeros(thetas.size(), numRho_);
        for (size_t first = 0; first < points.size(); first += kPointsPerBatch) {
            const auto batch = std::span(points).subspan(first, std::min(kPointsPerBatch, points.size() - first));
            for (int theta = thetas.start; theta < thetas.end; ++theta) {
                CastVotes(batch, normals[theta], theta, votes[theta - thetas.start]);
            }
        }
        // The conversion to 16 bits saturates. These columns of `hist` already have the size and
        // type of the result, so transpose writes into them instead of allocating.
        cv::transpose(cv::Mat1w(votes), hist.colRange(thetas));
    });
    Log_printf_("%s end (elapsed:%G(s))\n", kName, stopwatch.Seconds());
    return hist;
}

double HoughLineDetection::AngleOf(int theta) const {
    // The normal of a horizontal line points along y, hence the 90: with a base angle of 0, column
    // 250 stands for 90.5 degrees.
    return static_cast<double>(theta - kCentreTheta) / kHoughResTheta + baseAngle_ + (IsHorizontal() ? 90 : 0);
}

/// The unit normal (cosine, sine) for each column of the histogram, each turned one step from the one before.
std::vector<cv::Point2d> HoughLineDetection::MakeNormals() const {
    const auto unitVector = [](double degrees) {
        return cv::Point2d(std::cos(ToRadians(degrees)), std::sin(ToRadians(degrees)));
    };
    const cv::Point2d step = unitVector(1.0 / kHoughResTheta);
    std::vector<cv::Point2d> normals = {unitVector(AngleOf(0))};
    while (normals.size() < kNumTheta) {
        const cv::Point2d last = normals.back();
        normals.emplace_back(last.x * step.x - last.y * step.y, last.y * step.x + last.x * step.y);
    }
    return normals;
}

/// Adds to `votes`, the column `theta` of the histogram.
void HoughLineDetection::CastVotes(std::span<const cv::Point2d> points, cv::Point2d normal, int theta,
                                   int* votes) const {
    const double centre = OIR_;
    const double limit = numRho_;
    for (const cv::Point2d& point : points) {
        const double position = point.dot(normal) * kHoughResRho + centre;
        // Adding a half and cutting off the fraction rounds to the nearest row, but only for
        // positive values, so the range is tested before the cast. With the centre at 834, a
        // distance of -10.3 gives 813.4, is raised to 813.9 and votes in row 813.
        const double raised = position + 0.5;
        ++votes[raised > 0 && raised < limit ? static_cast<int>(raised)
                                             : ClampStrayVote(point, normal, RoundHalfAwayToInt(position), theta)];
    }
}

/// Reports a distance outside the histogram, and returns the nearest row.
int HoughLineDetection::ClampStrayVote(const cv::Point2d& point, cv::Point2d normal, int rho, int theta) const {
    Log_assertionFailed_("(unsigned)index_rho < (unsigned)houghHist.rows");
    Log_printf_("houghHist[rows:%d cols:%d] index_rho:%d index_theta:%u\n", numRho_, kNumTheta, rho, theta);
    Log_printf_("direction[angle:%G(degree) cos:%G sin:%G]\n", ToDegrees(std::atan2(normal.y, normal.x)), normal.x,
                normal.y);
    Log_printf_("rho:%G col:%d row:%d OX_:%d OY_:%d\n", point.dot(normal), Truncate(point.x) + OX_,
                Truncate(point.y) + OY_, OX_, OY_);
    Log_flush_();
    // The stray vote still counts, in the first or the last row, so each angle receives one vote
    // from every pixel.
    return std::clamp(rho, 0, numRho_ - 1);
}

LineEquations HoughLineDetection::MakeLineEquations(std::span<const HoughBin> lines,
                                                    const cv::Point2d& interceptOrigin) const {
    const char* name = IsHorizontal() ? "HoughLineDetection::MakeHorizontalLineEquations"
                                      : "HoughLineDetection::MakeVerticalLineEquations";
    const cv::Point2d centre = cv::Point2d(OX_, OY_) - interceptOrigin;
    Log_printf_("%s start\n", name);
    Log_printf_("InterceptOrigin: (%G %G)\n", interceptOrigin.x, interceptOrigin.y);
    Log_printf_("org(%G %G) OX:%u OY:%u OIR:%u OIT:%u ResRho:%u ResTheta:%u\n", centre.x, centre.y, OX_, OY_, OIR_,
                kCentreTheta, kHoughResRho, kHoughResTheta);

    LineEquations equations;
    for (const HoughBin& line : lines) {
        const double distance = static_cast<double>(line.rho - OIR_) / kHoughResRho;
        const double angle = AngleOf(line.theta);
        // Around the centre a line satisfies x cos + y sin = distance. Solved for y when
        // horizontal and for x when vertical, its slope is -tilt, which stays small near the axis.
        const double tilt = std::tan(ToRadians(IsHorizontal() ? 90 - angle : angle));
        const double intercept = IsHorizontal() ? distance / std::sin(ToRadians(angle)) + centre.x * tilt + centre.y
                                                : distance / std::cos(ToRadians(angle)) + centre.y * tilt + centre.x;
        equations.push_back({-tilt, intercept, direction_, line.flag});
    }
    Log_printf_("%s end\n", name);
    return equations;
}
