#include "imaging/opencvbridge.h"

#include <cerrno>
#include <filesystem>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "platform/files.h"

cv::RotatedRect MinAreaRect(cv::InputArray points) {
    // A quarter turn with the sides exchanged is the same rectangle.
    constexpr float kQuarterTurn = 90;
    cv::RotatedRect box = cv::minAreaRect(points);
    while (box.angle >= 0 || box.angle < -kQuarterTurn) {
        box.angle += box.angle >= 0 ? -kQuarterTurn : kQuarterTurn;
        std::swap(box.size.width, box.size.height);
    }
    return box;
}

std::optional<cv::Matx33d> FindHomography(const std::vector<cv::Point2f>& source,
                                          const std::vector<cv::Point2f>& target, double threshold) {
    constexpr size_t kMinPointCount = 4;
    if (source.size() < kMinPointCount || source.size() != target.size()) return std::nullopt;
    const cv::Mat homography = cv::findHomography(source, target, cv::RANSAC, threshold);
    if (homography.empty() || !cv::checkRange(homography)) return std::nullopt;
    return cv::Matx33d(homography);
}

bool WriteImageFile(const std::string& path, const cv::Mat& image, const std::vector<int>& parameters) {
    const std::string extension = std::filesystem::path(path).extension();
    if (image.empty() || extension.empty() || !cv::haveImageWriter(path)) {
        errno = image.empty() ? EINVAL : ENOTSUP;
        return false;
    }

    // Encoded here and written apart, so that a failing disk says why, and no encoder prints to the host's stderr.
    std::vector<uint8_t> encoded;
    errno = 0;
    return cv::imencode(extension, image, encoded, parameters) && platform::WriteWholeFile(path, encoded);
}
