/*
 * Checks parsed LuaJIT bytecode before it reaches the loader, because LuaJIT runs what it is given
 * without verifying it. VerifyPrototypes hands the prototypes, in dump order, to a short-lived
 * ProtoChecker each, which decodes the instructions, checks them one by one and then looks at
 * control flow, loop and constructor regions, child closures and open upvalues. Later passes use
 * operands and jump targets as indexes without testing them again, so the order of the passes
 * matters. The first violation throws SliceFormatError and ends the whole run. On success the
 * caller gets a list of opcode replacements to apply; the slice itself stays unchanged.
 */
#include "host/shell/scripthost/LuaBytecodeVerifier.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/shell/scripthost/ScriptBundleTexts.h"

namespace ConfigSlice {
namespace {

// Opcode numbers of LuaJIT 2.1 (BCDEF order).
enum Op : uint8_t {
    // A position here is the opcode's number and its row in kModes, and IsConditional and
    // IsJitInternal compare by order, so no entry can move alone.
    ISLT, ISGE, ISLE, ISGT, ISEQV, ISNEV, ISEQS, ISNES, ISEQN, ISNEN, ISEQP, ISNEP,
    ISTC, ISFC, IST, ISF, ISTYPE, ISNUM,
    MOV, NOT, UNM, LEN,
    ADDVN, SUBVN, MULVN, DIVVN, MODVN, ADDNV, SUBNV, MULNV, DIVNV, MODNV,
    ADDVV, SUBVV, MULVV, DIVVV, MODVV, POW, CAT,
    KSTR, KCDATA, KSHORT, KNUM, KPRI, KNIL,
    UGET, USETV, USETS, USETN, USETP, UCLO, FNEW,
    TNEW, TDUP, GGET, GSET, TGETV, TGETS, TGETB, TGETR, TSETV, TSETS, TSETB, TSETM, TSETR,
    CALLM, CALL, CALLMT, CALLT, ITERC, ITERN, VARG, ISNEXT,
    RETM, RET, RET0, RET1,
    FORI, JFORI, FORL, IFORL, JFORL, ITERL, IITERL, JITERL, LOOP, ILOOP, JLOOP, JMP,
    FUNCF, IFUNCF, JFUNCF, FUNCV, IFUNCV, JFUNCV, FUNCC, FUNCCW,
};
static_assert(FUNCCW + 1 == kOpcodeCount);

using M = Mode;
// lj_bc.h's BCDEF: the modes of A, B and C or D.
constexpr std::array<OpcodeModes, kOpcodeCount> kModes = {{
    {M::Var, M::None, M::Var}, {M::Var, M::None, M::Var}, {M::Var, M::None, M::Var},
    {M::Var, M::None, M::Var}, {M::Var, M::None, M::Var}, {M::Var, M::None, M::Var},
    {M::Var, M::None, M::Str}, {M::Var, M::None, M::Str}, {M::Var, M::None, M::Num},
    {M::Var, M::None, M::Num}, {M::Var, M::None, M::Pri}, {M::Var, M::None, M::Pri},
    {M::Dst, M::None, M::Var}, {M::Dst, M::None, M::Var},                       // ISTC ISFC
    {M::None, M::None, M::Var}, {M::None, M::None, M::Var},                     // IST ISF
    {M::Var, M::None, M::Lit}, {M::Var, M::None, M::Lit},                       // ISTYPE ISNUM
    {M::Dst, M::None, M::Var}, {M::Dst, M::None, M::Var}, {M::Dst, M::None, M::Var},
    {M::Dst, M::None, M::Var},                                                  // MOV..LEN
    {M::Dst, M::Var, M::Num}, {M::Dst, M::Var, M::Num}, {M::Dst, M::Var, M::Num},
    {M::Dst, M::Var, M::Num}, {M::Dst, M::Var, M::Num},                         // xxVN
    {M::Dst, M::Var, M::Num}, {M::Dst, M::Var, M::Num}, {M::Dst, M::Var, M::Num},
    {M::Dst, M::Var, M::Num}, {M::Dst, M::Var, M::Num},                         // xxNV
    {M::Dst, M::Var, M::Var}, {M::Dst, M::Var, M::Var}, {M::Dst, M::Var, M::Var},
    {M::Dst, M::Var, M::Var}, {M::Dst, M::Var, M::Var}, {M::Dst, M::Var, M::Var},  // xxVV POW
    {M::Dst, M::Rbase, M::Rbase},                                               // CAT
    {M::Dst, M::None, M::Str}, {M::Dst, M::None, M::Cdata}, {M::Dst, M::None, M::Lits},
    {M::Dst, M::None, M::Num}, {M::Dst, M::None, M::Pri}, {M::Base, M::None, M::Base},
    {M::Dst, M::None, M::Uv}, {M::Uv, M::None, M::Var}, {M::Uv, M::None, M::Str},
    {M::Uv, M::None, M::Num}, {M::Uv, M::None, M::Pri}, {M::Rbase, M::None, M::Jump},
    {M::Dst, M::None, M::Func},                                                 // FNEW
    {M::Dst, M::None, M::Lit}, {M::Dst, M::None, M::Tab}, {M::Dst, M::None, M::Str},
    {M::Var, M::None, M::Str},                                                  // TNEW..GSET
    {M::Dst, M::Var, M::Var}, {M::Dst, M::Var, M::Str}, {M::Dst, M::Var, M::Lit},
    {M::Dst, M::Var, M::Var},                                                   // TGETx
    {M::Var, M::Var, M::Var}, {M::Var, M::Var, M::Str}, {M::Var, M::Var, M::Lit},
    {M::Base, M::None, M::Num}, {M::Var, M::Var, M::Var},                       // TSETx
    {M::Base, M::Lit, M::Lit}, {M::Base, M::Lit, M::Lit}, {M::Base, M::None, M::Lit},
    {M::Base, M::None, M::Lit}, {M::Base, M::Lit, M::Lit}, {M::Base, M::Lit, M::Lit},
    {M::Base, M::Lit, M::Lit}, {M::Base, M::None, M::Jump},                     // CALLM..ISNEXT
    {M::Base, M::None, M::Lit}, {M::Rbase, M::None, M::Lit}, {M::Rbase, M::None, M::Lit},
    {M::Rbase, M::None, M::Lit},                                                // RETM..RET1
    {M::Base, M::None, M::Jump}, {M::Base, M::None, M::Jump}, {M::Base, M::None, M::Jump},
    {M::Base, M::None, M::Jump}, {M::Base, M::None, M::Lit},                    // FORI..JFORL
    {M::Base, M::None, M::Jump}, {M::Base, M::None, M::Jump}, {M::Base, M::None, M::Lit},
    {M::Rbase, M::None, M::Jump}, {M::Rbase, M::None, M::Jump}, {M::Rbase, M::None, M::Lit},
    {M::Rbase, M::None, M::Jump},                                               // ITERL..JMP
    {M::Rbase, M::None, M::None}, {M::Rbase, M::None, M::None}, {M::Rbase, M::None, M::Lit},
    {M::Rbase, M::None, M::None}, {M::Rbase, M::None, M::None}, {M::Rbase, M::None, M::Lit},
    {M::Rbase, M::None, M::None}, {M::Rbase, M::None, M::None},                 // FUNCx
}};

constexpr uint8_t kProtoChild = 0x01, kProtoVararg = 0x02;
// An upvalue reference has 16 bits: with the top bit set, the low byte is a frame slot of the
// enclosing function; otherwise the value indexes that function's own upvalues. 0xC002 is local
// slot 2, marked immutable.
constexpr uint16_t kUvLocal = 0x8000, kUvImmutable = 0x4000;
// D is unsigned, so jump distances are stored with this added: 0x8000 leads to the next
// instruction and 0x7fff to the jump itself.
constexpr uint32_t kJumpBias = 0x8000;
constexpr unsigned kAllSlots = 256;            // "every slot from here up"
constexpr uint32_t kBiasedIntegerHi = 0x43300000;  // 2^52: TSETM's start index constant
constexpr uint32_t kMaxArray = 1u << 27;            // LJ_MAX_ASIZE

struct Ins {
    uint8_t op, a, b, c;
    uint16_t d;
};

bool IsConditional(uint8_t op) { return op <= ISF; }
// Forms the runtime patches in for itself, some with a trace number in D, and the function
// headers, which the loader supplies.
bool IsJitInternal(uint8_t op) {
    return op == JFORI || op == IFORL || op == JFORL || op == IITERL || op == JITERL ||
           op == ILOOP || op == JLOOP || op >= FUNCF;
}
bool EndsFlow(uint8_t op) {
    return op == RETM || op == RET || op == RET0 || op == RET1 || op == CALLT || op == CALLMT ||
           op == JMP || op == UCLO || op == ISNEXT;
}
// B is the result count plus one, so 0 means as many values as the call or vararg yields at run
// time.
bool MultiResult(const Ins& in) {
    return (in.op == CALL || in.op == CALLM || in.op == VARG) && in.b == 0;
}

// A region a jump may enter only from inside: a numeric loop's body (its control slots are
// trusted by FORL) or a table constructor from its table to its TSETM (which trusts the table).
struct Region {
    // Both ends are included; first is the instruction after the FORI, TNEW or TDUP that opens the
    // region.
    uint32_t first, last;
};

// Checks one prototype. It holds references to the slice, the parse result and the patch list, so
// it must not outlive them, and Run may be called only once because jumps_ and the patches are
// appended to.
class ProtoChecker {
public:
    ProtoChecker(std::span<const uint8_t> slice, const ParsedSlice& parsed, const Prototype& proto,
                 bool fr2, std::vector<OpcodePatch>& patches)
        : slice_(slice), parsed_(parsed), p_(proto), fr2_(fr2 ? 1 : 0), patches_(patches) {}

