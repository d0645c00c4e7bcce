// The two reply forms and the stores of each item.
#include "service/printer/network/net_reply.h"

#include <cstring>
#include <string_view>

#include "service/printer/network/net_items.h"
#include "service/printer/network/net_model.h"
#include "service/printer/status/status_ops.h"
#include "service/printer/status/vocabulary.h"

namespace {

constexpr uint8_t kBlockHead[5] = {'v', 'q', 'k', 0x04, 0x02};
constexpr uint8_t kNotificationHead[3] = {'h', 'b', 'm'};
constexpr uint8_t kPrintingType = 0xFD;

// Field sizes of the texts, each including its NUL.
constexpr size_t kVersionField = PrinterStatus::kVersionText;
constexpr size_t kNameField = 64;
constexpr size_t kModelField = PrinterStatus::kModelName;
constexpr size_t kOptionsField = 1024;

constexpr uint32_t kNoCassette = 41;

struct Reader {
    const uint8_t* data;
    size_t length;
    size_t pos = 0;

    size_t remaining() const { return length - pos; }
    bool starts_with(const uint8_t* bytes, size_t count) const {
        return remaining() >= count && std::memcmp(data + pos, bytes, count) == 0;
    }
};

struct Value {
    const uint8_t* bytes;
    size_t size;
};

struct Number {
    uint32_t value = 0;
    bool set = false;  // false for a length other than 1, 2 or 4
};

Number ReadNumber(Value v) {
    Number number;
    if (v.size == 1 || v.size == 2 || v.size == 4) {
        for (size_t i = 0; i < v.size; ++i) {
            number.value = (number.value << 8) | v.bytes[i];
        }
        number.set = true;
    }
    return number;
}

// Copies a text value into a field of `capacity` bytes with the printer's
// trailing blanks removed: the text's last byte is its NUL, so the blanks
// are looked for from the byte before it. False (field untouched) when the
// text does not fit.
bool StoreText(Value v, char* field, size_t capacity) {
    if (v.size > capacity) {
        return false;
    }
    std::memset(field, 0, capacity);
    std::memcpy(field, v.bytes, v.size);
    field[capacity - 1] = '\0';
    for (size_t i = v.size; i >= 2 && field[i - 2] == ' '; --i) {
        field[i - 2] = '\0';
    }
    return true;
}

// A table name decoded to its vocabulary code; false when the text does not
// fit a name or names no row.
bool NameCode(Vocabulary vocabulary, Value v, uint32_t& code) {
    char name[kNameField];
    if (!StoreText(v, name, sizeof name)) {
        return false;
    }
    return NetworkCode(vocabulary, std::string_view(name), code);
}

bool Contains(const char* text, const char* word) {
    return std::strstr(text, word) != nullptr;
}

void StoreOptions(PrinterStatus& record, Value v) {
    char text[kOptionsField];
    if (!StoreText(v, text, sizeof text)) {
        return;
    }
    record.duplexUnit = Contains(text, "DUPLEX UNIT") || Contains(text, "DuplexUnit") ? 1 : 0;
    record.optHardDisk = Contains(text, "HardDiskUnit") ? 1 : 0;
    record.optMemorySort =
        Contains(text, "ElectronicSort") || Contains(text, "MemorySortUnit") ? 1 : 0;
    record.optFinisher = (record.optFinisher & ~1u) | (Contains(text, "Stapler") ? 1u : 0u);
    record.optO = 1;
    record.binCount = 1;
    if (Contains(text, "ReverseUnit")) {
        record.optSorter = 8;
    } else if (Contains(text, "10BinSorter")) {
        record.optSorter = 16;
    } else if (Contains(text, "20BinSorter")) {
        record.optSorter = 32;
    }
}

void StoreTrayCondition(PrinterStatus& record, uint32_t index, uint32_t v) {
    uint32_t level = 0;
    if ((v & 0x44) != 0) {
        if (index <= PrinterStatus::kTrays) {
            record.trays[index - 1].paperSize = kNoCassette;
        }
    } else if ((v & 0x2) == 0) {
        const uint32_t b = (v >> 8) & 0xFF;
        if (b & 1) {
            level = 10;
        } else if (b & 2) {
            level = 25;
        } else if (b & 4) {
            level = 50;
        } else if (b & 8) {
            level = 75;
        } else if (v < 2) {
            level = 100;
        }
    }
    if (index <= PrinterStatus::kTrayLevels) {
        record.trayLevels[index - 1].level = level;
    }
}

// The first emulation whose code is 1 (1-based), 0 when there is none.
uint32_t FirstBasicEmulation(const PrinterStatus& record) {
    for (uint32_t k = 1; k <= PrinterStatus::kEmulations; ++k) {
        if (record.emulations[k - 1] == 1) {
            return k;
        }
    }
    return 0;
}

void StoreCurrentEmulation(const NetQuery& query, PrinterStatus& record, Number n) {
    const uint32_t index = n.set ? n.value : FirstBasicEmulation(record);
    if ((query.knownMask & net_bit::kEmulationCount) != 0 && index >= 1 &&
        index <= record.emulationCount && index <= PrinterStatus::kEmulations) {
        record.activeEmulation = record.emulations[index - 1];
    }
}

void StoreCurrentTray(const NetQuery& query, PrinterStatus& record, Number n) {
    const uint32_t needed = net_bit::kTrayName | net_bit::kTrayCount;
    if (n.set && (query.knownMask & needed) == needed && n.value >= 1 &&
        n.value <= record.trayCount && n.value <= PrinterStatus::kTrays) {
        record.paperSource = record.trays[n.value - 1].trayCode;
    }
}

// Stores one decoded item; `index` is its 1-based index for per-index items.
void Store(const NetItem& item, uint32_t index, Value v, NetQuery& query, PrinterStatus& record) {
    const Number n = item.value == NetValue::Number ? ReadNumber(v) : Number{};
    uint32_t code = 0;
    switch (item.bit) {
        case net_bit::kModelName:
            if (StoreText(v, record.modelName, kModelField)) {
                NetModelRefresh(record, query.knownMask);
            }
            break;
        case net_bit::kVersion:
            StoreText(v, record.versionText1, kVersionField);
            break;
        case net_bit::kStatus:
            if (n.set) {
                record.status = n.value & 0xFF;
                DeriveFlagsNetwork(record);
            }
            break;
        case net_bit::kSubStatus:
            if (n.set) {
                record.subStatus = n.value & 1;
            }
            break;
        case net_bit::kEmulationCount:
            if (n.set) {
                record.emulationCount = n.value;
            }
            break;
        case net_bit::kEmulationName:
            if (index <= PrinterStatus::kEmulations && NameCode(Vocabulary::Emulation, v, code)) {
                record.emulations[index - 1] = code;
            }
            break;
        case net_bit::kEmulationVersion:
            if (index <= PrinterStatus::kEmulations && record.emulations[index - 1] == 1) {
                StoreText(v, record.versionText2, kVersionField);
            }
            break;
        case net_bit::kTrayCount:
            if (n.set) {
                record.trayCount = n.value;
                record.trayLevelCount = n.value;
            }
            break;
        case net_bit::kTrayName:
            if (NameCode(Vocabulary::Tray, v, code)) {
                if (index <= PrinterStatus::kTrays) {
                    record.trays[index - 1].trayCode = code;
                }
                if (index <= PrinterStatus::kTrayLevels) {
                    record.trayLevels[index - 1].trayCode = code;
                }
            }
            break;
        case net_bit::kTrayPaper:
            if (index <= PrinterStatus::kTrays) {
                char name[kNameField];
                if (StoreText(v, name, sizeof name)) {
                    if (!NetworkCode(Vocabulary::PaperSize, std::string_view(name), code)) {
                        code = 0;
                    }
                    record.trays[index - 1].paperSize = code;
                }
            }
            break;
        case net_bit::kCurrentTray:
            StoreCurrentTray(query, record, n);
            break;
        case net_bit::kOptions:
            StoreOptions(record, v);
            break;
        case net_bit::kCurrentEmulation:
            StoreCurrentEmulation(query, record, n);
            break;
        case net_bit::kMemory:
            if (n.set) {
                record.memorySize = n.value >> 10;
            }
            break;
        case net_bit::kBinCount:
            if (n.set) {
                record.binCount = n.value;
            }
            break;
        case net_bit::kBinName:
            if (index <= PrinterStatus::kBins && NameCode(Vocabulary::Bin, v, code)) {
                record.bins[index - 1].binCode = code;
            }
            break;
        case net_bit::kBinStatus:
            if (n.set && index <= PrinterStatus::kBins) {
                record.bins[index - 1].binStatus = (n.value & 2) != 0 ? 1 : 0;
            }
            break;
        case net_bit::kTrayCondition:
            if (n.set) {
                StoreTrayCondition(record, index, n.value);
            }
            break;
        case net_bit::kFontCount:
            if (n.set) {
                record.fontCount = n.value;
            }
            break;
        case net_bit::kFontName:
            if (index <= PrinterStatus::kFonts && NameCode(Vocabulary::Font, v, code)) {
                record.fonts[index - 1] = code;
            }
            break;
        default:
            break;
    }
}

// The table row an identifier names, the index byte matching any value.
const NetItem* MatchIdentifier(const uint8_t* id, uint8_t length) {
    for (uint32_t bit : kReplyMatchOrder) {
        const NetItem& item = *FindNetItem(bit);
        if (item.length != length) {
            continue;
        }
        bool same = true;
        for (uint8_t i = 0; i < length && same; ++i) {
            same = i == item.indexAt || id[i] == item.bytes[i];
        }
        if (same) {
            return &item;
        }
    }
    return nullptr;
}

void MarkAnswered(NetQuery& query, uint32_t bit) {
    query.wantedMask &= ~bit;
    query.answeredMask |= bit;
    query.knownMask |= bit;
}

// One identifier and its value; false when the item is malformed or runs
// past the datagram.
bool DecodeItem(Reader& in, NetQuery& query, PrinterStatus& record) {
    if (in.remaining() < 1) {
        return false;
    }
    const uint8_t idLength = in.data[in.pos];
    if (idLength < 1 || idLength > NetItem::kMaxLength || in.remaining() < 1u + idLength + 2u) {
        return false;
    }
    const uint8_t* id = in.data + in.pos + 1;
    const uint8_t* size = id + idLength;
    const NetItem* item = MatchIdentifier(id, idLength);
    // Unknown identifiers are stepped over by the text form of the length.
    const size_t valueSize = item != nullptr && item->value == NetValue::Number
                                 ? (size_t{size[0]} << 8) | size[1]
                                 : (size_t{size[0] & 0x0Fu} << 8) | size[1];
    in.pos += 1u + idLength + 2u;
    if (in.remaining() < valueSize) {
        return false;
    }
    const Value value{in.data + in.pos, valueSize};
    in.pos += valueSize;
    if (item != nullptr) {
        const uint32_t index = item->indexAt == NetItem::kNoIndex ? 1 : id[item->indexAt];
        MarkAnswered(query, item->bit);
        if (index >= 1) {
            Store(*item, index, value, query, record);
        }
    }
    return true;
}

void DecodeNotification(NetQuery& query, PrinterStatus& record, const uint8_t* data,
                        size_t length) {
    size_t pos = sizeof kNotificationHead;
    while (length - pos >= 2) {
        const uint8_t type = data[pos];
        const uint8_t size = data[pos + 1];
        if (size == 0 || length - pos - 2 < size) {
            return;
        }
        if (type == kPrintingType) {
            record.printingFlag = data[pos + 2] != 0 ? 1 : 0;
            MarkAnswered(query, net_bit::kNotification);
        }
        pos += 2u + size;
    }
}

}  // namespace

int ParseReply(NetQuery& query, PrinterStatus& record, const uint8_t* data, size_t length) {
    if (data == nullptr) {
        return 0;
    }
    if (length >= sizeof kNotificationHead &&
        std::memcmp(data, kNotificationHead, sizeof kNotificationHead) == 0) {
        DecodeNotification(query, record, data, length);
    }
    Reader in{data, length};
    if (!in.starts_with(kBlockHead, sizeof kBlockHead)) {
        return 0;
    }
    while (in.starts_with(kBlockHead, sizeof kBlockHead)) {
        in.pos += sizeof kBlockHead;
        if (in.remaining() < 1) {
            return 0;
        }
        const uint8_t count = in.data[in.pos++];
        for (uint8_t i = 0; i < count; ++i) {
            if (!DecodeItem(in, query, record)) {
                return 0;
            }
        }
        if (in.remaining() == 0) {
            return 1;
        }
    }
    return 0;
}
