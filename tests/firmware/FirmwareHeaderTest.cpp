// Firmware header check on files made by the firmware packer, and on images
// built in memory for the malformed cases the packer does not write.
#include "DamagedImages.h"

#include "datamodule/EcuTexts.h"
#include "datamodule/FirmwareHeader.h"
#include "storage/Mycrc32.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

namespace {
// The result starts with the four-byte length that frames the text, as FramedImage gives it too. A
// file that cannot be deciphered fails the test but does not stop it, since the function returns a
// value and so cannot use ASSERT.
QByteArray Fixture(const char* name)
{
    TMemoryBlock block;
    EXPECT_TRUE(DecryptFileToMemory(QStringLiteral(FIRMWARE_FIXTURES "/") + QLatin1String(name), &block)) << name;
    return block.Bytes().toByteArray();
}

QByteArray Image(const QByteArray& text)
{
    return FramedImage(text);
}

// An S-record line of the type with these bytes after its count.
QByteArray Record(int type, const QByteArray& bytes)
{
    // The count covers the bytes after it, checksum included, hence the extra one. Two zero bytes
    // in a record of type 9 give count 3, sum 3 and checksum FC, so the line reads S9030000FC.
    QByteArray all = char(bytes.size() + 1) + bytes;
    unsigned sum = 0;
    for (char c : all)
        sum += uint8_t(c);
    // The checksum is the ones' complement of the sum's low byte, and the sum includes the count.
    all.append(char(~sum & 0xFF));
    return "S" + QByteArray::number(type) + all.toHex().toUpper() + "\r\n";
}

// Three S0 records around the header bytes of h.
QByteArray Header(const TFirmwareHeader& h)
{
    const TFirmwareHeaderBytes b = EncodeFirmwareHeader(h, 10, {0x11, 0x22, 0x33});
    // Record puts its own count in front, so the first encoded byte is left out here; with it the
    // record would carry one byte too many.
    const QByteArray second(reinterpret_cast<const char*>(b.data()) + 1, int(b.size()) - 1);
    return Record(0, QByteArray("\0\0QUI", 5)) + Record(0, second) + Record(0, QByteArray("\0\0ABC", 5));
}
// A data record and the end record.
const QByteArray Body = Record(1, QByteArray("\0\0\xAA\xBB", 4)) + Record(9, QByteArray(2, '\0'));

// The smallest text the check accepts: the header needs at least one data record and an end record
// behind it, or the image counts as damaged.
QByteArray HeaderText(const TFirmwareHeader& h)
{
    return Header(h) + Body;
}

// High byte 3 and low byte 2, 770 in all. The fixture rows put fw40.fdn's limit at 3 * 256 = 768,
// which is still accepted, while 767 is refused.
constexpr int Program = 3 * 256 + 2;
const TFirmwareUnit Unit40{0x40, 1, Program, true};

// Varies the family and subfamily alone, so the code a row expects comes from the family rules and
// not from the program version or the petrol pressure.
TFirmwareUnit Unit(int family, int subFamily)
{
    return {family, subFamily, Program, true};
}

struct FixtureCase {
    const char* File;
    TFirmwareUnit Unit;
    int Code;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output. std::hex stays in force for the numbers after it, so program 770 prints as 302.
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

// The rows for family 5C spell out which subfamilies go together: unit 2 takes images 1 and 2 but
// not 3 or 4, unit 3 takes 3 but not 4, unit 4 takes 4 but not 2. Units 1 and 5 are refused as
// another family even for image 1. Where a row has two reasons for refusal, its code fixes which
// one is checked first.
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
        // The returned code is ignored on purpose: fw40newprogram.fdn and fw5c4.fdn are refused on
        // this unit, yet their version must still be filled in. The text pads the minor number to
        // two digits, so 2 and 7 give 2.07.
        CheckFirmwareHeader(Fixture(c.File), Unit40, major, minor);
        EXPECT_EQ(major, c.Major) << c.File;
        EXPECT_EQ(minor, c.Minor) << c.File;
        EXPECT_EQ(FirmwareVersionText(major, minor), QLatin1String(c.Text));
    }
}

TEST(FirmwareHeader, EncodingRoundTrips)
{
    // The first two headers take the fields to their lowest and highest values. The third has
    // unequal bytes in the minimum version, so swapped bytes would show: 0x0302 would come back as
    // 0x0203.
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
    // Text before the first S0 record is no part of the header; as it is no
    // record either, the image is damaged.
    EXPECT_EQ(CheckFirmwareHeader(Image("junk;\r\n" + HeaderText(h)), Unit40, major, minor), fcDamagedImage);
    // The version is filled in even though the image was refused: the header is found behind the
    // junk and read before the damage is reported.
    EXPECT_EQ(major, 5);
    // An S0 record after the first data record is not part of the header.
    EXPECT_EQ(CheckFirmwareHeader(Image(Header(h) + Record(1, QByteArray("\0\x10\x01", 3)) +
                                        Record(0, QByteArray("\0\0HDR", 5)) + Body),
                                  Unit40, major, minor),
              fcAccepted);
    // Lower-case hexadecimal reads the same.
    EXPECT_EQ(CheckFirmwareHeader(Image(HeaderText(h).toLower().replace("s", "S")), Unit40, major, minor),
              fcAccepted);
}

