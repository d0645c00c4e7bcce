// Model data libraries: the rule table that picks a printer's library, and
// the one-call load, ask and free of its "WdxGetSimpleString".
#pragma once

#include <cstddef>
#include <cstdint>

#include "ksv/model_library.h"
#include "service/printer/models/deployment.h"
#include "service/printer/status/printer_status.h"

// The entry point every model data library exports, as the contract has it.
using WdxGetSimpleStringProc = KsvWdxGetSimpleString;
inline constexpr char kWdxEntryPoint[] = KSV_WDX_ENTRY_POINT;

// The class numbers of each rule, rule 1 first; the file names and
// descriptions are deployment data.
struct ModelRuleClasses {
    size_t count;
    uint8_t classes[3];
};
inline constexpr ModelRuleClasses kModelRuleClasses[kModelLibraryRules] = {
    {2, {5, 6}}, {3, {2, 3, 4}}, {2, {0, 1}}, {2, {12, 13}}, {1, {10}}, {1, {20}},
};

// The first rule whose descriptions hold the record's description, or whose
// classes hold its modelClass (descriptions tested first); -1 when none.
int SelectModelLibrary(const ModelLibraryTable& libraries, const PrinterStatus& record);

// Loads the record's library for this one call and answers what its entry
// point answers; 0 when no rule applies, the library cannot be loaded or it
// lacks the entry point.
int32_t StatusTextFromLibrary(const PrinterStatus& record, char* buffer, uint32_t size);
