// The text in a chart's QR code: the fields of a ZR5_BarcodeData, separated by colons.
//
//   full form   device:format:chart:pages:page:patches:areas:{rows:columns:patches:}...{hexadecimal:} x 5 comment
//   short form  device:011:comment
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/errorcode.h"
#include "zr5sdk/types.h"

constexpr ErrorCode kErrBarcodeShortForm = 2090;  ///< The short form lacks its comment.
constexpr ErrorCode kErrBarcodeFields = 2115;     ///< The number of fields or of areas is wrong.

// The image of the code.
constexpr ErrorCode kErrUnknownQRLevel = 1;
constexpr ErrorCode kErrQRTextTooLong = 2;
constexpr ErrorCode kErrQRBadArgument = 13001;  ///< Not given by this library; a host reads it as an invalid argument.
constexpr ErrorCode kErrQREncode = 13002;
constexpr ErrorCode kErrQRFileUnreadable = 13003;
constexpr ErrorCode kErrQRNoText = 13004;

/// Takes any text. Empty fields are skipped, so those behind them move up. The short form sets only its own fields; a
/// failure sets at most areaCount, and never to more than AREA_MAX.
ErrorCode ParseBarcodeText(std::string_view text, ZR5_BarcodeData& data);

/// The short form for a format code that the reader takes for it, else the full form. Nothing for a record that claims
/// more than AREA_MAX areas.
std::optional<std::string> FormatBarcodeText(const ZR5_BarcodeData& data);
