// The bytecode verifier of config-data slices. LuaJIT's loader trusts every instruction, so a
// damaged slice could read and write outside its frame or its constants; each prototype is
// checked here against the operand modes and the shapes the compiler emits before any of it is
// loaded. The modes are those of LuaJIT 2.1's bytecode definition (lj_bc.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/shell/scripthost/ConfigSliceSplitter.h"

namespace ConfigSlice {

// Operand modes, in the order of LuaJIT's BCMode.
enum class Mode : uint8_t { None, Dst, Base, Var, Rbase, Uv, Lit, Lits, Pri, Num, Str, Tab, Func,
                            Jump, Cdata };

struct OpcodeModes {
    Mode a = Mode::None, b = Mode::None, cd = Mode::None;
};

inline constexpr unsigned kOpcodeCount = 97;  // BC__MAX of LuaJIT 2.1

// The modes of an opcode (all None past the last one).
OpcodeModes ModesOf(unsigned opcode);

// A rewrite of one instruction's opcode byte, at an offset of the slice.
struct OpcodePatch {
    size_t offset = 0;
    uint8_t opcode = 0;
};

// Verifies every prototype of a stripped slice for the frame layout its header names
// (`twoSlotFrames`: the FR2 flag). Throws SliceFormatError naming the reason and the offset.
// Returns the rewrites that turn the specialised pairs loops into plain iterator loops (the
// specialised loop trusts the types of its hidden slots, which bytecode cannot guarantee); the
// loader applies them to its copy of the slice.
std::vector<OpcodePatch> VerifyPrototypes(std::span<const uint8_t> slice, const ParsedSlice& parsed,
                                          bool twoSlotFrames);

}  // namespace ConfigSlice
