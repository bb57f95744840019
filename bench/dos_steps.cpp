// Counts the instructions ZANTOR.EXE runs for each game step, on an emulated 16-bit PC
// (Unicorn) with just enough DOS and BIOS behind it for the game: keys from a script, files
// from a folder, a clock held at 2000-01-01 12:00:00. Time moves only when the game halts to
// wait, so every tick's work is counted whole: what a step costs, and in which functions (from
// the symbols of ZANTOR.EXE.elf), however fast or slow the machine it runs on.
//
// Usage: zantor-dos-steps ZANTOR.EXE DIR KEYS [--no-alloc] [--ticks N] [--ten-large TICK]
//                         [--screen-raw FILE]
//   KEYS is a key script of the headless runner's, of timed lines only (TICK KEY..., +N KEY...):
//   its keys reach DOS's key read at their tick, a character as its code, an extended key as
//   0 and its scan code. Ticks count from the program's start; the clock is the runner's
//   default, so a `time` line may give only that.
//   --ten-large puts ten large enemies side by side at the top of the field at that tick.
//   --screen-raw writes the frame memory at the end.
// A string instruction with a repeat prefix counts once for every repetition, as DOSBox
// counts its cycles.
#include <cxxabi.h>
#include <elf.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/font.h"
#include "input/script.h"
#include "input/script_play.h"

namespace {

// The image, its data and its stack share this one 64K segment, which starts at linear 10000h.
constexpr std::uint16_t program_segment = 0x1000;
// The first paragraph past the program's 64K: 1000h + 1000h = 2000h. DOS allocations are handed
// out upward from here.
constexpr std::uint16_t heap_segment = 0x2000;
constexpr std::uint32_t bios_iret = 0xFFF53;  // F000:FF53, an IRET the tick chains to
constexpr std::uint32_t font_at = 0xFFA6E;    // F000:FA6E, the 8 x 8 font
constexpr std::uint32_t tick_word_at = 0x46C;

struct machine {
    uc_engine* uc = nullptr;
    std::string dir;
    bool no_alloc = false;
    std::uint64_t tick_limit = 100000;
    std::uint64_t ticks = 0;
    script_player script;
    std::deque<std::uint8_t> keys;
    std::map<int, std::FILE*> files;
    int next_handle = 5;
    std::uint16_t heap_next = heap_segment;
    // Set by the tick limit, the program's own exit, or a service the emulation lacks. Stopping
    // Unicorn alone is not enough: main would start it again unless this is set.
    bool ended = false;
    std::uint64_t ten_large_at = 0;  // --ten-large TICK
    std::uint64_t halted_at = 0;     // where the program halted to wait, or 0

    // The function of every offset of the program's segment, and what each has run.
    std::vector<std::string> names;
    // Indexes into names, one for each byte offset. Index 0 is "(elsewhere)", for bytes no
    // function symbol covers.
    std::vector<std::uint16_t> function_at;
    std::uint16_t step_function = 0;
    std::uint16_t over_function = 0;
    std::uint64_t count = 0;  // instructions since the last tick
    std::vector<std::uint64_t> by_function;
    // Set by any instruction inside the step function, not just its first, and cleared when the
    // tick's account is closed.
    bool step_entered = false;
    bool over_entered = false;

