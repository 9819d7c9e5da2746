// Firmware header check on files made by the firmware packer, and on images
// built in memory for the malformed cases the packer does not write.
#include "datamodule/EcuTexts.h"
#include "datamodule/FirmwareHeader.h"
#include "storage/Mycrc32.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

namespace {
QByteArray Fixture(const char* name)
{
    TMemoryBlock block;
    EXPECT_TRUE(DecryptFileToMemory(QStringLiteral(FIRMWARE_FIXTURES "/") + QLatin1String(name), &block)) << name;
    return block.Bytes().toByteArray();
}

QByteArray Image(const QByteArray& text)
{
    QByteArray image(4, '\0');
    qToLittleEndian<qint32>(qint32(text.size()), image.data());
    return image + text;
}

// Three S0 records around the header bytes of h.
QByteArray HeaderText(const TFirmwareHeader& h)
{
    const TFirmwareHeaderBytes b = EncodeFirmwareHeader(h, 10, {0x11, 0x22, 0x33});
    QByteArray second = QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())).toHex().toUpper();
    return "S00A0000515549\r\nS0" + second + "FF\r\nS0050000414243\r\nS1050000AABBCC\r\nS9030000FC\r\n";
}

constexpr int Program = 3 * 256 + 2;
const TFirmwareUnit Unit40{0x40, 1, Program, true};

TFirmwareUnit Unit(int family, int subFamily)
{
    return {family, subFamily, Program, true};
}

struct FixtureCase {
    const char* File;
    TFirmwareUnit Unit;
    int Code;
};

void PrintTo(const FixtureCase& c, std::ostream* out)
{
    *out << c.File << " on unit " << std::hex << c.Unit.FamilyCode << "/" << c.Unit.SubFamily << " program "
         << c.Unit.ProgramVersionNumber << (c.Unit.PetrolPressureAvailable ? "" : " no petrol pressure");
}

class FixtureCheck : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureCheck, GivesItsCode)
{
    const FixtureCase& c = GetParam();
    int major = -1;
    int minor = -1;
    EXPECT_EQ(CheckFirmwareHeader(Fixture(c.File), c.Unit, major, minor), c.Code) << c.File;
}

INSTANTIATE_TEST_SUITE_P(
    PackedFiles, FixtureCheck,
    testing::Values(
        FixtureCase{"fw40.fdn", Unit40, fcAccepted},
        FixtureCase{"fw40v1.fdn", Unit40, fcAccepted},
        FixtureCase{"fw40body.fdn", Unit40, fcAccepted},
        FixtureCase{"fw40twoheaders.fdn", Unit40, fcMalformedHeader},
        FixtureCase{"fw40fourheaders.fdn", Unit40, fcMalformedHeader},
        FixtureCase{"fw40newprogram.fdn", Unit40, fcProgramTooOld},
        // The program version is checked before the hardware and the family.
        FixtureCase{"fw40newprogram.fdn", {0x40, 1, Program, false}, fcProgramTooOld},
        FixtureCase{"fw40newprogram.fdn", Unit(0x5C, 2), fcProgramTooOld},
        FixtureCase{"fw40.fdn", {0x40, 1, 3 * 256, true}, fcAccepted},
        FixtureCase{"fw40.fdn", {0x40, 1, 2 * 256 + 255, true}, fcProgramTooOld},
        FixtureCase{"fw40.fdn", {0x40, 1, Program, false}, fcHardwareNotSuitable},
        FixtureCase{"fw40.fdn", Unit(0x31, 1), fcUnitFamily31},
        FixtureCase{"fw40.fdn", Unit(0x3F, 1), fcUnitFamily3F},
        FixtureCase{"fw40.fdn", Unit(0x3B, 1), fcUnitFamily3B},
        FixtureCase{"fw40.fdn", Unit(0x41, 1), fcOtherFamily},
        FixtureCase{"fw5c1.fdn", Unit40, fcNotForFamily40},
        FixtureCase{"fw40.fdn", Unit(0x5C, 2), fcNotForThisUnit5C},
        FixtureCase{"fw5c1.fdn", Unit(0x5C, 2), fcAccepted},
        FixtureCase{"fw5c2.fdn", Unit(0x5C, 2), fcAccepted},
        FixtureCase{"fw5c3.fdn", Unit(0x5C, 2), fcNotForThisUnit5C},
        FixtureCase{"fw5c4.fdn", Unit(0x5C, 2), fcNotForThisUnit5C},
        FixtureCase{"fw5c3.fdn", Unit(0x5C, 3), fcAccepted},
        FixtureCase{"fw5c4.fdn", Unit(0x5C, 3), fcNotForThisUnit5C},
        FixtureCase{"fw5c4.fdn", Unit(0x5C, 4), fcAccepted},
        FixtureCase{"fw5c2.fdn", Unit(0x5C, 4), fcNotForThisUnit5C},
        FixtureCase{"fw5c1.fdn", Unit(0x5C, 1), fcOtherFamily},
        FixtureCase{"fw5c1.fdn", Unit(0x5C, 5), fcOtherFamily}));

