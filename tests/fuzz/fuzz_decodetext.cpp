// DecodeText: the remembered password of Acilis.ini, as anyone may have edited it.
#include "config/textcode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = DecodeText(stored);
    // Whatever decodes is made of codes 0..255 and must come back through the encoding.
    if (canEncodeText(decoded) && DecodeText(EncodeText(decoded)) != decoded)
        __builtin_trap();
    return 0;
}