    std::vector<std::uint64_t> steps;            // instructions of each tick that ran a game step
    std::vector<std::uint64_t> game_over_ticks;  // and of those whose step lost the last life
    std::vector<std::uint64_t> heaviest_by_function;
    std::uint32_t enemies_at = 0;          // the enemy table's offset in the program's segment
    int heaviest_kinds[4] = {0, 0, 0, 0};  // the enemies alive after the heaviest step, by kind
    std::vector<std::uint64_t> all_by_function;
};

// The local is zeroed and 32 bits wide, so it can take a wider register than the 16 bits kept.
std::uint16_t reg16(uc_engine* uc, int reg) {
    std::uint32_t v = 0;
    uc_reg_read(uc, reg, &v);
    return static_cast<std::uint16_t>(v);
}

void set16(uc_engine* uc, int reg, std::uint16_t v) {
    std::uint32_t value = v;
    uc_reg_write(uc, reg, &value);
}

// Real-mode addressing: 1000h:0100h gives 10100h. The sum is not wrapped at 1 MB, so FFFFh:FFFFh
// gives 10FFEFh.
std::uint32_t linear(std::uint16_t seg, std::uint16_t off) {
    return (static_cast<std::uint32_t>(seg) << 4) + off;
}

// Carry is bit 0 of the flags, and is how DOS calls tell the program that they failed.
void set_carry(uc_engine* uc, bool carry) {
    std::uint32_t flags = 0;
    uc_reg_read(uc, UC_X86_REG_EFLAGS, &flags);
    flags = carry ? flags | 1u : flags & ~1u;
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);
}

// Reads a zero-ended path and turns it into a host one, BIN\BG.PCX becoming BIN/BG.PCX. The
// 128-character cap ends the loop when no zero byte turns up.
std::string read_string(uc_engine* uc, std::uint32_t at) {
    std::string s;
    for (char c = 0; s.size() < 128; ++at) {
        uc_mem_read(uc, at, &c, 1);
        if (c == 0) break;
        s += c == '\\' ? '/' : c;
    }
    return s;
}

// SP moves down first and wraps within 16 bits, as the processor's own push does: FFFEh becomes
// FFFCh, and the word goes there.
void push16(uc_engine* uc, std::uint16_t v) {
    const std::uint16_t sp = static_cast<std::uint16_t>(reg16(uc, UC_X86_REG_SP) - 2);
    set16(uc, UC_X86_REG_SP, sp);
    uc_mem_write(uc, linear(reg16(uc, UC_X86_REG_SS), sp), &v, 2);
}

// Closes the account of the tick that just ran. A tick without a game step is dropped, and one
// that also entered the game-over function is kept apart, so the banner's work does not distort
// the step figures.
void end_tick(machine& m) {
    if (m.step_entered && m.over_entered) {
        m.game_over_ticks.push_back(m.count);
    } else if (m.step_entered) {
        m.steps.push_back(m.count);
        // The count has already been added to steps, so the maximum includes it; with >=, the
        // latest of equal steps wins. Its breakdown has to be copied now, because by_function is
        // cleared below.
        if (m.count >= *std::max_element(m.steps.begin(), m.steps.end())) {
            m.heaviest_by_function = m.by_function;
            // Ten entries of four words: two for position, then the kind, then nonzero while
            // alive. The table is read once the step has run, so enemies that died in it are not
            // counted.
            std::int16_t table[40];
            uc_mem_read(m.uc, linear(program_segment, static_cast<std::uint16_t>(m.enemies_at)),
                        table, sizeof table);
            for (int& k : m.heaviest_kinds) k = 0;
            for (int i = 0; i < 10; ++i)
                if (table[i * 4 + 3] != 0)
                    ++m.heaviest_kinds[table[i * 4 + 2] == 1 || table[i * 4 + 2] == 2
                                           ? table[i * 4 + 2]
                                           : 3];
        }
        // Sums the ordinary steps only; ticks that lost the last life never get here.
        for (std::size_t i = 0; i < m.by_function.size(); ++i)
            m.all_by_function[i] += m.by_function[i];
    }
    m.count = 0;
    m.step_entered = false;
    m.over_entered = false;
    std::fill(m.by_function.begin(), m.by_function.end(), 0);
}

// The timer's interrupt, taken where the program halts: the BIOS count moves on and vector
// 1Ch is called as the BIOS's tick handler calls it, returning to the instruction after HLT.
// The codes DOS's key read gives for each key of the script, as they come due.
std::deque<std::uint8_t>* typed = nullptr;

bool type_key(std::uint8_t ascii, std::uint8_t scan) {
    if (ascii == 0) typed->push_back(0);
    typed->push_back(ascii == 0 ? scan : ascii);
    return true;
}

