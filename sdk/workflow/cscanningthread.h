// What the capture and the pre-measurement share: both scan the whole sheet and read its QR code.
#pragma once

#include <optional>
#include <string>

#include "workflow/cworkerthread.h"

/// Receives the content of the sheet's QR code, on the worker's thread.
using BarcodeReceiver = std::function<void(const ZR5_BarcodeData&)>;

class CScanningThread : public CWorkerThread {
protected:
    CScanningThread(const char* name, CQuillmarCore& core, FrameworkStatusBlock& statusBlock,
                    BarcodeReceiver receiveBarcode)
        : CWorkerThread(name, core, statusBlock), m_receiveBarcode(std::move(receiveBarcode)) {}

    /// Returns once the store holds all of the sheet's lines, which are those of the result. When the scan is
    /// abandoned the result has neither lines nor an error.
    ImageRead ScanSheet(LifePolling polling);

    /// The host's or the operator's stop lets a scan finish; any other bad verdict abandons it.
    bool MayScanGoOn() const;

    /// Runs `work` with the path of a temporary file for the QR code's image. `noFile` when there is no place for one.
    ErrorCode WithQrImageFile(ErrorCode noFile, const std::function<ErrorCode(const char*)>& work);
    void ReceiveBarcode(const ZR5_BarcodeData& barcode) { m_receiveBarcode(barcode); }

    /// The report for a result other than kOk.
    PremeasureStatus StatusOfFailure(ErrorCode result, ErrorCode outOfMemory);

private:
    ErrorCode ReadLineWord(int& line);
    ImageRead AwaitScan(int endLine);

    BarcodeReceiver m_receiveBarcode;
};
