// What is printed on a simulated sheet. Lengths are in millimetres from the sheet's left-top corner.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace sim {

constexpr double kPixelsPerMm = 300 / 25.4;

inline const cv::Size2d kA3{297, 420};
inline const cv::Size2d kA4{210, 297};
inline const cv::Size2d kA5{148, 210};
inline const cv::Size2d kA6{105, 148};

/// A printed colour, as the RGB value that was sent to the printer.
struct Ink {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const Ink&) const = default;
};

constexpr Ink kNoInk{255, 255, 255};
constexpr Ink kBlackInk{0, 0, 0};

enum class Palette {
    Target,  ///< Like a profiling target: all kinds of colour, with paper-white, near-black and near-equal neighbours.
    Strong,  ///< No patch is close to the paper's brightness.
    Pale,    ///< Tints that differ little from the paper and from each other.
};

/// What fills the gaps between the patches of an area.
enum class Spacers {
    None,
    BetweenColumns,  ///< A colour that contrasts with both neighbours, as on targets for strip readers.
    BetweenRows,
    Grid,  ///< Black, and around the area too.
};

/// The side on which an iSis chart has its bar. Such a chart also has a diamond on either side of each row.
enum class IsisBar { None, Top, Bottom };

/// A matrix of patches. One row or column of them is a strip; with gaps of several millimetres they are isolated.
struct AreaDesign {
    cv::Point2d origin{20, 30};  ///< The left-top corner of the first patch.
    int rows = 10;
    int cols = 10;
    cv::Size2d patchSize{8, 8};
    cv::Size2d gap{0, 0};
    int missingInLastRow = 0;
    Palette palette = Palette::Target;
    std::vector<Ink> inks = {};  ///< Row by row; when empty they are drawn from the palette.
    Spacers spacers = Spacers::None;
    std::vector<Ink> spacerInks = {};  ///< In turn, for the spacers; when empty each contrasts with its neighbours.
    bool hasLabels = false;            ///< Column numbers above the area and row letters to its left.
    double labelDistance = 4;          ///< Between the labels and the patches beside them.
    IsisBar isisBar = IsisBar::None;
    double isisBarDistance = 8;  ///< Between the bar and the nearest row.

    int PatchCount() const { return rows * cols - missingInLastRow; }
    cv::Size2d Pitch() const { return patchSize + gap; }
    cv::Rect2d PatchRect(int row, int col) const {
        return {origin + cv::Point2d(col * Pitch().width, row * Pitch().height), patchSize};
    }
    cv::Rect2d Outline() const { return PatchRect(0, 0) | PatchRect(rows - 1, cols - 1); }
};

struct Shape {
    enum class Form { Rectangle, Diamond };

    cv::Rect2d bounds;
    Ink ink = kBlackInk;
    Form form = Form::Rectangle;

    bool Contains(const cv::Point2d& point) const;
};

struct Text {
    cv::Point2d origin;  ///< The left end of the baseline.
    std::string text;
    double height = 2.5;  ///< Of a capital.
};

/// An 8-bit grey or BGR image, printed at 300 dpi. White leaves the paper bare.
struct Picture {
    cv::Point2d origin;
    cv::Mat pixels;
};

/// Printed things must not overlap; where they do, their inks add up.
struct SheetDesign {
    cv::Size2d size = kA4;
    int paperLevel = 212;   ///< The grey level at which the sensor sees bare paper.
    double paperGrain = 0;  ///< The paper's own texture, fixed on the sheet: its standard deviation in grey levels.
    std::vector<AreaDesign> areas = {};
    std::string caption = {};  ///< Near the top edge.
    bool hasCropMarks = false;
    std::vector<Shape> shapes = {};
    std::vector<Text> texts = {};
    std::vector<Picture> pictures = {};
    uint32_t seed = 1;  ///< Of the patch colours.
};

}  // namespace sim
