// Name-to-code lookups over the ordered vocabulary tables.
#include "service/printer/status/vocabulary.h"

#include <span>

#include "service/printer/status/vocabulary_tables.h"

namespace {

std::span<const VocabularyRow> parallel_rows(Vocabulary vocabulary) {
    switch (vocabulary) {
        case Vocabulary::Emulation:
            return kEmulationRows;
        case Vocabulary::Font:
            return kFontRows;
        case Vocabulary::Tray:
            return kTrayParallelRows;
        case Vocabulary::Bin:
            return kBinParallelRows;
        case Vocabulary::PaperSize:
            return kPaperParallelRows;
    }
    return {};
}

std::span<const VocabularyRow> network_rows(Vocabulary vocabulary) {
    switch (vocabulary) {
        case Vocabulary::Emulation:
            return kEmulationRows;
        case Vocabulary::Font:
            return kFontRows;
        case Vocabulary::Tray:
            return kTrayNetworkRows;
        case Vocabulary::Bin:
            return kBinNetworkRows;
        case Vocabulary::PaperSize:
            return kPaperNetworkRows;
    }
    return {};
}

const VocabularyRow* first_match(std::span<const VocabularyRow> rows, std::string_view name) {
    for (const VocabularyRow& row : rows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

uint32_t ParallelCode(Vocabulary vocabulary, std::string_view text) {
    if (const VocabularyRow* row = first_match(parallel_rows(vocabulary), text)) {
        return row->code;
    }
    return vocabulary == Vocabulary::Bin ? kParallelBinNoMatch : kParallelNoMatch;
}

bool NetworkCode(Vocabulary vocabulary, std::string_view name, uint32_t& code) {
    const size_t end = name.find_last_not_of(' ');
    name = end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
    if (const VocabularyRow* row = first_match(network_rows(vocabulary), name)) {
        code = row->code;
        return true;
    }
    return false;
}
