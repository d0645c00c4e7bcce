// The glosses, code ranges as in the built-in status texts.
#include "tools/ksvctl/status_gloss.h"

namespace ksvctl {
namespace {

// Turns a status number into English words by walking a small constant table of code ranges from
// the top and taking the first range that holds it.
struct Gloss {
    uint32_t first;
    uint32_t last;
    const char* text;
};

// Both ends of a range belong to it: 50 falls in 48 to 64 and gives "hardware error", while 47
// falls in none and gives "unknown status".
constexpr Gloss kGlosses[] = {
    {0, 0, "ready, no error"},
    {1, 1, "out of paper"},
    {4, 4, "toner cartridge due for replacement"},
    {8, 8, "drum unit due for replacement"},
    {17, 17, "warming up"},
    {18, 18, "energy saving mode"},
    {27, 27, "paper size error"},
    {30, 30, "paper tray not set"},
    {31, 31, "paper size error"},
    {32, 32, "out of paper"},
    {33, 33, "paper tray not set"},
    {36, 36, "cover open"},
    {40, 40, "toner cartridge not set"},
    {44, 44, "paper jam at the feed"},
    {45, 45, "paper jam inside the printer"},
    {46, 46, "paper jam at the exit"},
    {48, 64, "hardware error"},
    {97, 97, "receiving print data"},
    {98, 98, "undecodable data error"},
    {99, 99, "no communication with the printer"},
};

}  // namespace

// Answers a string literal, never null, so callers may print it directly and must not free it.
const char* StatusGloss(uint32_t status) {
    for (const Gloss& g : kGlosses) {
        if (status >= g.first && status <= g.last) {
            return g.text;
        }
    }
    return "unknown status";
}

}  // namespace ksvctl
