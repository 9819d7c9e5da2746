#pragma once
// Which brand the program runs as: the brand library's own group, or the
// installation's stored brand selection (PersData, a brand identifier kept
// scrambled), which an "AUTORUN.INF" beside the program may seed.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

enum class TReadResult;

constexpr int PersDataLength = 36;

inline const QString AutorunFileName = QStringLiteral("AUTORUN.INF");

// Groups whose library runs one brand whatever is stored.
constexpr int32_t PersGroupRow11 = int32_t(0xB9177A86u);
constexpr int32_t PersGroupRow15 = int32_t(0xC9B2AE99u);
constexpr int32_t PersGroupRow5 = int32_t(0x0D150E84);

// The last line of AUTORUN.INF in the folder, its line end stripped; "NULL"
// for a file without a line; nothing when there is no such file or it is no
// regular file (read, when given, tells which). Only the file's last 64 KiB
// are read, whatever its size.
std::optional<QString> ReadAutorunLastLine(const QString& folder, TReadResult* read = nullptr);
// The same from the file's end as read (at most its last 64 KiB).
QString AutorunLastLine(QByteArrayView tail);

// What a seeding line stores as PersData: its last 36 characters; empty when
// the line is shorter.
QString PersDataOfAutorunLine(const QString& line);

// PersData <-> the 36 identifier bytes as the brand library stores them.
// Unscrambling gives 37 bytes, the last 0; characters beyond the text, or
// that no byte can hold, give bytes no identifier has.
QByteArray UnscramblePersData(const QString& persData);
QString ScramblePersData(QByteArrayView storedGuid);

// The brand row: 11, 15 or 5 for the groups above; else the row whose
// identifier PersData holds (0 when none, or for an empty PersData).
using TPersFromGuid = int32_t (*)(const char* guid);
int ChooseBrandIndex(int32_t group, const QString& persData, TPersFromGuid persFromGuid);
