// Scores every position of a template in an image by cross-correlation. Both are grey edge images.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>

/// The score at (x, y) belongs to the template with its left-top corner there.
using ScoreMap = cv::Mat1f;

/// An image made ready for many templates: it holds the image's spectrum, which is a third of the work of each match.
/// Several threads may use one at once.
class SearchImage {
public:
    /// When the `templates` to come are known, the border that is blank in all of them is left out of the work.
    explicit SearchImage(const cv::Mat& image, std::span<const cv::Mat> templates = {});

    const cv::Size& Size() const { return size_; }

    /// A view of `templ` without that border.
    cv::Mat Trim(const cv::Mat& templ) const;

    /// What cv::matchTemplate gives with TM_CCORR. `weights` are those of a trimmed template that fits into the image.
    ScoreMap Correlate(const cv::Mat1f& weights) const;

private:
    cv::Size size_;
    cv::Point blankLeftTop_;
    cv::Size blankTotal_;  ///< Of both sides together.
    cv::Mat1f spectrum_;
};

/// The template's levels on and around its lines, and a small negative weight in the empty cells between them, so
/// that edges where none belong count against a position. The empty surroundings weigh nothing.
cv::Mat1f MakeWeightedTemplate(const cv::Mat& templ);

/// A perfect match scores about 1. Nothing when the template is blank or does not fit into the image.
std::optional<ScoreMap> ExecTemplateMatching(const SearchImage& image, const cv::Mat& templ);

/// Gives thin lines a halo: every black pixel becomes `gain` times its Gaussian mean over ksize x ksize pixels.
void SmoothImageGaussian(cv::Mat& image, int ksize, uint8_t gain);
