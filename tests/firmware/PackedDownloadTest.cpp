// A file made by the firmware packer, deciphered as the program does,
// downloads into the simulated ECU, which then reports the file's version.
#include "datamodule/EcuTexts.h"
#include "datamodule/FirmwareHeader.h"
#include "ecu/SimEcuFixture.h"
#include "storage/Mycrc32.h"

#include <gtest/gtest.h>

namespace {
class PackedDownload : public SimEcuFixture {};

TEST_F(PackedDownload, PackedFileDownloadsIntoTheSimulatedEcu)
{
    TMemoryBlock image;
    ASSERT_TRUE(DecryptFileToMemory(QStringLiteral(FIRMWARE_FIXTURES "/fw40body.fdn"), &image));
    int major = 0;
    int minor = 0;
    ASSERT_EQ(CheckFirmwareHeader(image.Bytes(), {0x40, 1, 0x0302, true}, major, minor), fcAccepted);
    ASSERT_EQ(ecu->DownloadFirmware(image.Bytes().data(), 2, 1, 0), 0);
    EXPECT_TRUE(ecu->WaitReady());

    QByteArray recorded(Sim(SimFirmwareInfo), '\0');
    Sim(SimFirmwareInfo, 0, recorded.size(), recorded.data());
    EXPECT_EQ(recorded, image.Payload());
    EXPECT_TRUE(recorded.contains("S1232000000D1A27"));  // the body's first record
    int version[2] = {};
    ASSERT_TRUE(ecu->ReadValue(60 | Descriptor::Array | (2 << Descriptor::CountShift), version));
    EXPECT_EQ(version[0], major);
    EXPECT_EQ(version[1], minor);
    EXPECT_EQ(FirmwareVersionText(version[0], version[1]), QStringLiteral("3.05"));
}
}  // namespace
