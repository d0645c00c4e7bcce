// Test hooks: make the next call of a kind fail, so that failure paths can be
// tested through the real code. Each armed fault fires once.
#pragma once

#include <cstdint>

namespace platform {

enum class Fault : uint8_t {
    Allocation,     // GlobalAlloc, LocalAlloc, operator-new style buffers of the layer
    Mapping,        // CreateFileMappingA, OpenFileMappingA, MapViewOfFile
    Event,          // CreateEventA, OpenEventA
    Timer,          // SetTimer
    Window,         // RegisterClassA, CreateWindowExA
    FileOpen,       // CreateFileA, _lopen
    FileWrite,      // WriteFile
    Library,        // LoadLibraryA
    Socket,         // socket, bind
    DeviceContext,  // CreateCompatibleDC
    Bitmap,         // CreateBitmap, CreateDIBSection
    Font,           // CreateFontIndirectA
    Brush,          // CreateSolidBrush, CreatePatternBrush
    Pen,            // CreatePen
    Region,         // CreateRectRgn
    Path,           // BeginPath, GetPath
    Count
};

// Arms a fault: the next `count` calls of that kind after `skip` good ones fail.
void fail_next(Fault fault, uint32_t count = 1, uint32_t skip = 0);

// Called by the layer before doing the work; true when this call must fail.
bool should_fail(Fault fault);

// Disarms every fault.
void clear_faults();

}  // namespace platform