TEST(FirmwareHeader, DamagedImageIsRefusedWithItsOwnCode)
{
    const QByteArray good = Fixture("fw40.fdn");
    // The same version as fw40.fdn, so that the packed and the hand-made images can share the
    // expected 2 and 7 in the loop below.
    const QByteArray header = Header({2, 7, 0x40, 1, 0x0300});
    const QByteArray data = Record(1, QByteArray("\x10\0\x01\x02", 4));
    const QByteArray end = Record(9, QByteArray("\x10\0", 2));
    std::vector<TDamagedImage> images = DamagedImages(good);
    // Each added image has one thing wrong. S4030000FC has a correct checksum, so its type alone
    // is at fault; S901FE is also summed correctly, but its count of 1 covers just the checksum.
    // Cutting three characters from the data record takes its line end and one digit, which leaves
    // an odd number.
    images.insert(images.end(), {
        {"no data record", Image(header + end)},
        {"no end record", Image(header + data)},
        {"two end records", Image(header + data + end + end)},
        {"a record after the end record", Image(header + end + data)},
        {"a record of no type", Image(header + data + "S4030000FC\r\n" + end)},
        {"an odd number of digits", Image(header + data.left(data.size() - 3) + "\r\n" + end)},
        {"a count that leaves no address", Image(header + data + "S901FE\r\n")},
        {"text after the records", Image(header + data + end + "\x1A")},
    });
    for (const TDamagedImage& d : images) {
        int major = -1;
        int minor = -1;
        EXPECT_EQ(CheckFirmwareHeader(d.Image, Unit40, major, minor), fcDamagedImage) << d.Name;
        EXPECT_EQ(major, 2) << d.Name;
        EXPECT_EQ(minor, 7) << d.Name;
    }
    // Before the unit is looked at; what is no damage passes.
    int major = 0;
    int minor = 0;
    // An undamaged fw40.fdn gives fcUnitFamily31 on this unit, so the code here shows that damage
    // wins over the family.
    EXPECT_EQ(CheckFirmwareHeader(DamagedImages(good)[0].Image, Unit(0x31, 1), major, minor), fcDamagedImage);
    EXPECT_EQ(CheckFirmwareHeader(Image(header + data + end), Unit40, major, minor), fcAccepted);
    // Blank lines, spaces before a record, bare line feeds and a last record without a line end
    // are all tolerated.
    EXPECT_EQ(CheckFirmwareHeader(Image(header + "\r\n  " + QByteArray(data).replace("\r\n", "\n") + end.chopped(2)), Unit40,
                                  major, minor),
              fcAccepted);
}

TEST(FirmwareHeader, MalformedImagesAreRefusedBeforeUse)
{
    const QByteArray good = HeaderText({5, 1, 0x40, 1, 0x0100});
    QByteArray badDigit = good;
    // The match is the line end before the second S0 record. Its S stands at +2 and its count at
    // +4 and +5, so +10 hits a digit of the record's bytes, and G is no hexadecimal digit.
    badDigit[good.indexOf("\r\nS0") + 10] = 'G';
    QByteArray shortLength = Image(good);
    // The first record takes 18 characters: S0, 14 digits and the line end. A length of 20
    // therefore leaves just S0 of the second one.
    qToLittleEndian<qint32>(20, shortLength.data());  // cuts the text inside the second record
    QByteArray longLength = Image(good);
    // One more than the text that follows, so trusting the length would read past the end of the
    // array.
    qToLittleEndian<qint32>(qint32(good.size() + 1), longLength.data());
    QByteArray negativeLength = Image(good);
    qToLittleEndian<qint32>(-1, negativeLength.data());

    // The first two are too short to hold the four-byte length at all; the third has a length but
    // no text.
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
        // A malformed header leaves the caller's version untouched, unlike a damaged image, whose
        // header can still be read.
        EXPECT_EQ(major, -1) << "image " << index;
        ++index;
    }
    int major = 0;
    int minor = 0;
    // The control: the same text without the changes passes, so the refusals above come from the
    // changes.
    EXPECT_EQ(CheckFirmwareHeader(Image(good), Unit40, major, minor), fcAccepted);
}
}  // namespace