    // CheckOperands proves slots, constants and jump targets in range and CheckFlow proves that
    // each test has its jump; the passes after them build on both.
    void Run() {
        CheckHeader();
        Decode();
        for (uint32_t i = 0; i < n_; ++i) {
            CheckOperands(i);
        }
        CheckFlow();
        CheckRegions();
        CheckChildren();
        CheckUpvaluesClosed();
    }

private:
    [[noreturn]] void Fail(const std::string& what, size_t offset) const {
        throw SliceFormatError(std::string(scriptbundle_texts::kUnsafeBytecode) + what +
                               " at offset " + std::to_string(offset));
    }
    [[noreturn]] void FailAt(uint32_t i, const std::string& what) const {
        Fail(what + " (instruction " + std::to_string(i + 1) + ")", p_.bcOffset + 4 * size_t{i});
    }
    unsigned fs() const { return p_.framesize; }

    void CheckHeader() {
        const size_t at = p_.offset;
        if ((p_.flags & ~(kProtoChild | kProtoVararg)) != 0) {
            Fail("prototype flags a dump does not hold", at);
        }
        if (((p_.flags & kProtoChild) != 0) != !p_.children.empty()) {
            Fail("prototype flags disagree with its child prototypes", at);
        }
        if (p_.numparams > p_.framesize) {
            Fail("more parameters than frame slots", at);
        }
        // Later passes start at instruction 0 without asking whether there is one.
        if (p_.sizebc == 0) {
            Fail("prototype without instructions", at);
        }
    }