// The script's lines, each due at a tick: a `wait` or a `stall` needs the runner's virtual
// clock, which this one is not.
bool read_keys(const char* path, machine& m) {
    std::string text;
    std::string error;
    std::vector<script_line> lines;
    std::optional<std::int64_t> seconds;
    if (!read_script_file(path, text, error) || !parse_script(text, lines, error, &seconds)) {
        std::fprintf(stderr, "zantor-dos-steps: %s: %s\n", path, error.c_str());
        return false;
    }
    if (seconds && *seconds != script_default_start_seconds) {
        std::fprintf(stderr, "zantor-dos-steps: %s: the clock is held at %lld\n", path,
                     static_cast<long long>(script_default_start_seconds));
        return false;
    }
    for (const script_line& line : lines)
        if (line.when == script_when::on_wait || line.stall > 0) {
            std::fprintf(stderr,
                         "zantor-dos-steps: %s: line %d: only timed keys, no wait or stall\n", path,
                         line.line_number);
            return false;
        }
    script_begin(m.script, lines, 0);
    return true;
}

void tick(machine& m, std::uint16_t cs, std::uint16_t ip_after) {
    end_tick(m);
    ++m.ticks;
    std::uint32_t word = 0;
    uc_mem_read(m.uc, tick_word_at, &word, 4);
    ++word;
    uc_mem_write(m.uc, tick_word_at, &word, 4);
    if (m.ticks == m.ten_large_at && m.enemies_at != 0) {
        // Ten large enemies side by side at the top: the most drawing a step can have.
        std::int16_t table[40];
        for (int i = 0; i < 10; ++i) {
            table[i * 4] = static_cast<std::int16_t>(161 + 16 * i);
            table[i * 4 + 1] = 0;
            table[i * 4 + 2] = 3;
            table[i * 4 + 3] = 1;
        }
        uc_mem_write(m.uc, linear(program_segment, static_cast<std::uint16_t>(m.enemies_at)), table,
                     sizeof table);
    }
    typed = &m.keys;
    script_poll(m.script, m.ticks, type_key);
    if (m.ticks >= m.tick_limit) {
        m.ended = true;
        uc_emu_stop(m.uc);
        return;
    }
    std::uint32_t flags = 0;
    uc_reg_read(m.uc, UC_X86_REG_EFLAGS, &flags);
    push16(m.uc, static_cast<std::uint16_t>(flags));
    push16(m.uc, cs);
    push16(m.uc, ip_after);
    flags &= ~0x200u;
    uc_reg_write(m.uc, UC_X86_REG_EFLAGS, &flags);
    std::uint16_t vector[2];
    uc_mem_read(m.uc, 0x1C * 4, vector, 4);
    set16(m.uc, UC_X86_REG_CS, vector[1]);
    std::uint32_t ip = vector[0];
    uc_reg_write(m.uc, UC_X86_REG_EIP, &ip);
}

// Unicorn calls this before each instruction, so the HLT that ends a tick's work is itself
// counted.
void on_code(uc_engine* uc, std::uint64_t address, std::uint32_t, void* data) {
    auto& m = *static_cast<machine*>(data);
    ++m.count;
    const std::uint32_t base = static_cast<std::uint32_t>(program_segment) << 4;
    // Code outside the program's segment, such as the BIOS IRET, adds to the tick's count but to
    // no function.
    if (address >= base && address < base + 0x10000) {
        const std::uint16_t f = m.function_at[address - base];
        ++m.by_function[f];
        if (f == m.step_function) m.step_entered = true;
        if (f == m.over_function) m.over_entered = true;
    }
    std::uint8_t op = 0;
    uc_mem_read(uc, address, &op, 1);
    // F4h is HLT. Emulation stops here and main delivers the tick, so the wait takes no time and
    // the processor never really halts.
    if (op == 0xF4) {
        m.halted_at = address;
        uc_emu_stop(uc);
    }
}

