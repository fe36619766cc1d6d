// A program travels to the base unit or the sensor head in blocks of a fixed size.
#pragma once

#include "protocol/bytes.h"

constexpr size_t kBaseUnitBlockSize = 256;
constexpr size_t kSensorBlockSize = 512;

enum class BlockKind : uint8_t { First = 0, Middle = 1, Last = 2 };

struct ProgramBlock {
    BlockKind kind;
    Bytes data;  ///< Shorter than a block only in the last one.
};

/// The last block is never full, so a program of whole blocks ends with an empty one.
constexpr size_t ProgramBlockCount(size_t programSize, size_t blockSize) { return programSize / blockSize + 1; }

inline ProgramBlock ProgramBlockAt(Bytes program, size_t index, size_t blockSize) {
    const Bytes data = ByteReader(program).Skip(index * blockSize).Take(blockSize);
    if (data.size() < blockSize) return {BlockKind::Last, data};
    return {index == 0 ? BlockKind::First : BlockKind::Middle, data};
}
