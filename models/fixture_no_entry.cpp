// Test fixture: a model data library that lacks "WdxGetSimpleString".
#include <cstdint>

extern "C" int32_t WdxOtherString() {
    return 1;
}