    // An instruction is four bytes in the order opcode, A, C, B, and D is the last two read as
    // little-endian: 02 01 there gives C = 2, B = 1 and D = 0x0102. The parser has already made
    // sure the bytes are present.
    void Decode() {
        n_ = p_.sizebc;
        ins_.resize(n_);
        for (uint32_t i = 0; i < n_; ++i) {
            const uint8_t* q = slice_.data() + p_.bcOffset + 4 * size_t{i};
            ins_[i] = Ins{q[0], q[1], q[3], q[2], static_cast<uint16_t>(q[2] | (q[3] << 8))};
        }
        jumpTarget_.assign(n_, false);
    }

    void Slot(uint32_t i, unsigned v) const {
        if (v >= fs()) {
            FailAt(i, "slot " + std::to_string(v) + " outside the frame of " +
                          std::to_string(fs()));
        }
    }
    void Reach(uint32_t i, unsigned last) const {  // slots up to `last` exclusive must exist
        if (last > fs()) {
            FailAt(i, "slots up to " + std::to_string(last) + " outside the frame of " +
                          std::to_string(fs()));
        }
    }
    // Operands number these constants backwards from the end of the dump order: with three of
    // them, operand 0 is kgc[2] and operand 2 is kgc[0]. The range test comes first so that the
    // subtraction cannot wrap.
    void Gc(uint32_t i, unsigned d, GcConstant kind, const char* name) const {
        if (d >= p_.kgc.size() || p_.kgc[p_.kgc.size() - 1 - d] != kind) {
            FailAt(i, std::string("constant ") + std::to_string(d) + " is no " + name);
        }
    }
    // Judges one operand by its mode alone; ranges that depend on several operands are left to
    // CheckBase and CheckOperands. The Jump mode also records the jump for the later passes.
    void Operand(uint32_t i, Mode mode, unsigned v) {
        switch (mode) {
        case Mode::None:
        case Mode::Lit:
        case Mode::Lits:
        case Mode::Base:   // each opcode checks its own range
            return;
        case Mode::Dst:
        case Mode::Var:
            return Slot(i, v);
        case Mode::Rbase:
            return Reach(i, v);
        case Mode::Uv:
            if (v >= p_.sizeuv) {
                FailAt(i, "upvalue " + std::to_string(v) + " of " + std::to_string(p_.sizeuv));
            }
            return;
        case Mode::Pri:
            if (v > 2) {
                FailAt(i, "primitive " + std::to_string(v) + " is not nil, false or true");
            }
            return;
        case Mode::Num:
            if (v >= p_.kn.size()) {
                FailAt(i, "number constant " + std::to_string(v) + " of " +
                              std::to_string(p_.kn.size()));
            }
            return;
        case Mode::Str:
            return Gc(i, v, GcConstant::String, "string");
        case Mode::Tab:
            return Gc(i, v, GcConstant::Table, "table");
        case Mode::Func:
            return Gc(i, v, GcConstant::Child, "child prototype");
        case Mode::Jump: {
            // Signed 64-bit arithmetic makes a jump to before the first instruction come out
            // negative. At instruction 4, D = 0x8003 gives 8 and D = 0x7ffe gives 3.
            const int64_t target = int64_t{i} + 1 + v - kJumpBias;
            if (target < 0 || target >= int64_t{n_}) {
                FailAt(i, "jump target outside the prototype");
            }
            jumpTarget_[static_cast<size_t>(target)] = true;
            jumps_.push_back({i, static_cast<uint32_t>(target)});
            return;
        }
        case Mode::Cdata:
            FailAt(i, "cdata constant");
        }
    }
    // Uses wrapping unsigned arithmetic and no check, so it is right only for an instruction whose
    // jump Operand has accepted.
    uint32_t Target(uint32_t i) const { return i + 1 + ins_[i].d - kJumpBias; }

