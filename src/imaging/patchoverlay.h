// Pictures of recognised patches, drawn over a colour image of the sheet.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <span>

#include "geometry/patchlist.h"

/// What DrawPatchListOverlay draws: a set of the kOverlay bits.
using OverlayParts = uint32_t;

constexpr OverlayParts kOverlayCentres = 0x01;
constexpr OverlayParts kOverlayPatchQuads = 0x02;
constexpr OverlayParts kOverlayConfidenceColour = 0x04;  ///< Centres in the colour of the list's confidence.
constexpr OverlayParts kOverlaySamplePoints = 0x08;
constexpr OverlayParts kOverlaySampleSpots = 0x10;  ///< What the head sees at each sample.
constexpr OverlayParts kOverlaySampleCells = 0x20;  ///< Each sample's cell of the widest grid.
constexpr OverlayParts kOverlayAreaOutline = 0x40;
constexpr OverlayParts kOverlayNotSolidMarks = 0x80;  ///< A diamond for the centre of a patch that is not solid.
constexpr OverlayParts kOverlayEverything = 0xFF;

/// Red dots on the centres; those of invalid patches are rings.
void DrawPatchMarkers(cv::Mat& image, std::span<const PatchInfo* const> patches);
void DrawPatchCenters(cv::Mat& image, const VQ::PatchList& list, int radius);

void DrawPatchQuads(cv::Mat& image, std::span<const PatchInfo> patches, const cv::Scalar& colour);

/// The patch quads are drawn only with a `quadColour`.
void DrawPatchListOverlay(cv::Mat& image, const VQ::PatchList& list, OverlayParts parts, const cv::Scalar& centreColour,
                          const std::optional<cv::Scalar>& quadColour);

enum class MeasurableArea { Hidden, Shown };

/// Draws the paper and everything about every list, usually over CreateWhitenedColorImage of the scan. Without a
/// paper, the measurable area is that of the whole image.
void DrawPatchOverlay(cv::Mat& image, std::span<const VQ::PatchList> lists,
                      const std::optional<Quad>& paper = std::nullopt,
                      MeasurableArea measurableArea = MeasurableArea::Hidden);

/// A colour copy of `image` with the centres of all patches and the outline of `paper`.
cv::Mat DrawPatchOutlinesOnColorImage(const cv::Mat& image, std::span<const VQ::PatchList> lists,
                                      const std::optional<Quad>& paper);
