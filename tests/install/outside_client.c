/* A third party's C program against the installed libraries (built through
 * pkg-config): encodes a line pair, blits a band, draws a watermark onto its
 * own pixels and, given a port name, adds a network port, opens the port and
 * reads its printer status from a running ksvmgr. Exits 0 when every check
 * holds.
 *   outside_client [PORT EXPECTED_STATUS NETWORK_ADDRESS] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ksv/dibops32.h>
#include <ksv/ksvclient.h>
#include <ksv/ksvwin32.h>
#include <ksv/rastenc32.h>
#include <ksv/wmkdraw32.h>

static int failures;

static void check(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "outside_client: %s\n", what);
        ++failures;
    }
}

enum { kWidth = 64 };

/* Two lines of a gradient: a stream of whole words within the bound its bits
 * per block give, the same stream twice, and another for other pixels. */
static int fits(int32_t bytes, int bitsPerBlock) {
    return bytes > 0 && bytes % 4 == 0 && bytes <= 4 * ((kWidth / 2 * bitsPerBlock + 31) / 32);
}

static void encode_line_pair(void) {
    static uint8_t lines[2][kWidth * 3];
    static uint8_t first[2048], second[2048];
    int x;
    for (x = 0; x < kWidth * 3; ++x) {
        lines[0][x] = (uint8_t)(x * 3);
        lines[1][x] = (uint8_t)(x * 3 + 1);
    }
    /* Mode 1: at most 39 bits per block of two pixels on two lines. */
    const int32_t bytes = CwacsMode1Encode(lines[0], sizeof lines[0], first, 0, kWidth);
    check(fits(bytes, 39), "Mode 1 stream size");
    check(CwacsMode1Encode(lines[0], sizeof lines[0], second, 0, kWidth) == bytes &&
              memcmp(first, second, (size_t)bytes) == 0,
          "Mode 1 stream repeats");
    lines[1][5] ^= 0xFF;
    CwacsMode1Encode(lines[0], sizeof lines[0], second, 0, kWidth);
    check(memcmp(first, second, (size_t)bytes) != 0, "Mode 1 stream follows the pixels");
    check(fits(CwacsNlsEncodeLastLine(lines[0], 0, first, 0, kWidth), 73),
          "NLS last-line stream size");

    Rect16 box = {0, 0, 100, 50};
    Point16 points[13];
    check(Gl32Ellipse2Bezier(&box, points, NULL) == 13, "ellipse points");
    check(points[0].x == 100 && points[0].y == 25, "ellipse starts at its rightmost point");
}

/* A solid red brush over a rectangle of a 24-bit band: inside red, outside
 * untouched. */
static void blit_band(void) {
    enum { w = 16, h = 8 };
    static uint8_t bits[w * h * 3];
    DmmBitmap band;
    DmmBrush brush;
    DmmDrawMode mode;
    memset(&band, 0, sizeof band);
    memset(&brush, 0, sizeof brush);
    memset(&mode, 0, sizeof mode);
    band.width = w;
    band.height = h;
    band.widthBytes = w * 3;
    band.planes = 1;
    band.bitsPixel = 24;
    band.bits = bits;
    brush.color.red = 255;
    mode.rop2 = 13;
    mode.backMode = 2;
    check(DMM32_BitBlt(&band, 2, 1, NULL, 0, 0, 4, 3, 0x00F00021u, &brush, &mode) == 1,
          "BitBlt answer");
    const uint8_t* inside = bits + (2 * w + 3) * 3;
    check(inside[0] == 0 && inside[1] == 0 && inside[2] == 255, "blitted pixel is red");
    check(bits[0] == 0 && bits[1] == 0 && bits[2] == 0, "pixel outside stays black");
    check(bits[(5 * w + 7) * 3 + 2] == 0, "pixel below stays black");
}

/* Grey text in page mode onto the program's own white page: some pixels
 * change, and the drawn size is reported. */