    // Ranges the opcodes with a base operand use; B and C count results and arguments plus one.
    void CheckBase(uint32_t i) {
        const Ins& in = ins_[i];
        const unsigned a = in.a;
        // B = 3 from slot 5 means two results, so the bound is 7; with B = 0 the count is not
        // known yet and nothing is checked.
        auto results = [&](unsigned b) {
            if (b != 0) {
                Reach(i, a + b - 1);
            }
        };
        switch (in.op) {
        case KNIL:
            if (a > in.d) {
                FailAt(i, "nil range ends before it starts");
            }
            Slot(i, in.d);
            break;
        case CALL:
        case CALLM:
            if (in.op == CALL && in.c == 0) {
                FailAt(i, "call without its function");
            }
            // Room for the function, the extra frame slot when fr2_ is 1, and the arguments. C
            // includes the function for CALL but not for CALLM, hence the added 1. CALL with A =
            // 2, C = 3 and fr2_ = 1 needs slots 2 to 5.
            Reach(i, a + fr2_ + in.c + (in.op == CALLM ? 1 : 0));
            results(in.b);
            break;
        case CALLT:
        case CALLMT:
            if (in.op == CALLT && in.d == 0) {
                FailAt(i, "call without its function");
            }
            Reach(i, a + fr2_ + in.d + (in.op == CALLMT ? 1 : 0));
            break;
        case ITERC:
        case ITERN:
            // Generator, state and control lie in the three slots below A and are copied upward
            // for the call, so A must be at least 3. B must allow one result or more, because
            // ITERL tests the first.
            if (a < 3 || in.c != 3 || in.b < 2) {
                FailAt(i, "iterator call without its generator, state and control slots");
            }
            Reach(i, a + 3 + fr2_);
            results(in.b);
            break;
        case VARG:
            if ((p_.flags & kProtoVararg) == 0 || in.c != p_.numparams) {
                FailAt(i, "vararg in a function without varargs");
            }
            Slot(i, a);
            results(in.b);
            break;
        case ISNEXT:
            if (a < 3) {
                FailAt(i, "iterator without its generator, state and control slots");
            }
            Slot(i, a);
            break;
        case RETM:
            Reach(i, a + in.d);
            break;
        case TSETM: {
            if (a < 1) {
                FailAt(i, "multiple store without its table slot");
            }
            Slot(i, a);
            const NumberConstant& k = p_.kn[in.d];
            // Operand has already bounded in.d. The start index sits in the low word of a double
            // whose high word is 0x43300000, so a low word of 1 starts storing at index 1. The
            // interpreter takes that word as an integer, and an ordinary number would give a wild
            // index.
            if (!k.isDouble || k.hi != kBiasedIntegerHi || k.lo >= kMaxArray) {
                FailAt(i, "multiple store without a start index constant");
            }
            break;
        }
        case FORI:
        case FORL:
            // The slots are the index, limit and step, then the copy of the index that the body
            // sees.
            Reach(i, a + 4);
            break;
        case ITERL:
            if (a < 1) {
                FailAt(i, "iterator loop without its control slot");
            }
            Slot(i, a);
            break;
        default:
            break;
        }
    }

