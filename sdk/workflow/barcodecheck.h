// Whether the content of a QR code is one that a chart may carry.
#pragma once

#include "zr5sdk/types.h"

/// Whether the code is meant for this instrument.
bool IsOwnBarcode(const ZR5_BarcodeData& barcode);

/// True when a text has a character that a QR code's alphanumeric mode lacks, or a number is out of its range.
bool IsInvalidBarcodeData(const ZR5_BarcodeData& barcode);

/// The same for the three texts of the short form alone.
bool IsInvalidBarcodeText(const ZR5_BarcodeData& barcode);

/// What was read from a sheet, checked by the rules of its form.
ZR5_BarcodeState JudgeBarcode(const ZR5_BarcodeData& barcode);

const char* GetBarcodeStateName(ZR5_BarcodeState state);
