// Entry names and comments as bytes of a code page. The system has no OEM or
// ANSI code pages of its own, so the two that ZIP readers expect are built in:
// IBM 437 for the OEM page and Windows-1252 for the ANSI page.
#include "ZipPlatform.h"

#include "ZipAutoBuffer.h"

#include <QStringDecoder>

#include <cstring>

namespace ZipPlatform {

namespace {

// Characters of the bytes 0x80 to 0xFF of IBM 437.
const char16_t oemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters of the bytes 0x80 to 0x9F of Windows-1252; from 0xA0 on it is
// Latin-1. The five unassigned bytes map to the control characters of the
// same number, as the system's converter does.
const char16_t ansiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t byteToChar(unsigned char byte, quint32 codePage)
{
    if (byte < 0x80)
        return byte;
    if (codePage == codePageOem)
        return oemHigh[byte - 0x80];
    return byte < 0xA0 ? ansiHigh[byte - 0x80] : byte;
}

// The byte for a character, or -1 when the code page lacks it.
int charToByte(char16_t c, quint32 codePage)
{
    if (c < 0x80)
        return c;
    if (codePage == codePageAnsi && c >= 0xA0 && c <= 0xFF)
        return c;
    const char16_t* table = codePage == codePageOem ? oemHigh : ansiHigh;
    const int size = codePage == codePageOem ? 128 : 32;
    for (int i = 0; i < size; ++i) {
        if (table[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

bool isAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

int wideToCodePage(CZipAutoBuffer& buffer, const QString& text, quint32 codePage)
{
    if (text.isEmpty()) {
        buffer.release();
        return 0;
    }
    QByteArray bytes;
    if (codePage == codePageUtf8) {
        bytes = text.toUtf8();
    } else {
        bytes.reserve(text.size());
        for (QChar c : text) {
            const int byte = charToByte(c.unicode(), codePage);
            if (byte < 0) {
                buffer.release();
                return -1;
            }
            bytes.append(static_cast<char>(byte));
        }
    }
    buffer.allocate(static_cast<int>(bytes.size()));
    std::memcpy(buffer.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return buffer.size();
}

int codePageToWide(const CZipAutoBuffer& buffer, QString& text, quint32 codePage)
{
    text.clear();
    if (buffer.size() == 0)
        return 0;
    if (codePage == codePageUtf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = decoder(QByteArrayView(buffer.data(), buffer.size()));
        if (decoder.hasError())
            return -1;
        text = decoded;
        return static_cast<int>(text.size());
    }
    text.reserve(buffer.size());
    for (int i = 0; i < buffer.size(); ++i)
        text.append(QChar(byteToChar(static_cast<unsigned char>(buffer.data()[i]), codePage)));
    return static_cast<int>(text.size());
}

} // namespace ZipPlatform