// Answers INT 21h in the host, chosen by AH. No interrupt frame is pushed and no IRET runs, so
// registers and flags set here are what the program sees next. Carry starts clear, and only the
// failing paths set it.
void dos_service(machine& m) {
    uc_engine* uc = m.uc;
    const std::uint16_t ax = reg16(uc, UC_X86_REG_AX);
    const std::uint8_t ah = ax >> 8;
    const std::uint8_t al = ax & 0xFF;
    const std::uint16_t ds = reg16(uc, UC_X86_REG_DS);
    const std::uint16_t dx = reg16(uc, UC_X86_REG_DX);
    set_carry(uc, false);
    switch (ah) {
        // Takes one code and leaves AH alone. An empty queue gives 0 at once instead of waiting;
        // an extended key takes two calls, 0 and then its scan code.
        case 0x07: {
            std::uint8_t c = 0;
            if (!m.keys.empty()) {
                c = m.keys.front();
                m.keys.pop_front();
            }
            set16(uc, UC_X86_REG_AX, static_cast<std::uint16_t>((ax & 0xFF00) | c));
            break;
        }
        // AL is FFh when a key is waiting and 0 when none is; the queue is not touched.
        case 0x0B:
            set16(uc, UC_X86_REG_AX,
                  static_cast<std::uint16_t>((ax & 0xFF00) | (m.keys.empty() ? 0 : 0xFF)));
            break;
        // The vector table starts at address 0 with four bytes an entry, so vector 1Ch lies at
        // 70h, where tick() reads it.
        case 0x25: {
            const std::uint16_t vector[2] = {dx, ds};
            uc_mem_write(uc, al * 4u, vector, 4);
            break;
        }
        case 0x35: {
            std::uint16_t vector[2];
            uc_mem_read(uc, al * 4u, vector, 4);
            set16(uc, UC_X86_REG_BX, vector[0]);
            set16(uc, UC_X86_REG_ES, vector[1]);
            break;
        }
        // CX is the year, DH the month and DL the day, so 0101h is 1 January.
        case 0x2A:
            set16(uc, UC_X86_REG_CX, 2000);
            set16(uc, UC_X86_REG_DX, 0x0101);
            break;
        // CH is the hour and CL the minute, so 12 << 8 is 12:00; DX holds the seconds and
        // hundredths. With the clock held, runs do not differ by the time of day.
        case 0x2C:
            set16(uc, UC_X86_REG_CX, 12 << 8);
            set16(uc, UC_X86_REG_DX, 0);
            break;
        case 0x3D: {
            std::FILE* f =
                std::fopen((m.dir + "/" + read_string(uc, linear(ds, dx))).c_str(), "rb");
            if (!f) {
                // DOS error 2, file not found, is given for any failure to open.
                set16(uc, UC_X86_REG_AX, 2);
                set_carry(uc, true);
            } else {
                // Handles start at 5 because DOS keeps 0 to 4 for its standard devices. A closed
                // number is not given out again.
                m.files[m.next_handle] = f;
                set16(uc, UC_X86_REG_AX, static_cast<std::uint16_t>(m.next_handle++));
            }
            break;
        }
        case 0x3E: {
            const int h = reg16(uc, UC_X86_REG_BX);
            if (m.files.count(h)) std::fclose(m.files[h]);
            m.files.erase(h);
            break;
        }
        // A short read returns the bytes it got, and the end of the file gives 0 with carry clear.
        // Error 6 is DOS's invalid handle.
        case 0x3F: {
            const int h = reg16(uc, UC_X86_REG_BX);
            const std::uint16_t n = reg16(uc, UC_X86_REG_CX);
            if (!m.files.count(h)) {
                set16(uc, UC_X86_REG_AX, 6);
                set_carry(uc, true);
                break;
            }
            std::vector<std::uint8_t> buf(n);
            const std::size_t got = std::fread(buf.data(), 1, n, m.files[h]);
            uc_mem_write(uc, linear(ds, dx), buf.data(), got);
            set16(uc, UC_X86_REG_AX, static_cast<std::uint16_t>(got));
            break;
        }
        // Output is dropped, but all of CX is reported as written, so the program sees no failed
        // or short write.
        case 0x40:
            set16(uc, UC_X86_REG_AX, reg16(uc, UC_X86_REG_CX));
            break;
        // Memory is handed out in 16-byte paragraphs by moving heap_next up. A request for 4000
        // paragraphs (FA0h, 64000 bytes) gets 2000h and moves it to 2FA0h. A000h, where the frame
        // memory begins, is the limit; the sum is an int, so it cannot wrap past that test.
        // Failure is error 8, with BX saying that no block is left.
        case 0x48: {
            const std::uint16_t paragraphs = reg16(uc, UC_X86_REG_BX);
            if (m.no_alloc || m.heap_next + paragraphs > 0xA000) {
                set16(uc, UC_X86_REG_AX, 8);
                set16(uc, UC_X86_REG_BX, 0);
                set_carry(uc, true);
            } else {
                set16(uc, UC_X86_REG_AX, m.heap_next);
                m.heap_next = static_cast<std::uint16_t>(m.heap_next + paragraphs);
            }
            break;
        }
        // Freeing and resizing report success without doing anything, so freed memory is not
        // handed out again.
        case 0x49:
        case 0x4A:
            break;
        case 0x4C:
            m.ended = true;
            uc_emu_stop(uc);
            break;
        // An unknown function ends the run rather than letting the program go on with a made-up
        // answer. main still prints the steps counted so far.
        default:
            std::fprintf(stderr, "zantor-dos-steps: DOS function %02Xh is not here\n", ah);
            m.ended = true;
            uc_emu_stop(uc);
    }
}

