#include "alignment/templatematching.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "diagnostics/log.h"
#include "imaging/largeimage.h"

namespace {

/// The level of a template pixel that is far from every line.
constexpr int16_t kEmpty = -1;

constexpr int kNearLine = 3;  // pixels

/// `image` in the left-top corner of a field of zeros, transformed.
cv::Mat1f MakeSpectrum(const cv::Mat& image, const cv::Size& size) {
    cv::Mat1f spectrum = NewLargeImage(size, CV_32FC1).setTo(0);
    image.convertTo(spectrum(cv::Rect({}, image.size())), CV_32F);
    cv::dft(spectrum, spectrum, 0, image.rows);
    return spectrum;
}

/// Even lengths take the quick path of a real transform.
int SpectrumLength(int length) { return 2 * cv::getOptimalDFTSize((length + 1) / 2); }

/// Sets `nearLine` at both ends of every run of four pixels, a `step` apart, that holds a line pixel.
void MarkRunEnds(const cv::Mat& templ, const cv::Point& step, cv::Mat& nearLine) {
    const cv::Size starts = templ.size() - cv::Size(step * kNearLine);
    if (starts.empty()) return;
    const auto nth = [&](const cv::Mat& image, int n) { return image(cv::Rect(step * n, starts)); };
    cv::Mat runs = CloneLargeImage(nth(templ, 0));
    for (int n = 1; n <= kNearLine; ++n) runs |= nth(templ, n);
    nth(nearLine, 0) |= runs;
    nth(nearLine, kNearLine) |= runs;
}

/// The template's levels, at most 254, within three pixels of a line, and kEmpty elsewhere.
cv::Mat1s MarkEmptyRegions(const cv::Mat& templ) {
    cv::Mat nearLine = NewLargeImage(templ.size(), CV_8UC1).setTo(0);
    MarkRunEnds(templ, {1, 0}, nearLine);
    MarkRunEnds(templ, {0, 1}, nearLine);
    cv::min(nearLine, 1, nearLine);
    nearLine += templ;
    cv::Mat1s levels = NewLargeImage(templ.size(), CV_16SC1);
    nearLine.convertTo(levels, CV_16S, 1, kEmpty);
    return levels;
}

/// Clears every column up to its first 0, all of them side by side.
void OpenColumns(cv::Mat1s& levels, int firstRow, int rowStep) {
    const int width = levels.cols;
    std::vector<int16_t> isOpen(width, 1);
    for (int y = firstRow; 0 <= y && y < levels.rows; y += rowStep) {
        int16_t* row = levels[y];
        for (int x = 0; x < width; ++x) {
            isOpen[x] = row[x] == 0 ? int16_t{0} : isOpen[x];
            row[x] = isOpen[x] != 0 ? int16_t{0} : row[x];
        }
    }
}

template <typename Iterator>
void OpenRow(Iterator first, Iterator last) {
    std::fill(first, std::find(first, last, 0), 0);
}

/// Clears whatever is reached in a straight line from the border before a 0 is met.
void OpenBorder(cv::Mat1s& levels) {
    OpenColumns(levels, 0, 1);
    OpenColumns(levels, levels.rows - 1, -1);
    for (int y = 0; y < levels.rows; ++y) {
        int16_t* first = levels[y];
        int16_t* last = first + levels.cols;
        OpenRow(first, last);
        OpenRow(std::reverse_iterator(last), std::reverse_iterator(first));
    }
}

float CalcEmptyWeight(int linePixels, int emptyPixels) {
    constexpr float kStrongest = -0.1F;
    constexpr float kWeakest = -0.01F;
    if (emptyPixels == 0) return kStrongest;
    return std::clamp(-static_cast<float>(linePixels) / static_cast<float>(emptyPixels), kStrongest, kWeakest);
}

/// The lines with the pixels near them, and one more from which OpenBorder can start. All else would weigh 0.
cv::Rect FindWeightedPart(const cv::Mat& templ) {
    const cv::Point reach(kNearLine + 1, kNearLine + 1);
    const cv::Rect lines = cv::boundingRect(templ);
    return cv::Rect(lines.tl() - reach, lines.br() + reach) & cv::Rect({}, templ.size());
}

cv::Point MinOf(const cv::Point& a, const cv::Point& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }

double SumOfSquaresU8(const cv::Mat& image) { return cv::norm(image, cv::NORM_L2SQR); }

}  // namespace