    // The opcode tests come first because kModes is indexed by the number, and Operand must
    // precede CheckBase, which reads kn[in.d] for TSETM.
    void CheckOperands(uint32_t i) {
        const Ins& in = ins_[i];
        if (in.op >= kOpcodeCount) {
            FailAt(i, "unknown opcode " + std::to_string(in.op));
        }
        if (IsJitInternal(in.op)) {
            FailAt(i, "JIT-internal opcode " + std::to_string(in.op));
        }
        // Never compiled into a dump, and each trusts a type the bytecode cannot promise.
        if (in.op == ISTYPE || in.op == ISNUM || in.op == TGETR || in.op == TSETR) {
            FailAt(i, "opcode " + std::to_string(in.op) + " a compiled chunk does not hold");
        }
        const OpcodeModes& m = kModes[in.op];
        Operand(i, m.a, in.a);
        if (m.b != Mode::None) {
            Operand(i, m.b, in.b);
            Operand(i, m.cd, in.c);
        } else {
            Operand(i, m.cd, in.d);
        }
        CheckBase(i);
        switch (in.op) {
        case CAT:
            // The Rbase mode lets C equal the frame size, but here C is the last slot
            // concatenated, so it needs this stricter test.
            if (in.b >= in.c || in.c >= fs()) {
                FailAt(i, "concatenation range");
            }
            break;
        case RET:
            // D is the result count plus one, so 0 has no meaning; A = 3 with D = 3 returns slots
            // 3 and 4.
            if (in.d == 0) {
                FailAt(i, "return count");
            }
            Reach(i, in.a + in.d - 1);
            break;
        case RET0:
            if (in.d != 1) {
                FailAt(i, "return count");
            }
            break;
        case RET1:
            if (in.d != 2) {
                FailAt(i, "return count");
            }
            Slot(i, in.a);
            break;
        case TNEW: {
            // The hash part is sized for the keys the constructor stores, one instruction each;
            // a larger one would only make the loader clear memory it never uses.
            const unsigned hbits = in.d >> 11;
            // The top five bits of D give the hash size as a power of two. A value of 5, meaning
            // 32 entries, needs at least 2^3 = 8 instructions; 0 and 1 skip the test, as the shift
            // count would be negative.
            if (hbits > 1 && (uint64_t{1} << (hbits - 2)) > n_) {
                FailAt(i, "table size beyond what the prototype can fill");
            }
            break;
        }
        case ISNEXT:
            // ISNEXT and ITERN are the fast form of a pairs loop and rely on being matched with
            // each other. The plain JMP and ITERC take the same operands and need no such proof.
            // ins_ keeps the original opcodes, so later passes must handle both forms.
            patches_.push_back({p_.bcOffset + 4 * size_t{i}, JMP});
            break;
        case ITERN:
            patches_.push_back({p_.bcOffset + 4 * size_t{i}, ITERC});
            break;
        default:
            break;
        }
    }

