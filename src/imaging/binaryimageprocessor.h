// Erosion and dilation of a binary image along its rows or its columns, carried out on run lengths. The cost grows with
// the number of runs and not with the length of the structuring line.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "geometry/axis.h"

/// What the given pixel value stands for; every other value is the opposite.
enum class PixelRole { Background = 0, Foreground = 1 };

class BinaryImageProcessor {
public:
    /// `source` is CV_8UC1 or CV_16SC1 and must outlive the object. Any other depth makes the operations throw.
    BinaryImageProcessor(const cv::Mat& source, int pixel, PixelRole role)
        : pSrcImage_(&source), pixel_(pixel), pxIsFG_(role == PixelRole::Foreground) {}

    /// Codes each line of the source along `axis` and applies `operations` in order: +k dilates by k pixels on each
    /// side, -k erodes, and a 0 ends the list early. The image's border does not erode.
    void MorphFilter(std::span<const int> operations, Axis axis);

    /// Writes the result as 255 on 0, with the source's size and depth. `destination` may be the source.
    void DecodeBinaryImage(cv::Mat& destination) const;

    /// Clears the pixels of `destination` that are background in the result.
    void DecodeBinaryImageAND(cv::Mat& destination) const;

private:
    template <typename Pixel>
    void MorphLines(std::span<const int> operations);

    /// Without a `foreground` value, only the background is written.
    void Decode(cv::Mat& destination, std::optional<uint8_t> foreground) const;

    template <typename Pixel>
    void DecodeLines(cv::Mat& destination, std::optional<uint8_t> foreground) const;

    void CheckCodedSize() const;

    /// For each line, the positions at which it changes between background and foreground, then its length. A line
    /// starts in the background.
    std::vector<int> changePosList_;
    int width_ = 0;   ///< The length of a line.
    int height_ = 0;  ///< The number of lines.
    bool verticalScan_ = false;
    const cv::Mat* pSrcImage_;
    int pixel_;
    bool pxIsFG_;
};
