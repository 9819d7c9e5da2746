// Enciphers a plain file into a container of either version, or deciphers
// a container back into a plain file.
#include "storage/ContainerCipher.h"
#include "storage/Mycrc32.h"
#include "storage/Zorcrypt.h"

#include <QFile>
#include "platform/SaveFile.h"

#include <cstdio>
#include <cstring>

namespace {
int Usage()
{
    std::fputs("usage: zorcrypt encipher 0|1 INPUT OUTPUT   (0: version 01.00, 1: version 01.01)\n"
               "       zorcrypt decipher INPUT OUTPUT\n",
               stderr);
    // Status 2 marks a bad command line, while Fail returns 1 for a file that could not be
    // processed.
    return 2;
}

int Fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "zorcrypt: %s: %s\n", what, qPrintable(path));
    return 1;
}

int Encipher(const QString& version, const QString& input, const QString& output)
{
    // Checked first because any failure of EncryptFileToFile below is reported as a write error,
    // which would mislead for a missing input.
    if (!QFile::exists(input))
        return Fail("no such file", input);
    if (version == u"0")
        return EncryptFileToFile(input, output) == 1 ? 0 : Fail("cannot write", output);
    if (version != u"1")
        return Usage();
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return Fail("cannot read", input);
    TFileSaver out(output);
    // When Open fails, the && skips the cipher and control still reaches Commit. This function
    // relies on Commit returning something other than Saved after a failed Open or a Cancel, since
    // that is its one error exit from here on.
    if (out.Open() && EncryptStream(&in, &out.Device()) != CryptStreamOk)
        out.Cancel();
    if (out.Commit() != TSaveResult::Saved)
        return Fail("cannot write", output);
    return 0;
}

int Decipher(const QString& input, const QString& output)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return Fail("cannot read", input);
    const QByteArray tag = in.read(ContainerTagLength);
    // A file with a valid tag but fewer than ContainerHeaderLength bytes is refused here, before
    // any output is opened.
    if (in.size() < ContainerHeaderLength
        || (tag != ContainerTag(TContainerVersion::V0100) && tag != ContainerTag(TContainerVersion::V0101)))
        return Fail("not a container", input);
    if (tag == ContainerTag(TContainerVersion::V0100)) {
        // The version 01.00 routine takes paths, so this handle on the input is released first.
        in.close();
        return DecryptFileToFile(input, output) == 1 ? 0 : Fail("cannot write", output);
    }
    // Reading the tag moved the position, and DecryptStream must get the container from its first
    // byte.
    in.seek(0);
    TFileSaver out(output);
    if (out.Open() && DecryptStream(&in, &out.Device()) != CryptStreamOk)
        out.Cancel();
    if (out.Commit() != TSaveResult::Saved)
        return Fail("cannot write", output);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    // argc includes the program name, so "zorcrypt encipher 1 a b" gives 5.
    if (argc == 5 && std::strcmp(argv[1], "encipher") == 0)
        return Encipher(QString::fromLocal8Bit(argv[2]), QFile::decodeName(argv[3]), QFile::decodeName(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "decipher") == 0)
        return Decipher(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    return Usage();
}