TEST(FirmwareHeader, PackedVersionIsReadBack)
{
    const struct {
        const char* File;
        int Major, Minor;
        const char* Text;
    } cases[] = {{"fw40.fdn", 2, 7, "2.07"}, {"fw40v1.fdn", 2, 12, "2.12"}, {"fw40newprogram.fdn", 9, 0, "9.00"},
                 {"fw5c4.fdn", 4, 4, "4.04"}};
    for (const auto& c : cases) {
        int major = -1;
        int minor = -1;
        CheckFirmwareHeader(Fixture(c.File), Unit40, major, minor);
        EXPECT_EQ(major, c.Major) << c.File;
        EXPECT_EQ(minor, c.Minor) << c.File;
        EXPECT_EQ(FirmwareVersionText(major, minor), QLatin1String(c.Text));
    }
}

TEST(FirmwareHeader, EncodingRoundTrips)
{
    for (const TFirmwareHeader h : {TFirmwareHeader{0, 0, 0, 0, 0}, TFirmwareHeader{255, 255, 255, 255, 0xFFFF},
                                    TFirmwareHeader{1, 9, 0x5C, 3, 0x0302}}) {
        const TFirmwareHeader back = DecodeFirmwareHeader(EncodeFirmwareHeader(h, 10, {0xA5, 1, 2}));
        EXPECT_EQ(back.Major, h.Major);
        EXPECT_EQ(back.Minor, h.Minor);
        EXPECT_EQ(back.Family, h.Family);
        EXPECT_EQ(back.SubFamily, h.SubFamily);
        EXPECT_EQ(back.MinProgramVersion, h.MinProgramVersion);
    }
}

TEST(FirmwareHeader, ScanTakesOnlyTheLeadingS0Records)
{
    const TFirmwareHeader h{5, 1, 0x40, 1, 0x0100};
    int major = 0;
    int minor = 0;
    // Text before the first S0 record is not a record.
    EXPECT_EQ(CheckFirmwareHeader(Image("junk;\r\n" + HeaderText(h)), Unit40, major, minor), fcAccepted);
    EXPECT_EQ(major, 5);
    // An S0 record after the first data record is not part of the header.
    EXPECT_EQ(CheckFirmwareHeader(Image(HeaderText(h) + "S00600004844521B\r\n"), Unit40, major, minor), fcAccepted);
    // Lower-case hexadecimal reads the same.
    EXPECT_EQ(CheckFirmwareHeader(Image(HeaderText(h).toLower().replace("s", "S")), Unit40, major, minor),
              fcAccepted);
}

TEST(FirmwareHeader, MalformedImagesAreRefusedBeforeUse)
{
    const QByteArray good = HeaderText({5, 1, 0x40, 1, 0x0100});
    QByteArray badDigit = good;
    badDigit[good.indexOf("\r\nS0") + 10] = 'G';
    QByteArray shortLength = Image(good);
    qToLittleEndian<qint32>(20, shortLength.data());  // cuts the text inside the second record
    QByteArray longLength = Image(good);
    qToLittleEndian<qint32>(qint32(good.size() + 1), longLength.data());
    QByteArray negativeLength = Image(good);
    qToLittleEndian<qint32>(-1, negativeLength.data());

    const QByteArray images[] = {
        QByteArray(),
        QByteArray("\x05\x00\x00", 3),
        Image(""),
        Image(badDigit),
        Image("S00A0000515549\r\nS00A01020304\r\nS0050000414243\r\nS9030000FC\r\n"),  // second record too short
        Image("S00A0000515549\r\nS00A01020304"),  // ... and at the end of the text
        Image("S0S0S0"),
        shortLength,
        longLength,
        negativeLength,
    };
    int index = 0;
    for (const QByteArray& image : images) {
        int major = -1;
        int minor = -1;
        EXPECT_EQ(CheckFirmwareHeader(image, Unit40, major, minor), fcMalformedHeader) << "image " << index;
        EXPECT_EQ(major, -1) << "image " << index;
        ++index;
    }
    int major = 0;
    int minor = 0;
    EXPECT_EQ(CheckFirmwareHeader(Image(good), Unit40, major, minor), fcAccepted);
}
}  // namespace
