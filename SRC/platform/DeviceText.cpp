/*
 * Turns device text into UTF-8 byte by byte; the other two functions end in appendDeviceText
 * unless the text is UTF-8 already.
 */
#include "platform/DeviceText.h"

String& appendDeviceText(String& out, const char* text)
{
    if (!text) {
        return out;
    }
    // Read as unsigned, because with a signed char 0xB0 would be negative and pass the test for
    // bytes up to 125.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char byte = *p;
        if (byte <= 125) {
            out.append(static_cast<char>(byte));
        } else if (byte == 126) {
            out.append("\u00BB");
        } else if (byte == 127) {
            out.append("\u00AB");
        } else if (byte == 0xB0 || byte == 0xDF) {
            out.append("\u00B0");
        } else {
            out.append('?');
        }
    }
    return out;
}

String& assignDeviceText(String& out, const char* text)
{
    out.clear();
    return appendDeviceText(out, text);
}

String& appendText(String& out, const char* text, bool utf8)
{
    if (utf8) {
        out.append(text);
        return out;
    }
    return appendDeviceText(out, text);
}
