/*
 * Puts OpenCV's rectangle, homography and encoding calls under fixed conventions, reporting
 * failure by an empty result or false. Writing a file goes through the encoder first, and errno
 * carries the reason out of either step.
 */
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
    // An angle of 30 becomes -60 with the sides exchanged once. 90 takes two turns, through 0 to
    // -90, so the sides end as they began.
    while (box.angle >= 0 || box.angle < -kQuarterTurn) {
        box.angle += box.angle >= 0 ? -kQuarterTurn : kQuarterTurn;
        std::swap(box.size.width, box.size.height);
    }
    return box;
}

std::optional<cv::Matx33d> FindHomography(const std::vector<cv::Point2f>& source,
                                          const std::vector<cv::Point2f>& target, double threshold) {
    constexpr size_t kMinPointCount = 4;
    // Four pairs are the fewest that fix a homography, and each source point needs its partner.
    if (source.size() < kMinPointCount || source.size() != target.size()) return std::nullopt;
    const cv::Mat homography = cv::findHomography(source, target, cv::RANSAC, threshold);
    // An estimate holding NaN or infinity counts as no result.
    if (homography.empty() || !cv::checkRange(homography)) return std::nullopt;
    return cv::Matx33d(homography);
}

std::optional<std::vector<uint8_t>> EncodeImageFile(const std::string& path, const cv::Mat& image,
                                                    const std::vector<int>& parameters) {
    const std::string extension = std::filesystem::path(path).extension();
    // The writer is looked up first because imencode throws for an extension it has no encoder
    // for.
    if (image.empty() || extension.empty() || !cv::haveImageWriter(path)) {
        errno = image.empty() ? EINVAL : ENOTSUP;
        return std::nullopt;
    }
    // Encoded apart from the writing, so that a failing disk says why, and no encoder prints to the host's stderr.
    std::vector<uint8_t> encoded;
    // Cleared so that an encoder's failure is not blamed on an error left by an earlier call.
    errno = 0;
    if (!cv::imencode(extension, image, encoded, parameters)) return std::nullopt;
    return encoded;
}

bool WriteImageFile(const std::string& path, const cv::Mat& image, const std::vector<int>& parameters) {
    const std::optional<std::vector<uint8_t>> encoded = EncodeImageFile(path, image, parameters);
    // When encoding fails, the file is not touched and errno keeps the value set there.
    return encoded && platform::WriteWholeFile(path, *encoded);
}