void on_interrupt(uc_engine* uc, std::uint32_t number, void* data) {
    auto& m = *static_cast<machine*>(data);
    if (number == 0x21) {
        dos_service(m);
    } else if (number == 0x10) {
        // The mode set clears the frame memory, as the BIOS's does.
        static const std::vector<std::uint8_t> zeros(64000);
        // 64000 bytes are 320 x 200 pixels of one byte each. AH is not looked at, so every INT 10h
        // call clears the frame.
        uc_mem_write(uc, 0xA0000, zeros.data(), zeros.size());
    } else {
        std::fprintf(stderr, "zantor-dos-steps: interrupt %02Xh is not here\n", number);
        m.ended = true;
        uc_emu_stop(uc);
    }
}

// Every port reads as 0.
std::uint32_t on_in(uc_engine*, std::uint32_t, int, void*) {
    return 0;
}

void on_out(uc_engine*, std::uint32_t, int, std::uint32_t, void*) {}

// The functions of the image, from the symbol table of the ELF file it was made from.
bool read_symbols(machine& m, const std::string& elf_path) {
    std::ifstream in(elf_path, std::ios::binary);
    std::vector<char> elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file leaves the vector empty, so it is refused here too.
    if (elf.size() < sizeof(Elf32_Ehdr)) return false;
    const auto* eh = reinterpret_cast<const Elf32_Ehdr*>(elf.data());
    const auto* sh = reinterpret_cast<const Elf32_Shdr*>(elf.data() + eh->e_shoff);
    struct sym {
        std::uint32_t at, size;
        std::string name;
    };
    std::vector<sym> syms;
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_SYMTAB) continue;
        // A symbol table's sh_link is the index of the section holding its names.
        const char* strtab = elf.data() + sh[sh[i].sh_link].sh_offset;
        const auto* s = reinterpret_cast<const Elf32_Sym*>(elf.data() + sh[i].sh_offset);
        for (std::size_t k = 0; k < sh[i].sh_size / sizeof(Elf32_Sym); ++k) {
            if (std::strcmp(strtab + s[k].st_name, "enemies") == 0) m.enemies_at = s[k].st_value;
            // Functions at or above 10000h are left out, because function_at covers one segment
            // only.
            if (ELF32_ST_TYPE(s[k].st_info) == STT_FUNC && s[k].st_value < 0x10000)
                syms.push_back({s[k].st_value, s[k].st_size, strtab + s[k].st_name});
        }
    }
    // Index 0 is taken first, so a function index of 0 can mean "not found".
    m.names = {"(elsewhere)"};
    m.function_at.assign(0x10000, 0);
    // In order of address, a function starting inside another takes over the bytes they share.
    // With one at 100h of size 20h and one at 110h of size 10h, 110h to 11Fh go to the second.
    std::sort(syms.begin(), syms.end(), [](const sym& a, const sym& b) { return a.at < b.at; });
    for (const auto& s : syms) {
        m.names.push_back(s.name);
        const auto f = static_cast<std::uint16_t>(m.names.size() - 1);
        // Names in the symbol table are mangled; these two are move_enemies() and game_over().
        // Renaming either, or changing its parameters, means changing the string here.
        if (s.name == "_Z12move_enemiesv") m.step_function = f;
        if (s.name == "_Z9game_overv") m.over_function = f;
        // A symbol of size 0, as assembly labels can have, still gets its first byte.
        for (std::uint32_t a = s.at; a < s.at + std::max<std::uint32_t>(s.size, 1) && a < 0x10000;
             ++a)
            m.function_at[a] = f;
    }
    m.by_function.assign(m.names.size(), 0);
    m.all_by_function.assign(m.names.size(), 0);
    // Without the step function no tick could be recognised as a step, so main gives up.
    return m.step_function != 0;
}

