// Pieces of one chart put back together. Where a line of pale tints parted a chart, the extraction cut out its pieces
// apart; read as one chart over all of them, it finds the lines between them again.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "chart/chartimagelist.h"
#include "diagnostics/algoresult.h"
#include "geometry/bounds.h"

/// Recognises one chart as the sheet's recognition does.
using ChartRecognizer = std::function<AlgoResult(ChartImageBase&)>;

/// Reads every two recognised standard, strip or isolation charts that are pieces of one chart (ArePiecesOfOneChart) as
/// one standard chart over both, cut from `sheet`. That chart takes the place of the first piece, and the second goes,
/// when it holds every patch of both, each piece in rows and columns of its own, and when each of its lines that holds
/// no patch of theirs shows a printed patch: two charts on one grid with bare paper between them stay apart. Any other
/// recognised chart whose patches it holds in the same way goes as well. Charts of an edited scan, the user's, stay as
/// they are.
///
/// An area of print in `unreadAreas`, which the extraction took for no chart, is read in the same way together with
/// the recognised charts beside or over it. And where a line on a chart's grid beyond one of its ends shows print,
/// even in tone in each of its places as a patch is and a label is not, clear of other charts and of the areas left
/// unread, the chart is read again together with that line: tints nearly as light as the paper may fill a whole line at
/// its end, which the extraction leaves out. Returns the areas left unread.
std::vector<Bounds> JoinPiecesOfOneChart(ChartImageList& charts, std::span<const Bounds> unreadAreas,
                                         const ChartImageBase& sheet, const ChartRecognizer& recognize);