    // The slots an instruction may write: [lo, hi). Calls write every slot from their base up.
    std::pair<unsigned, unsigned> Writes(const Ins& in) const {
        switch (in.op) {
        case CALL:
        case CALLM:
        case ITERC:
        case ITERN:
            return {in.a, kAllSlots};
        case VARG:
            // With A = 4 and B = 3 two values are written, giving [4, 6).
            return {in.a, in.b == 0 ? kAllSlots : in.a + in.b - 1u};
        case KNIL:
            return {in.a, in.d + 1u};
        case CAT:  // the concatenation works in place over its operands (and writes A)
            return {in.b, in.c + 1u};
        case FORI:
            return {in.a, in.a + 4u};
        case FORL:
            return {in.a, in.a + 4u};
        case ITERL:
            return {in.a - 1u, in.a + 0u};
        case ISTC:
        case ISFC:
            return {in.a, in.a + 1u};
        default:
            break;
        }
        const Mode a = kModes[in.op].a;
        if (a == Mode::Dst) {
            return {in.a, in.a + 1u};
        }
        return {0, 0};
    }

    // Where control goes after instruction i (a test skips its jump or takes it).
    int Successors(uint32_t i, uint32_t out[2]) const {
        const Ins& in = ins_[i];
        switch (in.op) {
        case RETM: case RET: case RET0: case RET1: case CALLT: case CALLMT:
            return 0;
        case JMP: case UCLO: case ISNEXT:
            out[0] = Target(i);
            return 1;
        // When interpreted, LOOP simply goes on to the next instruction; following its operand as
        // well can only add paths to check.
        case FORI: case FORL: case ITERL: case LOOP:
            out[0] = i + 1;
            out[1] = Target(i);
            return 2;
        default:
            out[0] = i + 1;
            if (IsConditional(in.op)) {
                out[1] = i + 2;
                return 2;
            }
            return 1;
        }
    }
    // Reached only by falling through from the instruction before it.
    bool OnlyFallThrough(uint32_t i) const {
        // A test two instructions back can skip its JMP and land here, and jumpTarget_ does not
        // record that.
        return !jumpTarget_[i] && !(i >= 2 && IsConditional(ins_[i - 2].op));
    }
    bool Produces(uint32_t i, unsigned base) const {
        return MultiResult(ins_[i]) && ins_[i].a == base;
    }

    void CheckFlow() {
        for (uint32_t i = 0; i < n_; ++i) {
            const Ins& in = ins_[i];
            // The interpreter treats the instruction after a test as its jump without looking at
            // the opcode.
            if (IsConditional(in.op) && (i + 1 >= n_ || ins_[i + 1].op != JMP)) {
                FailAt(i, "test without its jump");
            }
            uint32_t next[2];
            for (int k = Successors(i, next) - 1; k >= 0; --k) {
                if (next[k] >= n_) {
                    FailAt(i, "control runs off the end");
                }
            }
            if (in.op == ITERL && (i == 0 || (ins_[i - 1].op != ITERC && ins_[i - 1].op != ITERN) ||
                                   ins_[i - 1].a != in.a)) {
                FailAt(i, "iterator loop without its iterator call");
            }
        }
        // These take the result count of the call or vararg that runs right before them (the
        // compiler may put the closing of upvalues in between).
        std::vector<unsigned> consumerBase(n_, kAllSlots);
        for (uint32_t i = 0; i < n_; ++i) {
            const Ins& in = ins_[i];
            unsigned base = kAllSlots;
            switch (in.op) {
            // The slot where the open-ended values must begin, right after the fixed ones. CALLM
            // with A = 4, C = 2 and fr2_ = 1 has the function in 4, the frame slot in 5 and
            // arguments in 6 and 7, so the rest start at 8. The earlier range checks keep this
            // within the frame, clear of the kAllSlots mark.
            case CALLM: base = in.a + in.c + 1u + fr2_; break;
            case CALLMT: base = in.a + in.d + 1u + fr2_; break;
            case RETM: base = in.a + in.d; break;
            case TSETM: base = in.a; break;
            default: break;
            }
            if (base == kAllSlots) {
                continue;
            }
            consumerBase[i] = base;
            const bool fallsIn = i >= 1 && !EndsFlow(ins_[i - 1].op);
            if ((fallsIn && !Produces(i - 1, base)) ||
                (i >= 2 && IsConditional(ins_[i - 2].op))) {
                FailAt(i, "multiple values without the call that makes them");
            }
        }
        for (const auto& [from, to] : jumps_) {
            if (consumerBase[to] == kAllSlots) {
                continue;
            }
            // A jump may land on such a consumer only if it is a UCLO right after the producing
            // call and nothing else leads to that UCLO; another way in would bring a leftover
            // count.
            if (ins_[from].op != UCLO || from == 0 || !OnlyFallThrough(from) ||
                !Produces(from - 1, consumerBase[to])) {
                FailAt(to, "multiple values without the call that makes them");
            }
        }
    }

