// The core's operations that replace the base unit's program. No keep-alive may come between their commands.

#include "core/cquillmarcore.h"
#include "diagnostics/sdklog.h"

namespace {

/// The program has no such block as the download has come to.
constexpr ErrorCode kErrNoSuchBlock = CommandError(0x0014, ErrorCauses().requestUnfit);

}  // namespace

ErrorCode CQuillmarCore::UpdateProgram(ProgramMode mode, uint32_t parameter) {
    SetLifePolling(LifePolling::Off);
    return Exchange(CBaseCommand_0x0013(mode, parameter), not_connected::kUpdateProgram);
}

ErrorCode CQuillmarCore::NoticeProgramCode(Bytes program) {
    if (!IsConnected()) return not_connected::kProgramCode;
    SetLifePolling(LifePolling::Off);
    const size_t blockCount = ProgramBlockCount(program.size(), kBaseUnitBlockSize);
    for (size_t index = 0; index < blockCount; ++index) {
        SDKLOG_printf("Update: %d / %d\n", static_cast<int>(index + 1), static_cast<int>(blockCount));
        CBaseCommand_0x0014 command(ProgramBlockAt(program, index, kBaseUnitBlockSize));
        if (const ErrorCode error = Exchange(command, not_connected::kProgramCode)) return error;
    }
    return kOk;
}

ErrorCode CQuillmarCore::NoticeProgramCodeInit(size_t size) {
    if (!IsConnected()) return not_connected::kProgramCode;
    SetLifePolling(LifePolling::Off);
    m_programBlockCount = ProgramBlockCount(size, kBaseUnitBlockSize);
    m_programBlockIndex = 0;
    return kOk;
}

ErrorCode CQuillmarCore::NoticeProgramCodeExec(Bytes program) {
    if (!IsConnected()) return not_connected::kProgramCode;
    // A program of one block needs no preparation.
    const size_t blockCount = std::max<size_t>(m_programBlockCount, 1);
    if (m_programBlockIndex >= blockCount || blockCount != ProgramBlockCount(program.size(), kBaseUnitBlockSize))
        return kErrNoSuchBlock;

    const ProgramBlock block = ProgramBlockAt(program, m_programBlockIndex, kBaseUnitBlockSize);
    if (const ErrorCode error = Exchange(CBaseCommand_0x0014(block), not_connected::kProgramCode)) return error;
    ++m_programBlockIndex;
    return block.kind == BlockKind::Last ? kOk : kMoreProgramBlocks;
}