/// The same border comes off the image and the templates, so every score stays in its place.
SearchImage::SearchImage(const cv::Mat& image, std::span<const cv::Mat> templates) : size_(image.size()) {
    if (image.empty()) return;
    if (!templates.empty()) {
        cv::Point leftTop(size_);
        cv::Point rightBottom(size_);
        for (const cv::Mat& templ : templates) {
            const cv::Rect weighted = FindWeightedPart(templ);
            leftTop = MinOf(leftTop, weighted.tl());
            rightBottom = MinOf(rightBottom, cv::Point(templ.size()) - weighted.br());
        }
        blankLeftTop_ = leftTop;
        blankTotal_ = leftTop + rightBottom;
    }
    const cv::Size kept = size_ - blankTotal_;
    if (!kept.empty()) spectrum_ = MakeSpectrum(Trim(image), {SpectrumLength(kept.width), SpectrumLength(kept.height)});
}

cv::Mat SearchImage::Trim(const cv::Mat& templ) const {
    return templ(cv::Rect(blankLeftTop_, templ.size() - blankTotal_));
}

ScoreMap SearchImage::Correlate(const cv::Mat1f& weights) const {
    // The correlation is circular, but it wraps only at positions where the template would stick out of the image.
    const cv::Size positions = size_ - blankTotal_ - weights.size() + cv::Size(1, 1);
    cv::Mat1f product = MakeSpectrum(weights, spectrum_.size());
    cv::mulSpectrums(spectrum_, product, product, 0, /*conjB=*/true);
    cv::dft(product, product, cv::DFT_INVERSE | cv::DFT_SCALE, positions.height);
    return product(cv::Rect({}, positions)).clone();
}

cv::Mat1f MakeWeightedTemplate(const cv::Mat& templ) {
    cv::Mat1s levels = MarkEmptyRegions(templ);
    OpenBorder(levels);
    const int emptyPixels = static_cast<int>(std::count(levels[0], levels[0] + levels.total(), kEmpty));
    const float emptyWeight = CalcEmptyWeight(cv::countNonZero(templ), emptyPixels);

    // No level but kEmpty lies below that weight.
    cv::Mat weights = NewLargeImage(templ.size(), CV_32FC1);
    levels.convertTo(weights, CV_32F);
    cv::max(weights, emptyWeight, weights);
    return weights;
}

std::optional<ScoreMap> ExecTemplateMatching(const SearchImage& image, const cv::Mat& templ) {
    const cv::Size& size = image.Size();
    if (size.width < templ.cols || size.height < templ.rows) {
        Log_assertionFailed_("false");
        Log_printf_("Error: %s: image too small. (image[w:%d h:%d] templ[w:%d h:%d])\n", "ExecTemplateMatching",
                    size.width, size.height, templ.cols, templ.rows);
        return std::nullopt;
    }
    const double energy = templ.empty() ? 0 : SumOfSquaresU8(image.Trim(templ));
    if (energy <= 0) {
        Log_assertionFailed_("false");
        return std::nullopt;
    }
    ScoreMap scores = image.Correlate(MakeWeightedTemplate(image.Trim(templ)));
    scores /= energy;
    return scores;
}

void SmoothImageGaussian(cv::Mat& image, int ksize, uint8_t gain) {
    cv::Mat halo;
    cv::GaussianBlur(image, halo, {ksize, ksize}, 0, 0, cv::BORDER_CONSTANT);
    halo *= gain;
    halo.copyTo(image, image == 0);
}