    // Numeric loops and table constructors: each is entered only at its start, nothing inside
    // writes the slots its closing instruction trusts, and they nest.
    void CheckRegions() {
        // The latest instruction in code order to write each slot, or -1. A write inside a region
        // replaces the entry made at the region's start, whichever path runs.
        std::vector<int64_t> lastWriter(kAllSlots, -1);
        std::vector<Region> regions;
        for (uint32_t i = 0; i < n_; ++i) {
            const Ins& in = ins_[i];
            if (in.op == FORI) {
                const uint32_t exit = Target(i);
                // FORI and FORL must name each other: a FORI at 10 with exit 20 needs a FORL at 19
                // that targets 11 and has the same A.
                if (exit <= i + 1 || ins_[exit - 1].op != FORL || ins_[exit - 1].a != in.a ||
                    Target(exit - 1) != i + 1) {
                    FailAt(i, "numeric loop without its loop instruction");
                }
            } else if (in.op == FORL) {
                const uint32_t body = Target(i);
                if (body == 0 || body > i || ins_[body - 1].op != FORI ||
                    ins_[body - 1].a != in.a || Target(body - 1) != i + 1) {
                    FailAt(i, "loop instruction without its numeric loop");
                }
                // Index, limit and step must still come from the FORI; the fourth slot is the
                // body's own copy and may be overwritten.
                for (unsigned s = in.a; s < in.a + 3u; ++s) {
                    if (lastWriter[s] != int64_t{body} - 1) {
                        FailAt(i, "numeric loop whose body writes its control slots");
                    }
                }
                regions.push_back({body, i});
            } else if (in.op == TSETM) {
                // CheckBase has refused A = 0, so A - 1 is a slot. The table must be the last
                // thing written there, because TSETM stores without checking its type.
                const int64_t table = lastWriter[in.a - 1u];
                if (table < 0 || (ins_[table].op != TNEW && ins_[table].op != TDUP) ||
                    ins_[table].a != in.a - 1u) {
                    FailAt(i, "multiple store without its table");
                }
                regions.push_back({static_cast<uint32_t>(table) + 1, i});
            }
            // Recorded after the tests above, since FORL writes its own control slots and would
            // otherwise be compared with itself.
            const auto [lo, hi] = Writes(in);
            for (unsigned s = lo; s < std::min(hi, fs()); ++s) {
                lastWriter[s] = i;
            }
            if (in.op == CAT) {
                lastWriter[in.a] = i;
            }
        }
        // For equal starts the longer region comes first, so the sweep opens it as the outer one.
        std::sort(regions.begin(), regions.end(), [](const Region& x, const Region& y) {
            return x.first != y.first ? x.first < y.first : x.last > y.last;
        });
        // The innermost region of every instruction, by a sweep over properly nested regions.
        std::vector<int64_t> innermost(n_, -1);
        std::vector<size_t> open;
        size_t next = 0;
        for (uint32_t i = 0; i < n_; ++i) {
            while (!open.empty() && regions[open.back()].last < i) {
                open.pop_back();
            }
            while (next < regions.size() && regions[next].first == i) {
                // With 3 to 9 open, a region from 5 to 12 is refused at instruction 5. The top of
                // the stack is enough to compare with, as those beneath it end no earlier.
                if (!open.empty() && regions[open.back()].last < regions[next].last) {
                    FailAt(i, "loops or table constructors that overlap");
                }
                open.push_back(next++);
            }
            if (!open.empty()) {
                innermost[i] = static_cast<int64_t>(open.back());
            }
        }
        for (const auto& [from, to] : jumps_) {
            const int64_t r = innermost[to];
            // The innermost region is enough to test, since a jump from inside it is also inside
            // those around it.
            if (r >= 0 && (from < regions[r].first || from > regions[r].last)) {
                FailAt(from, "jump into a loop or table constructor");
            }
        }
    }

