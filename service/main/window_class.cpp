// The window class: no style or extra bytes, the arrow cursor, the stock
// white brush, the service window procedure.
#include "service/main/window_class.h"

#include "platform/win32.h"
#include "service/window_proc.h"

ATOM RegisterServiceClass() {
    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = ServiceWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = 0;
    windowClass.hIcon = 0;
    windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kServiceClass;
    return RegisterClassA(&windowClass);
}
