// Writes a firmware file: three S0 header records (a name, the scrambled
// version and target, a description), then the program's S-records, all
// enciphered into a container.
#include "SRecord.h"

#include "datamodule/EcuTexts.h"
#include "datamodule/FirmwareHeader.h"
#include "storage/ContainerCipher.h"
#include "storage/Mycrc32.h"
#include "storage/Zorcrypt.h"

#include <QBuffer>
#include <QFile>
#include "platform/SaveFile.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {
constexpr int MaxBodyBytes = 4 * 1024 * 1024;

int Usage()
{
    std::fputs(
        "usage: fwpack --version M.N --family F [options] OUTPUT\n"
        "  --version M.N       firmware version (0..255 each)\n"
        "  --family F          target family, decimal or 0x hexadecimal\n"
        "  --subfamily S       target sub-family (default 1)\n"
        "  --min-program M.N   oldest program version that may load it (default 0.0)\n"
        "  --name TEXT         module name in the first record (default QUILLON)\n"
        "  --body FILE         the program's S1..S9 records (default: a small test program)\n"
        "  --container 0|1     container version 01.00 or 01.01 (default 0)\n"
        "  --header-records N  S0 records to write, 1..8 (default 3; others make test files)\n",
        stderr);
    return 2;
}

std::optional<int> ParseNumber(const QString& text, int max)
{
    bool ok = false;
    const int n = text.startsWith(u"0x", Qt::CaseInsensitive) ? text.sliced(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (!ok || n < 0 || n > max)
        return std::nullopt;
    return n;
}

// "M.N" -> {M, N}
std::optional<std::pair<int, int>> ParseVersion(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 2)
        return std::nullopt;
    const auto major = ParseNumber(parts[0], 255);
    const auto minor = ParseNumber(parts[1], 255);
    if (!major || !minor)
        return std::nullopt;
    return std::pair{*major, *minor};
}

// A few data records and the start record.
QByteArray DefaultBody()
{
    QByteArray body;
    for (int block = 0; block < 4; ++block) {
        QByteArray data;
        for (int i = 0; i < 16; ++i)
            data.append(char((block * 16 + i) * 37 + 11));
        const int address = 0x1000 + block * 16;
        const char where[] = {char(address >> 8), char(address)};
        body += SRecordLine(1, QByteArrayView(where, 2), data) + "\r\n";
    }
    const char start[] = {0x10, 0x00};
    body += SRecordLine(9, QByteArrayView(start, 2), {}) + "\r\n";
    return body;
}

bool ReadBody(const QString& path, QByteArray& body)
{
    // Up to the limit and one byte more: a pipe reports no size.
    QFile file(path);
    QByteArray text(MaxBodyBytes + 1, Qt::Uninitialized);
    const qint64 got = file.open(QIODevice::ReadOnly) ? ReadFully(file, text.data(), text.size()) : -1;
    if (got < 0 || got > MaxBodyBytes) {
        std::fprintf(stderr, "fwpack: cannot read %s (or larger than %d bytes)\n", qPrintable(path), MaxBodyBytes);
        return false;
    }
    text.truncate(got);
    int number = 0;
    for (QByteArray line : text.split('\n')) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QString why = CheckSRecordLine(line);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "fwpack: %s line %d: %s\n", qPrintable(path), number, qPrintable(why));
            return false;
        }
        body += line + "\r\n";
    }
    if (body.isEmpty()) {
        std::fprintf(stderr, "fwpack: %s holds no records\n", qPrintable(path));
        return false;
    }
    return true;
}

QByteArray HeaderRecords(const TFirmwareHeader& h, const QByteArray& name, int count)
{
    const QByteArray noAddress(2, '\0');
    const QByteArray description = QStringLiteral("fw %1 for %2/%3")
                                       .arg(FirmwareVersionText(h.Major, h.Minor))
                                       .arg(h.Family, 2, 16, QChar(u'0'))
                                       .arg(h.SubFamily)
                                       .toLatin1();
    // The second record's count byte is part of the scrambled bytes: two
    // address bytes, seven data bytes and the checksum.
    const std::array<uint8_t, 3> filler{uint8_t(0x5A ^ h.Major ^ h.Family), uint8_t(0xC3 ^ h.Minor),
                                        uint8_t(0x3C ^ h.SubFamily)};
    const TFirmwareHeaderBytes b = EncodeFirmwareHeader(h, FirmwareHeaderBytes, filler);
    const QByteArray scrambled = SRecordLine(0, QByteArray(reinterpret_cast<const char*>(&b[1]), 2),
                                             QByteArray(reinterpret_cast<const char*>(&b[3]), 7));
    const QByteArray records[] = {SRecordLine(0, noAddress, name), scrambled, SRecordLine(0, noAddress, description)};
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += records[std::min(i, 2)] + "\r\n";
    return text;
}

bool WriteContainer(const QByteArray& text, int version, const QString& output)
{
    if (version == 0)
        return EncryptBufferToFile(text, output) == 1;
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    TFileSaver out(output);
    if (!out.Open())
        return false;
    if (EncryptStream(&in, &out.Device()) != CryptStreamOk)
        out.Cancel();
    return out.Commit() == TSaveResult::Saved;
}
}  // namespace

int main(int argc, char** argv)
{
    TFirmwareHeader header;
    header.SubFamily = 1;
    bool haveVersion = false;
    bool haveFamily = false;
    QByteArray name = "QUILLON";
    QString bodyPath;
    int container = 0;
    int headerRecords = FirmwareHeaderRecords;
    QString output;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (option[0] != '-') {
            if (!output.isEmpty())
                return Usage();
            output = QFile::decodeName(option);
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        const QString value = QString::fromLocal8Bit(argv[++i]);
        std::optional<int> n;
        if (std::strcmp(option, "--version") == 0) {
            const auto v = ParseVersion(value);
            if (!v)
                return Usage();
            header.Major = v->first;
            header.Minor = v->second;
            haveVersion = true;
        } else if (std::strcmp(option, "--min-program") == 0) {
            const auto v = ParseVersion(value);
            if (!v)
                return Usage();
            header.MinProgramVersion = v->first * 256 + v->second;
        } else if (std::strcmp(option, "--family") == 0 && (n = ParseNumber(value, 255))) {
            header.Family = *n;
            haveFamily = true;
        } else if (std::strcmp(option, "--subfamily") == 0 && (n = ParseNumber(value, 255))) {
            header.SubFamily = *n;
        } else if (std::strcmp(option, "--container") == 0 && (n = ParseNumber(value, 1))) {
            container = *n;
        } else if (std::strcmp(option, "--header-records") == 0 && (n = ParseNumber(value, 8)) && *n >= 1) {
            headerRecords = *n;
        } else if (std::strcmp(option, "--name") == 0 && !value.isEmpty() && value.size() <= 64) {
            name = value.toLatin1();
        } else if (std::strcmp(option, "--body") == 0) {
            bodyPath = QFile::decodeName(argv[i]);
        } else {
            return Usage();
        }
    }
    if (!haveVersion || !haveFamily || output.isEmpty())
        return Usage();

    QByteArray body;
    if (bodyPath.isEmpty())
        body = DefaultBody();
    else if (!ReadBody(bodyPath, body))
        return 1;
    const QByteArray text = HeaderRecords(header, name, headerRecords) + body;
    if (!WriteContainer(text, container, output)) {
        std::fprintf(stderr, "fwpack: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