static void watermark(void) {
    enum { w = 200, h = 100, stride = w * 3 };
    static uint8_t page[h][stride];
    WMK_INFO info;
    int32_t result = 0;
    int changed = 0, y, x;
    memset(page, 0xFF, sizeof page);
    memset(&info, 0, sizeof info);
    info.size = 30;
    info.color = 0x808080u;
    info.font.lfCharSet = 128;
    strcpy(info.font.lfFaceName, "IPAexGothic");
    strcpy(info.text, "C99");
    const uint32_t dc = KsvCreateBufferDC(&page[0][0], w, h, stride);
    check(dc != 0, "buffer device context");
    check(WMK_Draw32(dc, &info, 100, &result) == 1 && result != 0, "watermark drawn");
    check(KsvDeleteBufferDC(dc) == 1, "buffer device context deleted");
    for (y = 0; y < h; ++y) {
        for (x = 0; x < stride; ++x) {
            changed += page[y][x] != 0xFF;
        }
    }
    check(changed > 0, "watermark pixels on the page");
    check(KsvCreateBufferDC(&page[0][0], w, h, w) == 0, "a stride shorter than a row is refused");
}

/* One named mapping for a request, created before the message and read after. */
typedef struct Mapping {
    HANDLE handle;
    uint8_t* view;
} Mapping;

static Mapping map(const char* name, DWORD bytes) {
    Mapping m;
    m.handle =
        CreateFileMappingA(KSV_INVALID_HANDLE_VALUE, NULL, KSV_PAGE_READWRITE, 0, bytes, name);
    m.view = m.handle != 0 ? (uint8_t*)MapViewOfFile(m.handle, KSV_FILE_MAP_WRITE, 0, 0, 0) : NULL;
    check(m.view != NULL, name);
    return m;
}

static void unmap(Mapping m) {
    if (m.view != NULL) {
        UnmapViewOfFile(m.view);
    }
    if (m.handle != 0) {
        CloseHandle(m.handle);
    }
}

static void talk_to_service(const char* port, uint32_t expected, const char* address) {
    HWND service = FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE);
    check(service != 0, "no service window");
    if (service == 0) {
        return;
    }
    Mapping name = map(KSV_MAP_ADDPORT_L, (DWORD)strlen(address) + 1);
    if (name.view != NULL) {
        strcpy((char*)name.view, address);
    }
    check(SendMessageA(service, KSV_REQ_ADDPORT, 0, 0) == 1, "addport");
    unmap(name);

    Mapping in = map(KSV_MAP_PORTOPEN_L, (DWORD)strlen(port) + 1);
    Mapping out = map(KSV_MAP_PORTOPEN_W, 4);
    uint32_t handle = 0;
    if (in.view != NULL && out.view != NULL) {
        strcpy((char*)in.view, port);
        check(SendMessageA(service, KSV_REQ_PORTOPEN, 0, 0) == 1, "open");
        memcpy(&handle, out.view, 4);
    }
    unmap(in);
    unmap(out);
    const WPARAM key = handle & 0xFFFFu;
    check(SendMessageA(service, KSV_REQ_SETWATCH, key, 200) == 1, "setwatch");

    /* "Nothing yet" until the first poll: wait on the status event between
     * asks, a bounded number of times. */
    HANDLE event = OpenEventA(KSV_SYNCHRONIZE, 0, KSV_EVENT_STATUS);
    LRESULT result = -1;
    uint32_t status = 0xFFFFFFFFu;
    int attempt;
    for (attempt = 0; attempt < 50 && result != 1; ++attempt) {
        Mapping record = map(KSV_MAP_GETPRNINFO_L, KSV_PRINTER_STATUS_BYTES);
        result = SendMessageA(service, KSV_REQ_GETPRNINFO, key, 0);
        if (record.view != NULL) {
            memcpy(&status, record.view + offsetof(KsvPrinterStatus, status), 4);
        }
        unmap(record);
        if (result != 1 && event != 0) {
            WaitForSingleObject(event, 200);
        }
    }
    if (event != 0) {
        CloseHandle(event);
    }
    check(result == 1, "printer information");
    if (status != expected) {
        fprintf(stderr, "outside_client: status %u, expected %u\n", status, expected);
        ++failures;
    }
    SendMessageA(service, KSV_REQ_PORTCLOSE, 0, (LPARAM)handle);
}

int main(int argc, char** argv) {
    encode_line_pair();
    blit_band();
    watermark();
    if (argc == 4) {
        talk_to_service(argv[1], (uint32_t)strtoul(argv[2], NULL, 0), argv[3]);
    }
    if (failures == 0) {
        printf("outside_client: all checks hold\n");
    }
    return failures == 0 ? 0 : 1;
}