    // A closure's upvalues point at the frame slots or the upvalues of the function making it.
    void CheckChildren() const {
        for (size_t index : p_.children) {
            const Prototype& child = parsed_.prototypes[index];
            for (unsigned u = 0; u < child.sizeuv; ++u) {
                const size_t at = child.uvOffset + 2 * size_t{u};
                const uint16_t v = static_cast<uint16_t>(slice_[at] | (slice_[at + 1] << 8));
                // The references are stored with the child but resolved against this prototype. A
                // local one must have the bits between flags and slot clear; an inherited one must
                // not carry the immutable flag, because the whole value serves as an index.
                const bool ok = (v & kUvLocal) != 0
                                    ? (v & 0x3f00) == 0 && (v & 0xff) < fs()
                                    : (v & kUvImmutable) == 0 && v < p_.sizeuv;
                if (!ok) {
                    Fail("upvalue reference outside the enclosing function", at);
                }
            }
        }
    }

    // Upvalues left open on a return would point into a frame that is gone (and the stack may
    // shrink under them): on every path, each slot a closure captured is closed before a return.
    void CheckUpvaluesClosed() const {
        constexpr uint16_t kNone = kAllSlots;
        std::vector<uint16_t> lowestCapture(p_.kgc.size(), kNone);  // by kgc operand
        bool captures = false;
        size_t child = 0;
        for (size_t k = 0; k < p_.kgc.size(); ++k) {
            if (p_.kgc[k] != GcConstant::Child) {
                continue;
            }
            const Prototype& c = parsed_.prototypes[p_.children[child++]];
            uint16_t lowest = kNone;
            for (unsigned u = 0; u < c.sizeuv; ++u) {
                const size_t at = c.uvOffset + 2 * size_t{u};
                const uint16_t v = static_cast<uint16_t>(slice_[at] | (slice_[at + 1] << 8));
                if ((v & kUvLocal) != 0) {
                    lowest = std::min<uint16_t>(lowest, v & 0xff);
                }
            }
            // Stored under the number FNEW has in D, which runs backwards through the dump order,
            // while p_.children follows it forwards.
            lowestCapture[p_.kgc.size() - 1 - k] = lowest;
            captures = captures || lowest != kNone;
        }
        if (!captures) {
            return;
        }
        // The lowest slot that may hold an open upvalue on entry to each instruction.
        std::vector<uint16_t> open(n_, kNone + 1);  // kNone + 1: not reached yet
        std::vector<uint32_t> work = {0};
        open[0] = kNone;
        // An instruction is queued again only when a lower slot reaches it, so its value only goes
        // down and the walk ends even with loops.
        while (!work.empty()) {
            const uint32_t i = work.back();
            work.pop_back();
            const Ins& in = ins_[i];
            uint16_t state = open[i];
            if (in.op == FNEW) {
                state = std::min(state, lowestCapture[in.d]);
            } else if (in.op == UCLO && state >= in.a) {
                // UCLO closes slot A and those above. With A = 3, a lowest capture of 5 is
                // cleared, while one of 2 stays because that slot is still open.
                state = kNone;
            }
            uint32_t next[2];
            const int count = Successors(i, next);
            // Tail calls have no successor either and count as returns, since they too give up the
            // frame.
            if (count == 0 && state != kNone) {
                FailAt(i, "return with an upvalue of the frame still open");
            }
            for (int k = 0; k < count; ++k) {
                if (state < open[next[k]]) {
                    open[next[k]] = state;
                    work.push_back(next[k]);
                }
            }
        }
    }

    std::span<const uint8_t> slice_;
    const ParsedSlice& parsed_;
    const Prototype& p_;
    unsigned fr2_;
    std::vector<OpcodePatch>& patches_;
    uint32_t n_ = 0;
    std::vector<Ins> ins_;
    std::vector<bool> jumpTarget_;
    std::vector<std::pair<uint32_t, uint32_t>> jumps_;
};

}  // namespace

OpcodeModes ModesOf(unsigned opcode) {
    return opcode < kOpcodeCount ? kModes[opcode] : OpcodeModes{};
}

// The parse result must come from this same slice, because its offsets are read without new bounds
// checks. Patches come out in ascending offset order, which scriptlib_loadconfig depends on when
// it applies them with one moving index.
std::vector<OpcodePatch> VerifyPrototypes(std::span<const uint8_t> slice, const ParsedSlice& parsed,
                                          bool twoSlotFrames) {
    std::vector<OpcodePatch> patches;
    for (const Prototype& proto : parsed.prototypes) {
        ProtoChecker(slice, parsed, proto, twoSlotFrames, patches).Run();
    }
    return patches;
}

}  // namespace ConfigSlice
