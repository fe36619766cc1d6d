/*
 * Works out the ways between scan, whole image and paper frame from the paper's tilt, its rotation
 * centre and its left-top corner. Of builds two pairs of rigid motions from the same tilt. Within
 * a pair the two points change places and the tilt is transposed, so m2 undoes m1 and m4 undoes
 * m3.
 */
#include "sheet/sheettransforms.h"

#include "diagnostics/log.h"
#include "geometry/rounding.h"

namespace {

cv::Matx33d MakeTranslationMatrix(const cv::Point2d& shift) { return {1, 0, shift.x, 0, 1, shift.y, 0, 0, 1}; }

/// Takes `from` to `to`, and turns everything else about it.
cv::Matx23d MakeRigidMotion(const cv::Point2d& from, const cv::Matx33d& rotation, const cv::Point2d& to) {
    // Read from the right: move `from` to the origin, turn, move the origin to `to`. The last row
    // stays 0 0 1 and can be dropped.
    return (MakeTranslationMatrix(to) * rotation * MakeTranslationMatrix(-from)).get_minor<2, 3>(0, 0);
}

}  // namespace

cv::Point WholeImageOffset(const cv::Size& scanSize) {
    return TruncatePoint(kWholeImageMarginRatio * cv::Point2d(scanSize.width, scanSize.height));
}

SheetTransforms SheetTransforms::Of(const ChartPaper& paperOnCis, const cv::Size& scanSize) {
    const double cos = std::cos(ToRadians(paperOnCis.angle));
    const double sin = std::sin(ToRadians(paperOnCis.angle));
    Log_printf_("tiltAngle(CW):%G(degree) cos:%G sin:%G\n", paperOnCis.angle, cos, sin);
    const cv::Matx33d tilt(cos, -sin, 0, sin, cos, 0, 0, 0, 1);

    const cv::Point offset = WholeImageOffset(scanSize);
    const cv::Point wholeCentre = paperOnCis.rotationCentre;
    // A scan of 1000 x 500 has the offset (200, 100), so a centre at (700, 350) in the whole image
    // is (500, 250) in the scan.
    const cv::Point cisCentre = wholeCentre - offset;
    Log_printf_("cisToWorldoffset: (%d %d)\n", offset.x, offset.y);
    Log_printf_("cisRotCenter: (%d %d)\n", cisCentre.x, cisCentre.y);

    const cv::Point paperOrigin = paperOnCis.paperFrameRect.lt;
    return {.m1 = MakeRigidMotion(wholeCentre, tilt, cisCentre),
            .m2 = MakeRigidMotion(cisCentre, tilt.t(), wholeCentre),
            .m3 = MakeRigidMotion({}, tilt, paperOrigin),
            .m4 = MakeRigidMotion(paperOrigin, tilt.t(), {})};
}

void SheetTransforms::Print() const {
    for (unsigned i = 0; i < std::size(m1.val); ++i) {
        Log_printf_("  m1[%u]=%G m2[%u]=%G m3[%u]=%G m4[%u]=%G\n", i, m1.val[i], i, m2.val[i], i, m3.val[i], i,
                    m4.val[i]);
    }
}
