#include "imaging/houghlinedetection.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log.h"
#include "diagnostics/stopwatch.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/houghpeaks.h"
#include "imaging/houghpruning.h"

namespace {

constexpr int kAngleRange = 2;  // degrees to either side
constexpr int kNumTheta = kHoughResTheta * kAngleRange * 2 + 1;
constexpr int kCentreTheta = kNumTheta / 2;

/// The edge pixels, measured from `origin`.
std::vector<cv::Point2d> CollectEdgePoints(const cv::Mat& linesImg, const cv::Point& origin) {
    std::vector<cv::Point2d> points;
    const int width = linesImg.cols;
    for (int y = 0; y < linesImg.rows; ++y) {
        const uint8_t* row = linesImg.ptr(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] != 0) points.emplace_back(x - origin.x, y - origin.y);
        }
    }
    return points;
}

}  // namespace

HoughBins HoughLineDetection::DetectLines(const cv::Mat& linesImg, double baseAngle) {
    HoughBins lines = PickOutPeakBins(TransformToHoughHist(linesImg, baseAngle));
    MergeClosePeaks(lines);
    RemoveWeakNeighborLines(lines, 2 * (IsHorizontal() ? OX_ : OY_) * kMmPerPixel);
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
    numRho_ = Truncate((along * std::tan(ToRadians(kAngleRange)) + across) * kHoughResRho);
    OIR_ = numRho_ / 2;
    Log_printf_("OX:%u OY:%u OIR:%u OIT:%u ResRho:%G 1/ResTheta:%G\n", OX_, OY_, OIR_, kCentreTheta,
                static_cast<double>(kHoughResRho), 1.0 / kHoughResTheta);

    // Each angle belongs to one thread, so no vote is lost.
    const std::vector<cv::Point2d> points = CollectEdgePoints(linesImg, {OX_, OY_});
    const std::vector<cv::Point2d> normals = MakeNormals();
    cv::Mat1i votesByAngle = cv::Mat1i::zeros(kNumTheta, numRho_);
#pragma omp parallel for schedule(static)
    for (int theta = 0; theta < kNumTheta; ++theta) CastVotes(points, normals[theta], theta, votesByAngle);

    cv::Mat1w hist;
    cv::transpose(cv::Mat1w(votesByAngle), hist);
    Log_printf_("%s end (elapsed:%G(s))\n", kName, stopwatch.Seconds());
    return hist;
}

double HoughLineDetection::AngleOf(int theta) const {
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

void HoughLineDetection::CastVotes(std::span<const cv::Point2d> points, cv::Point2d normal, int theta,
                                   cv::Mat1i& votesByAngle) const {
    int* votes = votesByAngle[theta];
    const double centre = OIR_;
    const double limit = numRho_;
    for (const cv::Point2d& point : points) {
        const double position = point.dot(normal) * kHoughResRho + centre;
        if (const double raised = position + 0.5; raised > 0 && raised < limit) [[likely]] {
            ++votes[static_cast<int>(raised)];
        } else {
            const int rho = RoundHalfAwayToInt(position);
            ReportStrayVote(point, normal, rho, theta);
            ++votes[std::clamp(rho, 0, numRho_ - 1)];
        }
    }
}

void HoughLineDetection::ReportStrayVote(const cv::Point2d& point, const cv::Point2d& normal, int rho,
                                         int theta) const {
    Log_assertionFailed_("(unsigned)index_rho < (unsigned)houghHist.rows");
    Log_printf_("houghHist[rows:%d cols:%d] index_rho:%d index_theta:%u\n", numRho_, kNumTheta, rho, theta);
    Log_printf_("direction[angle:%G(degree) cos:%G sin:%G]\n", ToDegrees(std::atan2(normal.y, normal.x)), normal.x,
                normal.y);
    Log_printf_("rho:%G col:%d row:%d OX_:%d OY_:%d\n", point.dot(normal), Truncate(point.x) + OX_,
                Truncate(point.y) + OY_, OX_, OY_);
    Log_flush_();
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
        const double tilt = std::tan(ToRadians(IsHorizontal() ? 90 - angle : angle));
        const double intercept = IsHorizontal() ? distance / std::sin(ToRadians(angle)) + centre.x * tilt + centre.y
                                                : distance / std::cos(ToRadians(angle)) + centre.y * tilt + centre.x;
        equations.push_back({-tilt, intercept, direction_, line.flag});
    }
    Log_printf_("%s end\n", name);
    return equations;
}
