// Name-to-code lookups of the printer's vocabularies (emulations, fonts,
// trays, bins, paper sizes), one ordered table per vocabulary and channel.
#pragma once

#include <cstdint>
#include <string_view>

enum class Vocabulary : uint8_t { Emulation, Font, Tray, Bin, PaperSize };

// Parallel-port text, matched byte for byte against the parallel table; the
// table's no-match value (0, 255 for bins) when no row matches.
uint32_t ParallelCode(Vocabulary vocabulary, std::string_view text);

// Network name, matched against the network table with trailing blanks of
// the name ignored; the first matching row wins. False when no row matches
// (the caller then leaves the field unchanged, except paper size: 0).
bool NetworkCode(Vocabulary vocabulary, std::string_view name, uint32_t& code);
