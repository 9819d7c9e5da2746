/*
 * Makes a serial number by keeping a prefix of a given text and filling the rest with random
 * characters.
 */
#include "datamodule/SerialNumber.h"

#include "platform/Clock.h"
#include "platform/SecureRandom.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <random>

// 64 characters and the terminator: the mask 0x3F below yields indexes 0 to 63, so each one must
// exist.
static_assert(sizeof SerialNumberAlphabet == 65);

QString GenerateSerialNumber(const QString& base, int kept)
{
    uint8_t random[SerialNumberLength] = {};
    if (!SystemRandomBytes(random, sizeof random)) {
        std::minstd_rand fallback(uint32_t(std::time(nullptr)) ^ uint32_t(MonotonicMs()));
        for (uint8_t& r : random)
            r = uint8_t(fallback() % 64);
    }
    QString text = base.left(std::clamp(kept, 0, SerialNumberLength));
    for (int i = int(text.size()); i < SerialNumberLength; ++i)
        text += QChar(SerialNumberAlphabet[random[i] & 0x3F]);
    return text;
}