// The function's name as written, without its parameters.
std::string demangled(const std::string& name) {
    int status = 0;
    // The result is allocated with malloc and must be freed here. Names that are not mangled fail
    // to convert and are kept as they stand.
    char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    const auto paren = out.find('(');
    return paren == std::string::npos ? out : out.substr(0, paren);
}

// Prints up to six functions, largest first. Shares are of the instructions credited to names,
// which leaves out code run outside the program's segment. If all counts are zero the loop ends
// before any division.
void print_share(const machine& m, const std::vector<std::uint64_t>& counts, const char* title) {
    std::uint64_t total = 0;
    for (auto c : counts) total += c;
    std::vector<std::size_t> order(counts.size());
    // Indexes are sorted rather than counts, so each count can still be matched to its name.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return counts[a] > counts[b]; });
    std::printf("  %s:", title);
    for (std::size_t k = 0; k < order.size() && k < 6 && counts[order[k]] > 0; ++k)
        std::printf(" %s %.1f%%", demangled(m.names[order[k]]).c_str(),
                    100.0 * static_cast<double>(counts[order[k]]) / static_cast<double>(total));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: zantor-dos-steps ZANTOR.EXE DIR KEYS [--no-alloc] [--ticks N]\n");
        return 2;
    }
    machine m;
    m.dir = argv[2];
    std::string screen_raw;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-alloc") == 0) m.no_alloc = true;
        if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            m.tick_limit = std::stoull(argv[++i]);
        if (std::strcmp(argv[i], "--ten-large") == 0 && i + 1 < argc)
            m.ten_large_at = std::stoull(argv[++i]);
        if (std::strcmp(argv[i], "--screen-raw") == 0 && i + 1 < argc) screen_raw = argv[++i];
    }
    if (!read_keys(argv[3], m)) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (image.empty() || !read_symbols(m, std::string(argv[1]) + ".elf")) {
        std::fprintf(stderr, "zantor-dos-steps: cannot read %s and its .elf\n", argv[1]);
        return 1;
    }

    if (uc_open(UC_ARCH_X86, UC_MODE_16, &m.uc) != UC_ERR_OK) return 1;
    uc_mem_map(m.uc, 0, 0x110000, UC_PROT_ALL);
    uc_mem_write(m.uc, linear(program_segment, 0x100), image.data(), image.size());
    const std::uint8_t psp[] = {0xCD, 0x20, 0x00, 0xA0};
    uc_mem_write(m.uc, linear(program_segment, 0), psp, sizeof psp);
    const std::uint8_t iret = 0xCF;
    uc_mem_write(m.uc, bios_iret, &iret, 1);
    const std::uint16_t tick_vector[2] = {0xFF53, 0xF000};
    uc_mem_write(m.uc, 0x1C * 4, tick_vector, 4);
    uc_mem_write(m.uc, font_at, rom_font_8x8, sizeof rom_font_8x8);
    const std::uint32_t noon = 786516;  // 12:00:00 in BIOS ticks
    uc_mem_write(m.uc, tick_word_at, &noon, 4);
    for (int seg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS})
        set16(m.uc, seg, program_segment);
    std::uint32_t sp = 0xFFFE;
    uc_reg_write(m.uc, UC_X86_REG_ESP, &sp);

    uc_hook code, intr, in_hook, out_hook;
    uc_hook_add(m.uc, &code, UC_HOOK_CODE, reinterpret_cast<void*>(on_code), &m, 1, 0);
    uc_hook_add(m.uc, &intr, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &m, 1, 0);
    uc_hook_add(m.uc, &in_hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_in), &m, 1, 0,
                UC_X86_INS_IN);
    uc_hook_add(m.uc, &out_hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_out), &m, 1, 0,
                UC_X86_INS_OUT);

    std::uint64_t from = linear(program_segment, 0x100);
    while (!m.ended) {
        const uc_err err = uc_emu_start(m.uc, from, 0x110000, 0, 0);
        if (m.ended) break;
        if (m.halted_at != 0) {
            const std::uint16_t cs = reg16(m.uc, UC_X86_REG_CS);
            tick(m, cs, static_cast<std::uint16_t>(m.halted_at - linear(cs, 0) + 1));
            m.halted_at = 0;
        } else if (err != UC_ERR_OK) {
            std::fprintf(stderr, "zantor-dos-steps: %s at tick %llu\n", uc_strerror(err),
                         static_cast<unsigned long long>(m.ticks));
            return 1;
        }
        const std::uint16_t cs = reg16(m.uc, UC_X86_REG_CS);
        std::uint32_t ip = 0;
        uc_reg_read(m.uc, UC_X86_REG_EIP, &ip);
        from = linear(cs, static_cast<std::uint16_t>(ip));
    }
    end_tick(m);
    for (auto& [h, f] : m.files) std::fclose(f);
    if (!screen_raw.empty()) {
        std::vector<std::uint8_t> frame(64000);
        uc_mem_read(m.uc, 0xA0000, frame.data(), frame.size());
        std::ofstream(screen_raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(frame.data()), 64000);
    }
    uc_close(m.uc);

    if (m.steps.empty()) {
        std::printf("no game step ran in %llu ticks\n", static_cast<unsigned long long>(m.ticks));
        return 1;
    }
    std::vector<std::uint64_t> sorted = m.steps;
    std::sort(sorted.begin(), sorted.end());
    std::uint64_t total = 0;
    for (auto s : sorted) total += s;
    std::printf(
        "%zu steps in %llu ticks: instructions a step heaviest %llu, median %llu, mean %llu\n",
        sorted.size(), static_cast<unsigned long long>(m.ticks),
        static_cast<unsigned long long>(sorted.back()),
        static_cast<unsigned long long>(sorted[sorted.size() / 2]),
        static_cast<unsigned long long>(total / sorted.size()));
    if (!m.game_over_ticks.empty())
        std::printf(
            "  %zu steps lost the last life; with the game-over banner their ticks ran at most "
            "%llu\n",
            m.game_over_ticks.size(),
            static_cast<unsigned long long>(
                *std::max_element(m.game_over_ticks.begin(), m.game_over_ticks.end())));
    std::printf("  after the heaviest step %d small, %d medium and %d large enemies were alive\n",
                m.heaviest_kinds[1], m.heaviest_kinds[2], m.heaviest_kinds[3]);
    print_share(m, m.heaviest_by_function, "heaviest step by function");
    print_share(m, m.all_by_function, "all steps by function");
    return 0;
}
