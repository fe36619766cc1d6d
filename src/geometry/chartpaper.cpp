/*
 * Writes a sheet's position to the log, labelled with the image frame the caller names.
 */
#include "geometry/chartpaper.h"

#include "diagnostics/log.h"

void ChartPaper::Print(ImageFrame frame) const {
    // Spares the work on the bounding box when nothing would be logged.
    if (!Log_isOpen()) return;
    Log_printf_("ChartPaper(%s)[RotCenter:(%d %d) Angle:%G(degree CW)]\n",
                frame == ImageFrame::Upright ? "upright" : "tilt", rotationCentre.x, rotationCentre.y, angle);
    PrintQuad(paperRect, "  PaperRect");
    PrintQuad(paperFrameRect, "  PaperFrameRect");
    PrintRect(paperRect.BoundingBox(), "  PaperRectBBox");
}
